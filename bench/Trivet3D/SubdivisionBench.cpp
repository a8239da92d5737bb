/*
 * Times one PN-triangles subdivision of a generated sphere band. Each iteration builds a new
 * submesh and divider with the clock paused, times only the Subdivide call, then frees both with
 * the clock paused again. The counters report the triangles going in, those coming out of the last
 * pass, and the input triangles handled per second.
 */
#include "Trivet3D/scene/PnTrianglesDivider.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Submesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
	constexpr uint32_t Columns = 250;
	constexpr uint32_t Rows = 200;

	//! A band of a unit sphere cut into Columns x Rows quads, two triangles each: 100,000 triangles.
	std::shared_ptr< Trivet3D::Submesh > SphereBand()
	{
		std::shared_ptr< Trivet3D::Submesh > l_pReturn = std::make_shared< Trivet3D::Submesh >( 1 );

		for ( uint32_t r = 0; r <= Rows; ++r )
		{
			// Runs from 0.1 to 3.0, short of the poles at 0 and pi, where a whole row would shrink
			// to one point and give triangles without area.
			float l_fTheta = 0.1f + 2.9f * float( r ) / float( Rows );

			for ( uint32_t c = 0; c <= Columns; ++c )
			{
				// Stops at 6.0, below a full turn of about 6.283, so the first and last columns
				// stay apart and the band is open.
				float l_fPhi = 6.0f * float( c ) / float( Columns );
				l_pReturn->AddPoint( std::sin( l_fTheta ) * std::cos( l_fPhi ), std::sin( l_fTheta ) * std::sin( l_fPhi ), std::cos( l_fTheta ) );
			}
		}

		for ( uint32_t r = 0; r < Rows; ++r )
		{
			for ( uint32_t c = 0; c < Columns; ++c )
			{
				// A row holds Columns + 1 = 251 points. For r = 1, c = 0 the corners are 251, 252,
				// 502 and 503.
				uint32_t l_a = r * ( Columns + 1 ) + c;
				uint32_t l_b = l_a + 1;
				uint32_t l_c = l_a + Columns + 1;
				uint32_t l_d = l_c + 1;
				// The two triangles run along their shared edge a-d in opposite directions, which
				// gives both the same winding.
				l_pReturn->AddFace( l_a, l_b, l_d, 0 );
				l_pReturn->AddFace( l_a, l_d, l_c, 0 );
			}
		}

		return l_pReturn;
	}
}

//! One PN-triangles pass of a 100,000-triangle submesh, on the calling thread, without buffers.
static void PnTrianglesDirect( benchmark::State & p_state )
{
	Trivet::Math::Point< float, 3 > const l_centre( 0.0f, 0.0f, 0.0f );
	uint32_t l_uiFaces = 0;

	for ( auto _ : p_state )
	{
		// Subdividing changes the submesh, so a reused one would start each pass with more
		// triangles than the last.
		p_state.PauseTiming();
		std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = SphereBand();
		std::shared_ptr< Trivet3D::PnTrianglesDivider > l_pDivider = std::make_shared< Trivet3D::PnTrianglesDivider >( l_pSubmesh );
		p_state.ResumeTiming();

		l_pSubmesh->Subdivide( l_pDivider, &l_centre, false, false );
		l_uiFaces = l_pSubmesh->GetNbFaces();
		benchmark::DoNotOptimize( l_uiFaces );

		p_state.PauseTiming();
		l_pDivider.reset();
		l_pSubmesh.reset();
		p_state.ResumeTiming();
	}

	p_state.counters["input_triangles"] = double( 2 * Columns * Rows );
	p_state.counters["output_triangles"] = double( l_uiFaces );
	// The value is for one iteration; this flag multiplies it by the iteration count and divides
	// by the time.
	p_state.counters["triangles_per_s"] = benchmark::Counter( double( 2 * Columns * Rows ), benchmark::Counter::kIsIterationInvariantRate );
}

BENCHMARK( PnTrianglesDirect )->Unit( benchmark::kMillisecond );

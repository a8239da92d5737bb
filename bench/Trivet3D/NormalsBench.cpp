#include "Trivet3D/scene/Icosaedron.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/Sphere.h"
#include "Trivet3D/scene/Submesh.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>

#if defined( __GLIBC__ )
#	include <malloc.h>
#endif

using namespace Trivet3D;

namespace
{
	uint32_t const Side = 708;

	//! 2 (Side - 1)^2 triangles, 1,000,000 and a few, in one smoothing group.
	std::shared_ptr< Mesh > const & GetGrid()
	{
		static std::shared_ptr< Mesh > s_pMesh = []
		{
			std::shared_ptr< Mesh > l_pMesh = std::make_shared< Mesh >( nullptr, "grid" );
			std::shared_ptr< Submesh > l_pSubmesh = l_pMesh->CreateSubmesh( 1 );

			for ( uint32_t i = 0; i < Side; ++i )
			{
				for ( uint32_t j = 0; j < Side; ++j )
				{
					l_pSubmesh->AddPoint( float( i ), float( ( i * j ) % 7 ), float( j ) );
				}
			}

			for ( uint32_t i = 0; i + 1 < Side; ++i )
			{
				for ( uint32_t j = 0; j + 1 < Side; ++j )
				{
					uint32_t l_a = i * Side + j;
					l_pSubmesh->AddFace( l_a, l_a + Side, l_a + Side + 1, 0 );
					l_pSubmesh->AddFace( l_a, l_a + Side + 1, l_a + 1, 0 );
				}
			}

			l_pMesh->ComputeFlatNormals();
			return l_pMesh;
		}();
		return s_pMesh;
	}
}

//! The triangle count and the time per triangle, which stays flat when building is linear.
static void ReportTriangles( benchmark::State & p_state, uint32_t p_uiFaces )
{
	p_state.counters["triangles"] = double( p_uiFaces );
	p_state.counters["time_per_triangle"] = benchmark::Counter( double( p_state.iterations() ) * double( p_uiFaces )
		, benchmark::Counter::kIsRate | benchmark::Counter::kInvert );
}

//! The angle-weighted smooth normals of a million triangles sharing their points.
static void SmoothNormals( benchmark::State & p_state )
{
	std::shared_ptr< Mesh > const & l_pMesh = GetGrid();

	for ( auto _ : p_state )
	{
		l_pMesh->ComputeSmoothNormals();
	}

	p_state.counters["triangles"] = double( l_pMesh->GetNbFaces() );
	p_state.SetItemsProcessed( int64_t( p_state.iterations() ) * l_pMesh->GetNbFaces() );
}

//! Flat then smooth normals of the same mesh, as Mesh::ComputeNormals does them.
static void FlatAndSmoothNormals( benchmark::State & p_state )
{
	std::shared_ptr< Mesh > const & l_pMesh = GetGrid();

	for ( auto _ : p_state )
	{
		l_pMesh->ComputeNormals();
	}

	p_state.SetItemsProcessed( int64_t( p_state.iterations() ) * l_pMesh->GetNbFaces() );
}

//! Where a build finds its memory.
/*!
By default the allocator keeps a small case's freed memory for the next build but hands a large case's
back to the system, so only the large cases would pay, on every build, for the page faults of touching
fresh memory. Each case measures one of the two, for every size alike.
*/
enum class Heap
{
	//! The memory freed by the previous build, kept by the allocator.
	eKept,
	//! Memory given back to the system after every build: each build faults its pages in again.
	eReleased,
};

//! The same allocator settings for both: blocks up to the largest threshold it takes come from the
//! heap, which is never trimmed on its own.
static void PrepareHeap()
{
#if defined( __GLIBC__ )
	mallopt( M_MMAP_THRESHOLD, 32 * 1024 * 1024 );
	mallopt( M_TRIM_THRESHOLD, INT_MAX );
#endif
}

//! Hands the freed memory back to the system, for the released cases.
static void ReleaseHeap( Heap p_eHeap )
{
#if defined( __GLIBC__ )
	if ( p_eHeap == Heap::eReleased )
	{
		malloc_trim( 0 );
	}
#else
	( void )p_eHeap;
#endif
}

//! Generating a finely divided sphere, normals included: 1000 faces per turn gives 997,000 triangles.
static void FineSphere( benchmark::State & p_state, Heap p_eHeap )
{
	uint32_t l_uiFaces = 0;
	PrepareHeap();

	for ( auto _ : p_state )
	{
		Sphere l_sphere( nullptr, 1.0f, uint32_t( p_state.range( 0 ) ), "sphere" );
		l_sphere.ComputeNormals();
		l_uiFaces = l_sphere.Mesh::GetNbFaces();
		p_state.PauseTiming();
		l_sphere.Cleanup();
		ReleaseHeap( p_eHeap );
		p_state.ResumeTiming();
	}

	ReportTriangles( p_state, l_uiFaces );
}

//! The icosahedron refined (face count - 1) times, normals and texture coordinates included.
static void FineIcosaedron( benchmark::State & p_state, Heap p_eHeap )
{
	uint32_t l_uiFaces = 0;
	PrepareHeap();

	for ( auto _ : p_state )
	{
		Icosaedron l_icosaedron( nullptr, 1.0f, uint32_t( p_state.range( 0 ) ), "icosaedron" );
		l_uiFaces = l_icosaedron.Mesh::GetNbFaces();
		p_state.PauseTiming();
		l_icosaedron.Cleanup();
		ReleaseHeap( p_eHeap );
		p_state.ResumeTiming();
	}

	ReportTriangles( p_state, l_uiFaces );
}

BENCHMARK( SmoothNormals )->Unit( benchmark::kMillisecond );
BENCHMARK( FlatAndSmoothNormals )->Unit( benchmark::kMillisecond );
// Several builds of the largest cases; the freeing is left out of the time.
BENCHMARK_CAPTURE( FineSphere, KeptHeap, Heap::eKept )->Arg( 100 )->Arg( 316 )->Arg( 1000 )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK_CAPTURE( FineIcosaedron, KeptHeap, Heap::eKept )->Arg( 5 )->Arg( 7 )->Arg( 9 )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK_CAPTURE( FineSphere, ReleasedHeap, Heap::eReleased )->Arg( 100 )->Arg( 316 )->Arg( 1000 )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK_CAPTURE( FineIcosaedron, ReleasedHeap, Heap::eReleased )->Arg( 5 )->Arg( 7 )->Arg( 9 )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );

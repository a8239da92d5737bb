/*
 * Builds a torus mesh by sweeping a circle of points around the Y axis and joining neighbouring
 * rings with quads. Construction and Modify both store the parameters and then run GeneratePoints,
 * which checks them before it creates the single submesh. Points go in first, ring by ring,
 * because the faces refer to them by index. The vertex and index buffers are generated last, from
 * the finished faces.
 */
#include "Trivet3D/scene/Torus.h"

#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/MathConstants.h"

#include <cmath>
#include <vector>

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	Torus::Torus( MeshManager * p_pManager, float p_fInternalRadius, float p_fExternalRadius, uint32_t p_uiInternalNbFaces, uint32_t p_uiExternalNbFaces, String const & p_strName )
		: Mesh( p_pManager, p_strName )
		, m_fInternalRadius( p_fInternalRadius )
		, m_fExternalRadius( p_fExternalRadius )
		, m_uiInternalNbFaces( p_uiInternalNbFaces )
		, m_uiExternalNbFaces( p_uiExternalNbFaces )
	{
		m_eMeshType = eTorus;
		GeneratePoints();
	}

	Torus::~Torus()
	{
	}

	void Torus::Modify( float p_fInternalRadius, float p_fExternalRadius, uint32_t p_uiInternalNbFaces, uint32_t p_uiExternalNbFaces )
	{
		m_fInternalRadius = p_fInternalRadius;
		m_fExternalRadius = p_fExternalRadius;
		m_uiInternalNbFaces = p_uiInternalNbFaces;
		m_uiExternalNbFaces = p_uiExternalNbFaces;
		// GeneratePoints creates a submesh instead of refilling one, so the old content is cleared
		// first.
		Cleanup();
		GeneratePoints();
	}

	void Torus::GeneratePoints()
	{
		// The absolute values are written back to the members, so a negative radius is accepted
		// and kept as positive.
		m_fInternalRadius = std::abs( m_fInternalRadius );
		m_fExternalRadius = std::abs( m_fExternalRadius );
		uint32_t const l_uiNi = m_uiInternalNbFaces;
		uint32_t const l_uiNe = m_uiExternalNbFaces;

		if ( l_uiNi < 3 || l_uiNe < 3 )
		{
			_refuse( "Torus", String( "face counts " ) + ( String() << l_uiNi ) + " and " + ( String() << l_uiNe ) + " must both be at least 3" );
			return;
		}

		// Two triangles per quad. The product is taken in 64 bits: 65536 by 65536 would wrap to 0
		// in 32 bits and pass the check.
		if ( uint64_t( l_uiNi ) * l_uiNe * 2 > MaxGeneratedFaces )
		{
			_refuse( "Torus", String( "face counts " ) + ( String() << l_uiNi ) + " and " + ( String() << l_uiNe ) + " are too large" );
			return;
		}

		if ( !_isUsableSize( m_fInternalRadius ) || !_isUsableSize( m_fExternalRadius ) )
		{
			_refuse( "Torus", String( "radii " ) + ( String() << m_fInternalRadius ) + " and " + ( String() << m_fExternalRadius ) + " must be finite and not 0" );
			return;
		}

		float const l_fRi = m_fInternalRadius;
		float const l_fRe = m_fExternalRadius;
		SubmeshPtr l_pSubmesh = CreateSubmesh( 1 );
		Submesh & l_submesh = *l_pSubmesh;
		float const l_fInternalStep = TwoPi / float( l_uiNi );
		float const l_fExternalStep = TwoPi / float( l_uiNe );
		// Ring 0, in the plane z = 0: a circle of the internal radius, its centre at the external
		// radius from the axis. It is kept as the template for the other rings.
		std::vector< Point< float, 3 > > l_arrayTube;
		float l_fAngle = 0.0f;

		for ( uint32_t i = 0; i < l_uiNi; ++i )
		{
			// Stepping before use puts the first point one step round and the last at the full
			// turn: 90, 180, 270 and 360 degrees for 4 points.
			l_fAngle += l_fInternalStep;
			l_arrayTube.emplace_back( l_fRe + l_fRi * std::cos( l_fAngle ), l_fRi * std::sin( l_fAngle ), 0.0f );
			l_submesh.AddPoint( l_arrayTube.back() );
		}

		float l_fPhi = 0.0f;

		for ( uint32_t m = 1; m < l_uiNe; ++m )
		{
			l_fPhi += l_fExternalStep;

			for ( uint32_t i = 0; i < l_uiNi; ++i )
			{
				// Turns the template about Y: its x is the distance to the axis, its height is
				// unchanged.
				l_submesh.AddPoint( l_arrayTube[i][0] * std::cos( l_fPhi ), l_arrayTube[i][1], l_arrayTube[i][0] * std::sin( l_fPhi ) );
			}
		}

		// Point i of ring m. With 4 points per ring, point 2 of ring 1 has index 6.
		auto l_q = [l_uiNi]( uint32_t p_m, uint32_t p_i ) { return p_m * l_uiNi + p_i; };
		float const l_fNi = float( l_uiNi );
		float const l_fNe = float( l_uiNe );
		typedef Point< float, 3 > P;

		for ( uint32_t i = 0; i + 1 < l_uiNi; ++i )
		{
			float const l_fI = float( i );

			for ( uint32_t m = 0; m + 1 < l_uiNe; ++m )
			{
				float const l_fM = float( m );
				l_submesh.AddQuadFace( l_q( m, i ), l_q( m + 1, i ), l_q( m + 1, i + 1 ), l_q( m, i + 1 ), 0
					, P( l_fM / l_fNe, l_fI / l_fNi, 0.0f ), P( ( l_fM + 1.0f ) / l_fNe, ( l_fI + 1.0f ) / l_fNi, 0.0f ) );
			}

			// Closes the sweep from the last ring to ring 0. The points are shared, yet u ends at
			// 1 instead of returning to 0, since texture coordinates are given per face.
			l_submesh.AddQuadFace( l_q( l_uiNe - 1, i ), l_q( 0, i ), l_q( 0, i + 1 ), l_q( l_uiNe - 1, i + 1 ), 0
				, P( ( l_fNe - 1.0f ) / l_fNe, l_fI / l_fNi, 0.0f ), P( 1.0f, ( l_fI + 1.0f ) / l_fNi, 0.0f ) );
		}

		// Closes the tube the same way, from the last point of each ring to its point 0, with v
		// ending at 1.
		for ( uint32_t m = 0; m + 1 < l_uiNe; ++m )
		{
			float const l_fM = float( m );
			l_submesh.AddQuadFace( l_q( m, l_uiNi - 1 ), l_q( m + 1, l_uiNi - 1 ), l_q( m + 1, 0 ), l_q( m, 0 ), 0
				, P( l_fM / l_fNe, ( l_fNi - 1.0f ) / l_fNi, 0.0f ), P( ( l_fM + 1.0f ) / l_fNe, 1.0f, 0.0f ) );
		}

		// The one quad where both seams meet.
		l_submesh.AddQuadFace( l_q( l_uiNe - 1, l_uiNi - 1 ), l_q( 0, l_uiNi - 1 ), l_q( 0, 0 ), l_q( l_uiNe - 1, 0 ), 0
			, P( ( l_fNe - 1.0f ) / l_fNe, ( l_fNi - 1.0f ) / l_fNi, 0.0f ), P( 1.0f, 1.0f, 0.0f ) );
		l_submesh.GenerateBuffers();
		// The second count is of shared points, not buffer vertices: 3 by 4 gives 24 faces and 12
		// points, but 72 vertices.
		Logger::LogMessage( "Torus - %s - NbFaces : %u - NbVertex : %u", GetName().c_str(), l_submesh.GetNbFaces(), l_submesh.GetNbPoints() );
	}
}

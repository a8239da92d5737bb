/*
 * Builds a sphere mesh from a radius and a face count N. The constructor and Modify store both
 * values; GeneratePoints checks them, lays the points out meridian by meridian, adds the poles
 * last, then joins everything with triangles and quads. A refused value ends the build before a
 * submesh is created. Point indices are computed and not searched, so the order of the AddPoint
 * calls and the index formula must change together.
 */
#include "Trivet3D/scene/Sphere.h"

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
	Sphere::Sphere( MeshManager * p_pManager, float p_fRadius, uint32_t p_uiNbFaces, String const & p_strName )
		: Mesh( p_pManager, p_strName )
		, m_fRadius( p_fRadius )
		, m_uiNbFaces( p_uiNbFaces )
	{
		m_eMeshType = eSphere;
		GeneratePoints();
	}

	Sphere::~Sphere()
	{
	}

	// The values are stored before they are checked: after a refusal Cleanup has already run, and
	// GetNbFaces returns the refused count.
	void Sphere::Modify( float p_fRadius, uint32_t p_uiNbFaces )
	{
		m_fRadius = p_fRadius;
		m_uiNbFaces = p_uiNbFaces;
		Cleanup();
		GeneratePoints();
	}

	void Sphere::GeneratePoints()
	{
		m_fRadius = std::abs( m_fRadius );
		uint32_t const l_uiNbFaces = m_uiNbFaces;

		// Below 4 faces there is no ring for the poles to join.
		if ( l_uiNbFaces < 4 )
		{
			_refuse( "Sphere", String( "face count " ) + ( String() << l_uiNbFaces ) + " is below 4" );
			return;
		}

		// Multiplied in 64 bits: in 32 bits a count of 65536 would wrap to 0 and pass.
		if ( uint64_t( l_uiNbFaces ) * l_uiNbFaces > MaxGeneratedFaces )
		{
			_refuse( "Sphere", String( "face count " ) + ( String() << l_uiNbFaces ) + " is too large" );
			return;
		}

		if ( !_isUsableSize( m_fRadius ) )
		{
			_refuse( "Sphere", String( "radius " ) + ( String() << m_fRadius ) + " must be finite and not 0" );
			return;
		}

		float const l_fRadius = m_fRadius;
		uint32_t const l_uiN = l_uiNbFaces;
		// N = 8 gives R = 3 rings at 45, 90 and 135 degrees from the north pole: 24 ring points,
		// the poles at indices 24 and 25, and 2 * 8 * 3 = 48 triangles. N = 4 gives R = 1: two
		// fans and no quads.
		uint32_t const l_uiR = l_uiN / 2 - 1;
		SubmeshPtr l_pSubmesh = CreateSubmesh( 1 );
		Submesh & l_submesh = *l_pSubmesh;
		// Two pole fans and R - 1 rings of quads, two triangles each, on every one of the N meridians.
		l_submesh.GetSmoothGroup( 0 )->GetFaces().reserve( size_t( 2 ) * l_uiN * l_uiR );
		float const l_fStep = TwoPi / float( l_uiN );
		std::vector< Point< float, 3 > > l_arrayArc;
		float l_fAngle = 0.0f;

		for ( uint32_t k = 1; k <= l_uiR; ++k )
		{
			l_fAngle += l_fStep;
			l_arrayArc.emplace_back( l_fRadius * std::cos( l_fAngle ), 0.0f, l_fRadius * std::sin( l_fAngle ) );
		}

		float l_fPhi = 0.0f;

		for ( uint32_t m = 0; m < l_uiN; ++m )
		{
			for ( uint32_t k = 1; k <= l_uiR; ++k )
			{
				Point< float, 3 > const & l_arc = l_arrayArc[k - 1];
				l_submesh.AddPoint( l_arc[0], l_arc[2] * std::sin( l_fPhi ), l_arc[2] * std::cos( l_fPhi ) );
			}

			l_fPhi += l_fStep;
		}

		uint32_t const l_uiNorth = l_uiN * l_uiR;
		uint32_t const l_uiSouth = l_uiNorth + 1;
		l_submesh.AddPoint( l_fRadius, 0.0f, 0.0f );
		l_submesh.AddPoint( -l_fRadius, 0.0f, 0.0f );

		// Rings count from 1, meridians from 0: with R = 3, meridian 2 and ring 1 give 2 * 3 + 1 -
		// 1 = 6.
		auto l_p = [l_uiR]( uint32_t p_m, uint32_t p_k ) { return p_m * l_uiR + p_k - 1; };
		float const l_fN = float( l_uiN );
		float const l_fR = float( l_uiR );
		typedef Point< float, 2 > UV;

		for ( uint32_t m = 0; m + 1 < l_uiN; ++m )
		{
			float const l_fM = float( m );
			_addTriangle( l_submesh, l_p( m, 1 ), l_p( m + 1, 1 ), l_uiNorth, 0
				, UV( l_fM / l_fN, 1.0f / l_fR ), UV( ( l_fM + 1.0f ) / l_fN, 1.0f / l_fR ), UV( ( 2.0f * l_fM + 1.0f ) / ( 2.0f * l_fN ), 0.0f ), false );
			_addTriangle( l_submesh, l_p( m, l_uiR ), l_uiSouth, l_p( m + 1, l_uiR ), 0
				, UV( l_fM / l_fN, ( l_fR - 1.0f ) / l_fR ), UV( ( 2.0f * l_fM + 1.0f ) / ( 2.0f * l_fN ), 1.0f ), UV( ( l_fM + 1.0f ) / l_fN, ( l_fR - 1.0f ) / l_fR ), false );
		}

		// Closes both fans between the last meridian and meridian 0, whose points are reused.
		// Their texture u is 1 here and not 0, or the last slice would run back across the whole
		// image.
		_addTriangle( l_submesh, l_p( 0, 1 ), l_uiNorth, l_p( l_uiN - 1, 1 ), 0
			, UV( 1.0f, 1.0f / l_fR ), UV( ( 2.0f * l_fN - 1.0f ) / ( 2.0f * l_fN ), 0.0f ), UV( ( l_fN - 1.0f ) / l_fN, 1.0f / l_fR ), false );
		_addTriangle( l_submesh, l_p( 0, l_uiR ), l_p( l_uiN - 1, l_uiR ), l_uiSouth, 0
			, UV( 1.0f, ( l_fR - 1.0f ) / l_fR ), UV( ( l_fN - 1.0f ) / l_fN, ( l_fR - 1.0f ) / l_fR ), UV( ( 2.0f * l_fN - 1.0f ) / ( 2.0f * l_fN ), 1.0f ), false );

		for ( uint32_t k = 1; k < l_uiR; ++k )
		{
			float const l_fK = float( k );

			for ( uint32_t m = 0; m + 1 < l_uiN; ++m )
			{
				float const l_fM = float( m );
				l_submesh.AddQuadFace( l_p( m + 1, k ), l_p( m, k ), l_p( m, k + 1 ), l_p( m + 1, k + 1 ), 0
					, Point< float, 3 >( ( l_fM + 1.0f ) / l_fN, ( l_fK - 1.0f ) / l_fR, 0.0f )
					, Point< float, 3 >( l_fM / l_fN, l_fK / l_fR, 0.0f ) );
			}

			l_submesh.AddQuadFace( l_p( 0, k ), l_p( l_uiN - 1, k ), l_p( l_uiN - 1, k + 1 ), l_p( 0, k + 1 ), 0
				, Point< float, 3 >( 1.0f, ( l_fK - 1.0f ) / l_fR, 0.0f )
				, Point< float, 3 >( ( l_fN - 1.0f ) / l_fN, l_fK / l_fR, 0.0f ) );
		}

		l_submesh.GenerateBuffers();
		Logger::LogMessage( "Sphere - %s - NbFaces : %u - NbVertex : %u", GetName().c_str(), l_submesh.GetNbFaces(), l_submesh.GetNbPoints() );
	}
}

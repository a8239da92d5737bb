/*
 * Builds a cone as one submesh of two triangle fans, a base and a side, that share the rim points.
 * The constructor and Modify store the parameters and run GeneratePoints, which refuses unusable
 * values, lays out the rim, adds the centre and the apex, then links them. The later steps use the
 * number of rim points found, not the face count asked for.
 */
#include "Trivet3D/scene/Cone.h"

#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/MathConstants.h"

#include <cmath>

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	Cone::Cone( MeshManager * p_pManager, float p_fHeight, float p_fRadius, uint32_t p_uiNbFaces, String const & p_strName )
		: Mesh( p_pManager, p_strName )
		, m_uiNbFaces( p_uiNbFaces )
		, m_fHeight( p_fHeight )
		, m_fRadius( p_fRadius )
	{
		m_eMeshType = eCone;
		GeneratePoints();
	}

	Cone::~Cone()
	{
	}

	// Takes the radius before the height, the reverse of the constructor. Refused values stay
	// stored, as the checks run afterwards.
	void Cone::Modify( float p_fRadius, float p_fHeight, uint32_t p_uiNbFaces )
	{
		m_fRadius = p_fRadius;
		m_fHeight = p_fHeight;
		m_uiNbFaces = p_uiNbFaces;
		Cleanup();
		GeneratePoints();
	}

	void Cone::GeneratePoints()
	{
		uint32_t const l_uiNbFaces = m_uiNbFaces;

		if ( l_uiNbFaces < 3 )
		{
			_refuse( "Cone", String( "face count " ) + ( String() << l_uiNbFaces ) + " is below 3" );
			return;
		}

		if ( uint64_t( l_uiNbFaces ) * 2 > MaxGeneratedFaces )
		{
			_refuse( "Cone", String( "face count " ) + ( String() << l_uiNbFaces ) + " is too large" );
			return;
		}

		if ( !_isUsableSize( m_fRadius ) || !_isUsableSize( m_fHeight ) )
		{
			_refuse( "Cone", String( "radius " ) + ( String() << m_fRadius ) + " and height " + ( String() << m_fHeight ) + " must be finite and not 0" );
			return;
		}

		float const l_fRadius = m_fRadius;
		float const l_fHeight = m_fHeight;
		// A downward cone has its faces reversed to keep them facing outwards.
		bool const l_bReversed = l_fHeight < 0.0f;
		SubmeshPtr l_pSubmesh = CreateSubmesh( 2 );
		Submesh & l_submesh = *l_pSubmesh;
		float const l_fStep = TwoPi / float( l_uiNbFaces );
		float l_fAngle = 0.0f;

		// Rounding in the summed angle can end the walk early; the index bound prevents an extra
		// point when the sum stays just under a full turn.
		for ( uint32_t i = 0; l_fAngle < TwoPi && i < l_uiNbFaces; ++i )
		{
			l_submesh.AddPoint( l_fRadius * std::cos( l_fAngle ), 0.0f, l_fRadius * std::sin( l_fAngle ) );
			l_fAngle += l_fStep;
		}

		// The rim as it came out of the float walk.
		uint32_t const l_uiRim = l_submesh.GetNbPoints();
		// With 4 rim points, 0 to 3, the centre is 4 and the apex 5, so the centre must be added
		// first.
		uint32_t const l_uiCenter = l_uiRim;
		uint32_t const l_uiApex = l_uiRim + 1;
		l_submesh.AddPoint( 0.0f, 0.0f, 0.0f );
		l_submesh.AddPoint( 0.0f, l_fHeight, 0.0f );
		// The sign lives on in l_bReversed; a cone built with a height of -2 now reports 2.
		m_fHeight = std::abs( l_fHeight );

		auto l_rimUV = [&l_submesh, l_fRadius]( uint32_t p_uiIndex )
		{
			IdPoint< float, 3 > const & l_point = *l_submesh.GetPoint( p_uiIndex );
			return Point< float, 2 >( ( l_point[0] / l_fRadius + 1.0f ) * 0.5f, ( l_point[2] / l_fRadius + 1.0f ) * 0.5f );
		};
		Point< float, 2 > const l_uvCenter( 0.5f, 0.5f );

		for ( uint32_t e = 0; e + 1 < l_uiRim; ++e )
		{
			_addTriangle( l_submesh, e + 1, e, l_uiCenter, 0, l_rimUV( e + 1 ), l_rimUV( e ), l_uvCenter, l_bReversed );
		}

		_addTriangle( l_submesh, 0, l_uiRim - 1, l_uiCenter, 0, l_rimUV( 0 ), l_rimUV( l_uiRim - 1 ), l_uvCenter, l_bReversed );

		float l_fT = 1.0f;
		float l_fS = 1.0f;

		for ( uint32_t j = 0; j + 1 < l_uiRim; ++j )
		{
			// With 4 rim points the side passes through 1, 0.75, 0.5 and 0.25; the closing
			// triangle after the loop ends on exactly 0.
			l_fT -= 1.0f / float( l_uiRim );
			_addTriangle( l_submesh, j, j + 1, l_uiApex, 1, Point< float, 2 >( l_fS, 0.0f ), Point< float, 2 >( l_fT, 0.0f ), Point< float, 2 >( l_fT, 1.0f ), l_bReversed );
			l_fS = l_fT;
		}

		_addTriangle( l_submesh, l_uiRim - 1, 0, l_uiApex, 1, Point< float, 2 >( l_fT, 0.0f ), Point< float, 2 >( 0.0f, 0.0f ), Point< float, 2 >( 0.0f, 1.0f ), l_bReversed );
		l_submesh.GenerateBuffers();
		Logger::LogMessage( "Cone - %s - Nb Vertex : %u, Nb Faces : %u", GetName().c_str(), l_submesh.GetNbPoints(), l_submesh.GetNbFaces() );
	}
}

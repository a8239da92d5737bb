/*
 * Builds a closed cylinder as one submesh with three groups: bottom cap 0, side 1 and top cap 2.
 * The constructor and Modify store the parameters and run GeneratePoints, which validates them,
 * lays out the rim in pairs, adds the two centres, then links caps and side. The interleaved
 * numbering ties these steps together: the lambdas that turn a rim index into a point number rely
 * on the order of the AddPoint calls.
 */
#include "Trivet3D/scene/Cylinder.h"

#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/MathConstants.h"

#include <cmath>

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	Cylinder::Cylinder( MeshManager * p_pManager, float p_fHeight, float p_fRadius, uint32_t p_uiNbFaces, String const & p_strName )
		: Mesh( p_pManager, p_strName )
		, m_fHeight( p_fHeight )
		, m_fRadius( p_fRadius )
		, m_uiNbFaces( p_uiNbFaces )
	{
		m_eMeshType = eCylinder;
		GeneratePoints();
	}

	Cylinder::~Cylinder()
	{
	}

	// Radius comes before height here, while the constructor takes the height first.
	void Cylinder::Modify( float p_fRadius, float p_fHeight, uint32_t p_uiNbFaces )
	{
		m_fRadius = p_fRadius;
		m_fHeight = p_fHeight;
		m_uiNbFaces = p_uiNbFaces;
		Cleanup();
		GeneratePoints();
	}

	void Cylinder::GeneratePoints()
	{
		uint32_t const l_uiNbFaces = m_uiNbFaces;

		if ( l_uiNbFaces < 3 )
		{
			_refuse( "Cylindre", String( "face count " ) + ( String() << l_uiNbFaces ) + " is below 3" );
			return;
		}

		// One triangle for each cap and two for the side make 4 per face. In 32 bits, 2^30 faces
		// would multiply to 0 and pass.
		if ( uint64_t( l_uiNbFaces ) * 4 > MaxGeneratedFaces )
		{
			_refuse( "Cylindre", String( "face count " ) + ( String() << l_uiNbFaces ) + " is too large" );
			return;
		}

		if ( !_isUsableSize( m_fRadius ) || !_isUsableSize( m_fHeight ) )
		{
			_refuse( "Cylindre", String( "radius " ) + ( String() << m_fRadius ) + " and height " + ( String() << m_fHeight ) + " must be finite and not 0" );
			return;
		}

		float const l_fRadius = m_fRadius;
		float const l_fHeight = m_fHeight;
		bool const l_bReversed = l_fHeight < 0.0f;
		SubmeshPtr l_pSubmesh = CreateSubmesh( 3 );
		Submesh & l_submesh = *l_pSubmesh;
		float const l_fStep = TwoPi / float( l_uiNbFaces );
		float l_fAngle = 0.0f;

		// Bottom point B(i) then top point T(i).
		for ( uint32_t i = 0; l_fAngle < TwoPi && i < l_uiNbFaces; ++i )
		{
			float l_fX = l_fRadius * std::cos( l_fAngle );
			float l_fZ = l_fRadius * std::sin( l_fAngle );
			l_submesh.AddPoint( l_fX, 0.0f, l_fZ );
			l_submesh.AddPoint( l_fX, l_fHeight, l_fZ );
			// Through rounding the sum can reach a full turn early, so the rim may hold fewer
			// points than asked for.
			l_fAngle += l_fStep;
		}

		// For example, 4 pairs give 8 points, a rim of 4, the top centre at 8 and the bottom
		// centre at 9; the two AddPoint calls below must keep that order.
		uint32_t const l_uiRim = l_submesh.GetNbPoints() / 2;
		uint32_t const l_uiTopCenter = 2 * l_uiRim;
		uint32_t const l_uiBottomCenter = 2 * l_uiRim + 1;
		l_submesh.AddPoint( 0.0f, l_fHeight, 0.0f );
		l_submesh.AddPoint( 0.0f, 0.0f, 0.0f );
		// The stored height loses its sign only now; l_bReversed keeps it for the faces.
		m_fHeight = std::abs( l_fHeight );

		auto l_bottom = []( uint32_t p_uiIndex ) { return 2 * p_uiIndex; };
		auto l_top = []( uint32_t p_uiIndex ) { return 2 * p_uiIndex + 1; };
		// Takes a point number, not a rim index. Dividing by the signed radius keeps the result
		// within 0 to 1: at radius 2, x = 2 gives 1 and x = -2 gives 0.
		auto l_bottomUV = [&l_submesh, l_fRadius]( uint32_t p_uiPoint )
		{
			IdPoint< float, 3 > const & l_point = *l_submesh.GetPoint( p_uiPoint );
			return Point< float, 2 >( ( l_point[0] / l_fRadius + 1.0f ) * 0.5f, ( l_point[2] / l_fRadius + 1.0f ) * 0.5f );
		};
		// The first coordinate runs the other way from the bottom cap: x equal to the radius gives
		// 0 here and 1 there.
		auto l_topUV = [&l_submesh, l_fRadius]( uint32_t p_uiPoint )
		{
			IdPoint< float, 3 > const & l_point = *l_submesh.GetPoint( p_uiPoint );
			return Point< float, 2 >( 1.0f - ( l_point[0] / l_fRadius + 1.0f ) * 0.5f, ( l_point[2] / l_fRadius + 1.0f ) * 0.5f );
		};
		Point< float, 2 > const l_uvCenter( 0.5f, 0.5f );

		for ( uint32_t i = 0; i + 1 < l_uiRim; ++i )
		{
			_addTriangle( l_submesh, l_bottom( i + 1 ), l_bottom( i ), l_uiBottomCenter, 0, l_bottomUV( l_bottom( i + 1 ) ), l_bottomUV( l_bottom( i ) ), l_uvCenter, l_bReversed );
			_addTriangle( l_submesh, l_uiTopCenter, l_top( i ), l_top( i + 1 ), 2, l_uvCenter, l_topUV( l_top( i ) ), l_topUV( l_top( i + 1 ) ), l_bReversed );
		}

		_addTriangle( l_submesh, l_bottom( 0 ), l_bottom( l_uiRim - 1 ), l_uiBottomCenter, 0, l_bottomUV( l_bottom( 0 ) ), l_bottomUV( l_bottom( l_uiRim - 1 ) ), l_uvCenter, l_bReversed );
		_addTriangle( l_submesh, l_uiTopCenter, l_top( l_uiRim - 1 ), l_top( 0 ), 2, l_uvCenter, l_topUV( l_top( l_uiRim - 1 ) ), l_topUV( l_top( 0 ) ), l_bReversed );
		float const l_fRim = float( l_uiRim );

		for ( uint32_t j = 0; j + 1 < l_uiRim; ++j )
		{
			// With a rim of 4, quad 0 spans 1 to 0.75 around the side; the closing quad after the
			// loop spans 0.25 to 0.
			_addQuad( l_submesh, l_bottom( j ), l_bottom( j + 1 ), l_top( j + 1 ), l_top( j ), 1
				, Point< float, 3 >( 1.0f - float( j ) / l_fRim, 0.0f, 0.0f )
				, Point< float, 3 >( 1.0f - float( j + 1 ) / l_fRim, 1.0f, 0.0f ), l_bReversed );
		}

		_addQuad( l_submesh, l_bottom( l_uiRim - 1 ), l_bottom( 0 ), l_top( 0 ), l_top( l_uiRim - 1 ), 1
			, Point< float, 3 >( 1.0f - float( l_uiRim - 1 ) / l_fRim, 0.0f, 0.0f )
			, Point< float, 3 >( 0.0f, 1.0f, 0.0f ), l_bReversed );
		l_submesh.GenerateBuffers();
		Logger::LogMessage( "Cylindre - %s - NbVertex : %u", GetName().c_str(), l_submesh.GetNbPoints() );
	}
}

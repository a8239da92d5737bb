#include "Trivet3D/main/Ray.h"

#include "trivetutils/CubeBox.h"
#include "trivetutils/SphereBox.h"

#include <cmath>

using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		// A point of the ray test is on the line when its squared distance to it is below this.
		constexpr float PointTolerance = 1.0e-6f;
		// The sphere test's crossings at or below this distance are ignored.
		constexpr float SphereThreshold = 0.1f;
	}

	Ray::Ray( Point3 const & p_ptOrigin, Point3 const & p_ptDirection )
		: m_ptOrigin( p_ptOrigin )
		, m_ptDirection( p_ptDirection )
	{
	}

	Ray::Ray( Ray const & p_other )
		: MemoryTraced< Ray >()
		, m_ptOrigin( p_other.m_ptOrigin )
		, m_ptDirection( p_other.m_ptDirection )
	{
		m_ptDirection.Normalise();
	}

	Ray & Ray::operator=( Ray const & p_other )
	{
		m_ptOrigin = p_other.m_ptOrigin;
		m_ptDirection = p_other.m_ptDirection;
		return *this;
	}

	Ray::~Ray()
	{
	}

	float Ray::Intersects( Point3 const & p_ptA, Point3 const & p_ptB, Point3 const & p_ptC )const
	{
		Point3 l_ptEdge1( p_ptB - p_ptA );
		Point3 l_ptEdge2( p_ptC - p_ptA );
		Point3 l_ptP( m_ptDirection.Cross( l_ptEdge2 ) );
		float l_fDet = l_ptEdge1.Dot( l_ptP );

		if ( IsNull( l_fDet ) )
		{
			return -1.0f;
		}

		float l_fInv = 1.0f / l_fDet;
		Point3 l_ptT( m_ptOrigin - p_ptA );
		float l_fU = l_ptT.Dot( l_ptP ) * l_fInv;

		if ( l_fU < 0.0f || l_fU > 1.0f )
		{
			return -1.0f;
		}

		Point3 l_ptQ( l_ptT.Cross( l_ptEdge1 ) );
		float l_fV = m_ptDirection.Dot( l_ptQ ) * l_fInv;

		if ( l_fV < 0.0f || l_fU + l_fV > 1.0f )
		{
			return -1.0f;
		}

		float l_fT = l_ptEdge2.Dot( l_ptQ ) * l_fInv;

		if ( IsNull( l_fT ) )
		{
			return -1.0f;
		}

		return l_fT;
	}

	float Ray::Intersects( CubeBox const & p_box )const
	{
		static unsigned int const s_triangles[12][3] =
		{
			{ 0, 1, 2 }, { 1, 3, 2 }, { 1, 5, 3 }, { 5, 7, 3 }, { 5, 4, 7 }, { 4, 6, 7 },
			{ 0, 6, 4 }, { 0, 2, 6 }, { 1, 0, 4 }, { 1, 4, 5 }, { 2, 3, 6 }, { 3, 6, 7 },
		};
		Point3 const & l_ptMin = p_box.GetMin();
		Point3 const & l_ptMax = p_box.GetMax();
		Point3 l_corners[8];

		for ( unsigned int k = 0; k < 8; ++k )
		{
			l_corners[k] = Point3( ( k & 1 ) ? l_ptMax[0] : l_ptMin[0], ( k & 2 ) ? l_ptMax[1] : l_ptMin[1], ( k & 4 ) ? l_ptMax[2] : l_ptMin[2] );
		}

		float l_fResult = 1000000.0f;
		bool l_bHit = false;

		for ( unsigned int i = 0; i < 12; ++i )
		{
			float l_fDistance = Intersects( l_corners[s_triangles[i][0]], l_corners[s_triangles[i][1]], l_corners[s_triangles[i][2]] );

			if ( l_fDistance >= 0.0f && ( i == 0 || l_fDistance < l_fResult ) )
			{
				l_fResult = l_fDistance;
				l_bHit = true;
			}
		}

		return l_bHit ? l_fResult : -1.0f;
	}

	float Ray::Intersects( SphereBox const & p_sphere )const
	{
		Point3 l_ptL( p_sphere.GetCenter() - m_ptOrigin );
		float l_fB = l_ptL.Dot( m_ptDirection );
		float l_fRadius = p_sphere.GetRadius();
		float l_fDisc = l_fB * l_fB - l_ptL.Dot( l_ptL ) + l_fRadius * l_fRadius;

		if ( l_fDisc < 0.0f )
		{
			return -1.0f;
		}

		float l_fS = std::sqrt( l_fDisc );
		float l_fT0 = l_fB - l_fS;
		float l_fT1 = l_fB + l_fS;

		if ( l_fT0 > SphereThreshold )
		{
			return l_fT0;
		}

		if ( l_fT1 > SphereThreshold )
		{
			return l_fT1;
		}

		return -1.0f;
	}

	float Ray::Intersects( Point3 const & p_ptPoint )const
	{
		float l_fLength = m_ptDirection.GetLength();

		if ( IsNull( l_fLength ) )
		{
			return -1.0f;
		}

		// Projected on a unit copy, so that the answer is right for any direction length.
		Ray l_unit( m_ptOrigin, m_ptDirection / l_fLength );
		Point3 l_ptVector( p_ptPoint - m_ptOrigin );
		Point3 l_ptProjected;

		if ( !l_unit.ProjectVertex( l_ptVector, l_ptProjected ) )
		{
			return -1.0f;
		}

		if ( ( l_ptVector - l_ptProjected ).GetSquaredLength() > PointTolerance )
		{
			return -1.0f;
		}

		return l_ptProjected.GetLength() / l_fLength;
	}

	bool Ray::ProjectVertex( Point3 const & p_ptVertex, Point3 & p_ptResult )const
	{
		float l_fK = m_ptDirection.Dot( p_ptVertex );
		float l_fLength = m_ptDirection.GetLength();

		if ( l_fK < 0.0f || IsNull( l_fLength ) )
		{
			return false;
		}

		p_ptResult = m_ptDirection * ( l_fK / l_fLength );
		return true;
	}
}

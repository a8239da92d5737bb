/*
 * Describes a plane by a point, a unit normal and a constant m_fD, such that the normal's dot
 * product with a point of the plane, plus m_fD, is 0. Intersects combines the normals and
 * constants of three planes into their common point.
 */
#include "trivetutils/InfinitePlane.h"

#include <cmath>

namespace Trivet
{
	namespace Math
	{
		InfinitePlane::InfinitePlane()
			: m_fD( 0.0f )
		{
		}

		// m_fD is computed from the other two members, so they must be declared before it. Points
		// (0,0,2), (1,0,2) and (0,1,2) give the normal (0,0,1) and m_fD -2.
		InfinitePlane::InfinitePlane( Point< float, 3 > const & p_p1, Point< float, 3 > const & p_p2, Point< float, 3 > const & p_p3 )
			: m_ptPoint( p_p1 )
			, m_ptNormal( ( p_p2 - p_p1 ).Cross( p_p3 - p_p1 ).Normalise() )
			, m_fD( -m_ptNormal.Dot( m_ptPoint ) )
		{
		}

		bool InfinitePlane::IsParallel( InfinitePlane const & p_other )const
		{
			// Component ratios are undefined for axis-aligned normals; the cross product is not.
			return IsNull( m_ptNormal.Cross( p_other.m_ptNormal ).GetLength() );
		}

		bool InfinitePlane::Intersects( InfinitePlane const & p_plane2, InfinitePlane const & p_plane3, Point< float, 3 > & p_point )const
		{
			bool l_bResult = !IsParallel( p_plane2 ) && !IsParallel( p_plane3 ) && !p_plane2.IsParallel( p_plane3 );

			if ( l_bResult )
			{
				Point< float, 3 > const & l_n1 = m_ptNormal;
				Point< float, 3 > const & l_n2 = p_plane2.m_ptNormal;
				Point< float, 3 > const & l_n3 = p_plane3.m_ptNormal;
				Point< float, 3 > l_n2n3 = l_n2.Cross( l_n3 );
				Point< float, 3 > l_n3n1 = l_n3.Cross( l_n1 );
				Point< float, 3 > l_n1n2 = l_n1.Cross( l_n2 );
				// A null triple product: the third normal lies in the span of the first two (planes through one line).
				float l_fTriple = l_n1.Dot( l_n2n3 );
				l_bResult = !IsNull( l_fTriple );

				if ( l_bResult )
				{
					// For the planes x=1, y=2 and z=3 the sum is (-1,-2,-3) and the triple product
					// 1, which gives (1,2,3).
					Point< float, 3 > l_result = ( l_n2n3 * m_fD + l_n3n1 * p_plane2.m_fD + l_n1n2 * p_plane3.m_fD ) * ( -1.0f / l_fTriple );
					l_bResult = std::isfinite( l_result[0] ) && std::isfinite( l_result[1] ) && std::isfinite( l_result[2] );

					if ( l_bResult )
					{
						// Written only on success, so a failed call leaves the caller's point
						// unchanged.
						p_point = l_result;
					}
				}
			}

			return l_bResult;
		}
	}
}

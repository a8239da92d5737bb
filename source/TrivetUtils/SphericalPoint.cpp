/*
 * Converts a Cartesian point to a radius, a polar angle measured from the z axis and an azimuth,
 * in radians. The origin keeps both angles at 0, since its radius cannot be divided by.
 */
#include "trivetutils/SphericalPoint.h"

#include <algorithm>
#include <cmath>

namespace Trivet
{
	namespace Math
	{
		SphericalPoint::SphericalPoint()
			: m_fRadius( 0.0f )
			, m_fPolarAngle( 0.0f )
			, m_fAzimuth( 0.0f )
		{
		}

		SphericalPoint::SphericalPoint( Point< float, 3 > const & p_point )
			: m_fRadius( p_point.GetLength() )
			, m_fPolarAngle( 0.0f )
			, m_fAzimuth( 0.0f )
		{
			float const l_fX = p_point[0];
			float const l_fY = p_point[1];
			float const l_fZ = p_point[2];

			if ( m_fRadius > 0.0f )
			{
				// Rounding can push the ratios past 1, where acos and asin give NaN.
				m_fPolarAngle = std::acos( std::clamp( l_fZ / m_fRadius, -1.0f, 1.0f ) );
				// Distance from the z axis: (3,0,4) has radius 5 and a polar sine of 0.6, so 3.
				float const l_fS = m_fRadius * std::sin( m_fPolarAngle );

				if ( l_fS > 0.0f )
				{
					if ( l_fX - l_fS < 0.001f )
					{
						m_fAzimuth = std::asin( std::clamp( l_fY / l_fS, -1.0f, 1.0f ) );
					}
					else
					{
						m_fAzimuth = std::acos( std::clamp( l_fX / l_fS, -1.0f, 1.0f ) );
					}
				}
			}
		}
	}
}

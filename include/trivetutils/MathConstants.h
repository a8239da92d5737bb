#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace Trivet
{
	namespace Math
	{
		//! The tolerance of every "null" and "equal" test of the math types: the float epsilon, 2^-23.
		inline constexpr float Epsilon = std::numeric_limits< float >::epsilon();

		//! The float nearest to pi, and the values derived from it in float steps.
		inline constexpr float Pi = 3.14159274f;
		inline constexpr float HalfPi = Pi * 0.5f;
		inline constexpr float TwoPi = Pi * 2.0f;
		inline constexpr float RadiansToDegrees = 180.0f / Pi;
		inline constexpr float DegreesToRadians = Pi / 180.0f;

		//! True when the value's magnitude is below Epsilon (exactly 0 for integer types).
		template< typename T >
		constexpr bool IsNull( T p_value )
		{
			if constexpr ( std::is_floating_point_v< T > )
			{
				return ( p_value < T( 0 ) ? -p_value : p_value ) < T( Epsilon );
			}
			else
			{
				return p_value == T( 0 );
			}
		}

		//! True when the two values differ by less than Epsilon (exactly equal for integer types).
		template< typename T >
		constexpr bool AreEqual( T p_lhs, T p_rhs )
		{
			if constexpr ( std::is_floating_point_v< T > )
			{
				return IsNull( T( p_lhs - p_rhs ) );
			}
			else
			{
				return p_lhs == p_rhs;
			}
		}
	}
}

/*
 * Keeps a line as its first point and the unnormalised difference to the second.
 */
#include "trivetutils/InfiniteLine.h"

namespace Trivet
{
	namespace Math
	{
		InfiniteLine::InfiniteLine()
		{
		}

		InfiniteLine::InfiniteLine( Point< float, 3 > const & p_a, Point< float, 3 > const & p_b )
			: m_ptDirection( p_b - p_a )
			, m_ptOrigin( p_a )
		{
		}
	}
}

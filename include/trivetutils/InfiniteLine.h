#pragma once

#include "trivetutils/Point.h"

namespace Trivet
{
	namespace Math
	{
		//! A line through an origin along a direction, which is not normalised.
		class InfiniteLine
		{
		public:
			InfiniteLine();
			//! Through p_a, along p_b - p_a.
			InfiniteLine( Point< float, 3 > const & p_a, Point< float, 3 > const & p_b );

			Point< float, 3 > const & GetDirection()const { return m_ptDirection; }
			Point< float, 3 > const & GetOrigin()const { return m_ptOrigin; }

		private:
			Point< float, 3 > m_ptDirection;
			Point< float, 3 > m_ptOrigin;
		};
	}
}

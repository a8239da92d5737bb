#pragma once

#include "trivetutils/ContainerBox.h"
#include "trivetutils/MemoryTraced.h"

namespace Trivet
{
	namespace Math
	{
		//! An axis-aligned box between two corners, centred between them.
		class CubeBox final : public ContainerBox, public MemoryTraced< CubeBox >
		{
		public:
			//! Centre and both corners (0, 0, 0).
			CubeBox();
			CubeBox( Point< float, 3 > const & p_ptMin, Point< float, 3 > const & p_ptMax );
			CubeBox( CubeBox const & p_other );
			CubeBox & operator=( CubeBox const & p_other );
			~CubeBox();

			//! Strictly inside on every axis.
			bool IsWithin( Point< float, 3 > const & p_point )const override;
			//! Not within, and one coordinate equal to the same coordinate of a corner; the others are not compared.
			bool IsOnLimits( Point< float, 3 > const & p_point )const override;

			Point< float, 3 > const & GetMin()const { return m_ptMin; }
			Point< float, 3 > const & GetMax()const { return m_ptMax; }

		private:
			Point< float, 3 > m_ptMin;
			Point< float, 3 > m_ptMax;
		};
	}
}

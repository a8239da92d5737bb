/*
 * Implements an axis-aligned box given by its minimum and maximum corners, with its midpoint
 * handed to the ContainerBox base.
 */
#include "trivetutils/CubeBox.h"

namespace Trivet
{
	namespace Math
	{
		CubeBox::CubeBox()
			: ContainerBox()
			, MemoryTraced< CubeBox >()
		{
		}

		// The midpoint is min + ( max - min ) / 2: corners ( 0, 0, 0 ) and ( 2, 4, 6 ) give ( 1,
		// 2, 3 ). The corners are not sorted, so the caller has to pass the smaller one first.
		CubeBox::CubeBox( Point< float, 3 > const & p_ptMin, Point< float, 3 > const & p_ptMax )
			: ContainerBox( p_ptMin + ( p_ptMax - p_ptMin ) / 2.0f )
			, MemoryTraced< CubeBox >()
			, m_ptMin( p_ptMin )
			, m_ptMax( p_ptMax )
		{
		}

		CubeBox::CubeBox( CubeBox const & p_other )
			: ContainerBox( p_other )
			, MemoryTraced< CubeBox >()
			, m_ptMin( p_other.m_ptMin )
			, m_ptMax( p_other.m_ptMax )
		{
		}

		CubeBox & CubeBox::operator=( CubeBox const & p_other )
		{
			// The base is assigned along with the corners, so that its centre keeps matching them.
			ContainerBox::operator=( p_other );
			m_ptMin = p_other.m_ptMin;
			m_ptMax = p_other.m_ptMax;
			return *this;
		}

		CubeBox::~CubeBox()
		{
		}

		// Both comparisons are strict, so a point on a face is not within; the loop stops at the
		// first axis that fails.
		bool CubeBox::IsWithin( Point< float, 3 > const & p_point )const
		{
			bool l_bResult = true;

			for ( uint32_t i = 0; i < 3 && l_bResult; ++i )
			{
				l_bResult = m_ptMin[i] < p_point[i] && p_point[i] < m_ptMax[i];
			}

			return l_bResult;
		}

		bool CubeBox::IsOnLimits( Point< float, 3 > const & p_point )const
		{
			bool l_bResult = false;

			if ( !IsWithin( p_point ) )
			{
				for ( uint32_t i = 0; i < 3 && !l_bResult; ++i )
				{
					l_bResult = AreEqual( p_point[i], m_ptMin[i] ) || AreEqual( p_point[i], m_ptMax[i] );
				}
			}

			return l_bResult;
		}
	}
}

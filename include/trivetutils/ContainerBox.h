#pragma once

#include "trivetutils/Point.h"

namespace Trivet
{
	namespace Math
	{
		//! A bounding volume around a centre, with inside and on-the-border tests.
		/*!
		Boxes are held by value: the destructor is protected and not virtual, so a box is never deleted
		through this type.
		*/
		class ContainerBox
		{
		public:
			virtual bool IsWithin( Point< float, 3 > const & p_point )const = 0;
			virtual bool IsOnLimits( Point< float, 3 > const & p_point )const = 0;

			Point< float, 3 > const & GetCenter()const { return m_ptCenter; }

		protected:
			explicit ContainerBox( Point< float, 3 > const & p_ptCenter = Point< float, 3 >() )
				: m_ptCenter( p_ptCenter )
			{
			}
			ContainerBox( ContainerBox const & p_other ) = default;
			ContainerBox & operator=( ContainerBox const & p_other ) = default;
			~ContainerBox() = default;

		protected:
			Point< float, 3 > m_ptCenter;
		};
	}
}

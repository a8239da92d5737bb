#pragma once

#include "trivetutils/Point.h"

namespace Trivet
{
	namespace Math
	{
		//! A plane through three points: every point p of it has normal . p + d = 0.
		class InfinitePlane
		{
		public:
			//! Point, normal and d all 0.
			InfinitePlane();
			//! Normal ((p2 - p1) x (p3 - p1)) normalised (null when the points are aligned), point p1.
			InfinitePlane( Point< float, 3 > const & p_p1, Point< float, 3 > const & p_p2, Point< float, 3 > const & p_p3 );

			//! The normals' cross product is null: parallel or identical planes, or a plane with a null normal.
			bool IsParallel( InfinitePlane const & p_other )const;
			//! The one point common to this plane and the two others; false, with p_point unchanged, when the
			//! three planes do not meet in a single point.
			bool Intersects( InfinitePlane const & p_plane2, InfinitePlane const & p_plane3, Point< float, 3 > & p_point )const;

			Point< float, 3 > const & GetPoint()const { return m_ptPoint; }
			Point< float, 3 > const & GetNormal()const { return m_ptNormal; }
			float GetD()const { return m_fD; }

		private:
			Point< float, 3 > m_ptPoint;
			Point< float, 3 > m_ptNormal;
			float m_fD;
		};
	}
}

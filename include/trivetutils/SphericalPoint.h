#pragma once

#include "trivetutils/Point.h"

namespace Trivet
{
	namespace Math
	{
		//! The spherical coordinates of a point: radius, polar angle from +z and azimuth, angles in radians.
		/*!
		The azimuth is asin(y / s), s being the distance to the z axis, so it lies in [-pi/2, pi/2]. A point on
		the z axis has azimuth 0, the origin polar angle 0 as well.
		*/
		class SphericalPoint
		{
		public:
			SphericalPoint();
			explicit SphericalPoint( Point< float, 3 > const & p_point );

			float GetRadius()const { return m_fRadius; }
			float GetPolarAngle()const { return m_fPolarAngle; }
			float GetAzimuth()const { return m_fAzimuth; }

		private:
			float m_fRadius;
			float m_fPolarAngle;
			float m_fAzimuth;
		};
	}
}

#pragma once

#include "trivetutils/ContainerBox.h"
#include "trivetutils/MemoryTraced.h"

namespace Trivet
{
	namespace Math
	{
		class CubeBox;

		//! A sphere of a radius around the centre.
		class SphereBox final : public ContainerBox, public MemoryTraced< SphereBox >
		{
		public:
			//! Centre (0, 0, 0), radius 0.
			SphereBox();
			SphereBox( Point< float, 3 > const & p_ptCenter, float p_fRadius );
			SphereBox( SphereBox const & p_other );
			SphereBox & operator=( SphereBox const & p_other );
			~SphereBox();

			//! Becomes the sphere around the box: its centre, and the distance from it to the box's max corner.
			void FromCubeBox( CubeBox const & p_box );

			//! Closer to the centre than the radius.
			bool IsWithin( Point< float, 3 > const & p_point )const override;
			//! At the radius from the centre, within Epsilon.
			bool IsOnLimits( Point< float, 3 > const & p_point )const override;

			float GetRadius()const { return m_fRadius; }

		private:
			float m_fRadius;
		};
	}
}

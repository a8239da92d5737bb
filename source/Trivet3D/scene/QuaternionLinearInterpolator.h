#pragma once

#include "Trivet3D/scene/Interpolator.h"

#include "trivetutils/Quaternion.h"

namespace Trivet3D
{
	//! Turns the current rotation by the part t of the difference between source and destination.
	/*!
	Each call composes with the current value, so the result depends on the calls made before.
	*/
	class QuaternionLinearInterpolator : public Interpolator< Trivet::Math::Quaternion >
	{
	public:
		QuaternionLinearInterpolator( Trivet::Math::Quaternion const & p_source, Trivet::Math::Quaternion const & p_destination )
			: Interpolator< Trivet::Math::Quaternion >( p_source, p_destination )
		{
		}

		Trivet::Math::Quaternion Interpolate( float p_fT )override
		{
			Trivet::Math::Quaternion l_qDifference( m_destination - m_source );
			m_current = m_current * l_qDifference.Slerp( Trivet::Math::Quaternion::Identity, 1.0f - p_fT, true );
			m_current.Normalise();
			return m_current;
		}
	};
}

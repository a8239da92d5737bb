/*
 * Keeps one float in radians and converts only where degrees go in or out, so a trip through
 * degrees may round. The constructor is not explicit: a bare float converts silently and counts as
 * radians.
 */
#pragma once

#include "trivetutils/MathConstants.h"

namespace Trivet
{
	namespace Math
	{
		//! An angle, held in radians.
		class Angle
		{
		public:
			//! From a value in radians.
			constexpr Angle( float p_fRadians = 0.0f )
				: m_fValue( p_fRadians )
			{
			}

			static constexpr Angle FromDegrees( float p_fDegrees ) { return Angle( p_fDegrees * DegreesToRadians ); }

			constexpr float GetRadians()const { return m_fValue; }
			constexpr float GetDegrees()const { return m_fValue * RadiansToDegrees; }
			constexpr void SetRadians( float p_fRadians ) { m_fValue = p_fRadians; }
			constexpr void SetDegrees( float p_fDegrees ) { m_fValue = p_fDegrees * DegreesToRadians; }

		private:
			float m_fValue;
		};
	}
}

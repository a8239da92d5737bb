/*
 * Computes the point at parameter p_fT between two fixed ends, and stores it in m_current before
 * returning it.
 */
#pragma once

#include "Trivet3D/scene/Interpolator.h"

#include "trivetutils/Point.h"

namespace Trivet3D
{
	//! A straight line from the source to the destination, held at both ends.
	class VertexLinearInterpolator : public Interpolator< Trivet::Math::Point< float, 3 > >
	{
	public:
		VertexLinearInterpolator( Trivet::Math::Point< float, 3 > const & p_source, Trivet::Math::Point< float, 3 > const & p_destination )
			: Interpolator< Trivet::Math::Point< float, 3 > >( p_source, p_destination )
		{
		}

		Trivet::Math::Point< float, 3 > Interpolate( float p_fT )override
		{
			if ( p_fT <= 0.0f )
			{
				m_current = m_source;
			}
			else if ( p_fT >= 1.0f )
			{
				m_current = m_destination;
			}
			else
			{
				// From (0, 0, 0) to (10, 0, 4), 0.25 gives (2.5, 0, 1). The ends are handled
				// apart, so they come out exactly, without rounding.
				m_current = m_source + ( m_destination - m_source ) * p_fT;
			}

			return m_current;
		}
	};
}

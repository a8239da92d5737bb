#pragma once

namespace Trivet3D
{
	//! Moves a value of type T from a source towards a destination.
	template< typename T >
	class Interpolator
	{
	public:
		Interpolator( T const & p_source, T const & p_destination )
			: m_source( p_source )
			, m_current( p_source )
			, m_destination( p_destination )
		{
		}

		virtual ~Interpolator() = default;

		//! The current value at p_fT (0 for the source, 1 for the destination).
		virtual T Interpolate( float p_fT ) = 0;

		T const & GetSource()const { return m_source; }
		T const & GetCurrent()const { return m_current; }
		T const & GetDestination()const { return m_destination; }

	protected:
		T m_source;
		T m_current;
		T m_destination;
	};
}

/*
 * Measures elapsed seconds on a steady clock, which does not jump when the system time is changed.
 * The constructor takes the first reading and Time replaces it, so each call returns the time
 * since the previous one.
 */
#include "trivetutils/PreciseTimer.h"
#include "trivetutils/Exception.h"

#include <chrono>

namespace Trivet
{
	namespace Utils
	{
		namespace
		{
			typedef std::chrono::steady_clock Clock;
		}

		PreciseTimer::PreciseTimer()
			: m_i64PreviousTime( 0 )
		{
			if ( _getFrequency() == 0 )
			{
				TRIVET_THROW( Exception, "Could not access the high precision timer", "Trivet::Utils::PreciseTimer::PreciseTimer" );
			}

			m_i64PreviousTime = _getCounter();
		}

		double PreciseTimer::Time()
		{
			int64_t l_i64Now = _getCounter();
			int64_t l_i64Elapsed = l_i64Now - m_i64PreviousTime;
			m_i64PreviousTime = l_i64Now;
			return double( l_i64Elapsed ) / double( _getFrequency() );
		}

		// Ticks per second: a period of 1/1000000000 gives 1000000000. A tick longer than a second
		// would give 0, which the constructor rejects.
		int64_t PreciseTimer::_getFrequency()
		{
			// Initialised once, safely, by the first timer of any thread.
			static int64_t const s_i64Frequency = int64_t( Clock::period::den / Clock::period::num );
			return s_i64Frequency;
		}

		int64_t PreciseTimer::_getCounter()
		{
			return int64_t( Clock::now().time_since_epoch().count() );
		}
	}
}

#pragma once

#include <cstdint>

namespace Trivet
{
	namespace Utils
	{
		//! Seconds between two readings of the steady high-resolution clock; one thread per timer.
		class PreciseTimer
		{
		public:
			//! Throws Exception when the clock gives no frequency.
			PreciseTimer();

			//! Seconds since this timer's previous call (since its construction for the first one).
			double Time();

		private:
			//! Clock counts per second, shared by every timer.
			static int64_t _getFrequency();
			static int64_t _getCounter();

		private:
			int64_t m_i64PreviousTime;
		};
	}
}

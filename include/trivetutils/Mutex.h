#pragma once

#include "trivetutils/Lockable.h"
#include "trivetutils/MemoryTraced.h"

#include <mutex>

namespace Trivet
{
	namespace MultiThreading
	{
		//! A non-recursive lock with a timed wait: its holder must not lock it again before unlocking it.
		class Mutex
			: public Lockable< Mutex >
			, public MemoryTraced< Mutex >
		{
		public:
			Mutex();
			~Mutex();
			Mutex( Mutex const & ) = delete;
			Mutex & operator=( Mutex const & ) = delete;

			void Lock()override;
			bool TryLock()override;
			bool TimedLock( unsigned int p_uiMilliseconds )override;
			void Unlock()override;

		private:
			std::timed_mutex m_mutex;
		};
	}
}

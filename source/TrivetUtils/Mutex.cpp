/*
 * Forwards locking to a timed standard mutex: Lock waits, TryLock returns at once, and TimedLock
 * gives up after the given milliseconds.
 */
#include "trivetutils/Mutex.h"

#include <chrono>

namespace Trivet
{
	namespace MultiThreading
	{
		Mutex::Mutex()
		{
		}

		Mutex::~Mutex()
		{
		}

		void Mutex::Lock()
		{
			m_mutex.lock();
		}

		bool Mutex::TryLock()
		{
			return m_mutex.try_lock();
		}

		bool Mutex::TimedLock( unsigned int p_uiMilliseconds )
		{
			return m_mutex.try_lock_for( std::chrono::milliseconds( p_uiMilliseconds ) );
		}

		void Mutex::Unlock()
		{
			m_mutex.unlock();
		}
	}
}

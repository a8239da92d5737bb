/*
 * Lets one thread take the same timed mutex repeatedly. Each lock method first tries _lockAgain,
 * which only raises the count if the caller is already the owner; otherwise it acquires m_mutex
 * and _takeOwnership records the thread with a count of 1. Every successful lock needs its own
 * Unlock, and the last one releases m_mutex.
 */
#include "trivetutils/RecursiveMutex.h"

#include <cassert>
#include <chrono>

namespace Trivet
{
	namespace MultiThreading
	{
		RecursiveMutex::RecursiveMutex()
			: m_iCount( 0 )
			, m_owner( std::thread::id() )
		{
		}

		RecursiveMutex::~RecursiveMutex()
		{
		}

		void RecursiveMutex::Lock()
		{
			if ( !_lockAgain() )
			{
				m_mutex.lock();
				_takeOwnership();
			}
		}

		bool RecursiveMutex::TryLock()
		{
			bool l_bReturn = _lockAgain();

			if ( !l_bReturn && m_mutex.try_lock() )
			{
				_takeOwnership();
				l_bReturn = true;
			}

			return l_bReturn;
		}

		bool RecursiveMutex::TimedLock( unsigned int p_uiMilliseconds )
		{
			bool l_bReturn = _lockAgain();

			if ( !l_bReturn && m_mutex.try_lock_for( std::chrono::milliseconds( p_uiMilliseconds ) ) )
			{
				_takeOwnership();
				l_bReturn = true;
			}

			return l_bReturn;
		}

		void RecursiveMutex::Unlock()
		{
			assert( IsOwnedByCurrentThread() && "RecursiveMutex unlocked by a thread that does not hold it" );

			// With asserts disabled, a call from a thread that is not the owner changes nothing.
			if ( IsOwnedByCurrentThread() && --m_iCount == 0 )
			{
				// The owner is cleared before the release; afterwards, this could erase the id of
				// the next owner.
				m_owner.exchange( std::thread::id() );
				m_mutex.unlock();
			}
		}

		bool RecursiveMutex::IsOwnedByCurrentThread()const
		{
			return m_owner.load() == std::this_thread::get_id();
		}

		bool RecursiveMutex::_lockAgain()
		{
			// Only the owner can see its own id here, so no other thread races on the count.
			bool l_bReturn = IsOwnedByCurrentThread();

			if ( l_bReturn )
			{
				++m_iCount;
			}

			return l_bReturn;
		}

		void RecursiveMutex::_takeOwnership()
		{
			m_owner.exchange( std::this_thread::get_id() );
			m_iCount = 1;
		}
	}
}

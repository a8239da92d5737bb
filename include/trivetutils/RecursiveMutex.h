#pragma once

#include "trivetutils/Lockable.h"
#include "trivetutils/MemoryTraced.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace Trivet
{
	namespace MultiThreading
	{
		//! A lock its holder may take again; it is freed when unlocked as many times as it was locked.
		/*!
		The count is only touched by the owner, while it holds the inner mutex; the owner id is atomic
		because other threads read it to learn whether they own the lock.
		*/
		class RecursiveMutex
			: public Lockable< RecursiveMutex >
			, public MemoryTraced< RecursiveMutex >
		{
		public:
			RecursiveMutex();
			~RecursiveMutex();
			RecursiveMutex( RecursiveMutex const & ) = delete;
			RecursiveMutex & operator=( RecursiveMutex const & ) = delete;

			void Lock()override;
			bool TryLock()override;
			bool TimedLock( unsigned int p_uiMilliseconds )override;
			//! Only the owner may unlock.
			void Unlock()override;

			//! Whether the calling thread holds the lock.
			bool IsOwnedByCurrentThread()const;

		private:
			bool _lockAgain();
			void _takeOwnership();

		private:
			int m_iCount;
			std::atomic< std::thread::id > m_owner;
			std::timed_mutex m_mutex;
		};
	}
}

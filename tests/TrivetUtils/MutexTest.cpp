/*
 * Checks that Mutex and RecursiveMutex shut out other threads, give up or succeed within a timed
 * wait, and are released by ScopedLock, with separate tests for recursive ownership. Contention is
 * staged by two helpers: Holder keeps the lock on a second thread until released, and
 * TryLockElsewhere probes it from a thread of its own. The probe cannot run on the test's thread,
 * since a recursive mutex grants its owner another lock.
 */
#include "trivetutils/Mutex.h"
#include "trivetutils/RecursiveMutex.h"
#include "trivetutils/ScopedLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using Trivet::MultiThreading::Lockable;
using Trivet::MultiThreading::Mutex;
using Trivet::MultiThreading::RecursiveMutex;
using Trivet::MultiThreading::ScopedLock;

namespace
{
	//! TryLock from a thread of its own, unlocking at once when it got the lock.
	template< class T >
	bool TryLockElsewhere( Lockable< T > & p_lock )
	{
		// The async policy forces a new thread. A deferred task would run inside get() on the
		// calling thread, where a RecursiveMutex already held by the caller would be granted
		// again.
		return std::async( std::launch::async, [&p_lock]()
		{
			bool l_bTaken = p_lock.TryLock();

			if ( l_bTaken )
			{
				p_lock.Unlock();
			}

			return l_bTaken;
		} ).get();
	}

	//! A thread that holds the lock until told to let it go.
	template< class T >
	class Holder
	{
	public:
		explicit Holder( Lockable< T > & p_lock )
			: m_thread( [this, &p_lock]()
			{
				p_lock.Lock();
				m_taken.set_value();
				m_release.get_future().wait();
				p_lock.Unlock();
			} )
		{
			// Returning only after m_taken is set guarantees that the lock is held once the
			// constructor is done, so tests need no sleep before probing it.
			m_taken.get_future().wait();
		}

		~Holder()
		{
			Release();
		}

		void Release()
		{
			// After the first call the thread is no longer joinable, so the destructor can follow
			// an explicit Release(); a second set_value() would throw.
			if ( m_thread.joinable() )
			{
				m_release.set_value();
				m_thread.join();
			}
		}

	private:
		std::promise< void > m_taken;
		std::promise< void > m_release;
		// Declared after both promises because members are initialised in declaration order and
		// the thread's lambda uses them as soon as it starts.
		std::thread m_thread;
	};

	template< class T >
	class LockableTest : public ::testing::Test
	{
	protected:
		T m_lock;
	};

	typedef ::testing::Types< Mutex, RecursiveMutex > LockTypes;

	class LockNames
	{
	public:
		template< class T >
		static std::string GetName( int )
		{
			return std::is_same_v< T, Mutex > ? "Mutex" : "RecursiveMutex";
		}
	};

	TYPED_TEST_SUITE( LockableTest, LockTypes, LockNames );

	TYPED_TEST( LockableTest, TryLockFailsWhileAnotherThreadHoldsIt )
	{
		{
			Holder< TypeParam > l_holder( this->m_lock );
			EXPECT_FALSE( this->m_lock.TryLock() );
			EXPECT_FALSE( TryLockElsewhere( this->m_lock ) );
		}
		EXPECT_TRUE( TryLockElsewhere( this->m_lock ) );
		ASSERT_TRUE( this->m_lock.TryLock() );
		this->m_lock.Unlock();
	}

	TYPED_TEST( LockableTest, TimedLockGivesUpAfterItsMilliseconds )
	{
		Holder< TypeParam > l_holder( this->m_lock );
		auto l_start = std::chrono::steady_clock::now();
		EXPECT_FALSE( this->m_lock.TimedLock( 50 ) );
		auto l_elapsed = std::chrono::steady_clock::now() - l_start;
		EXPECT_GE( l_elapsed, std::chrono::milliseconds( 45 ) );
		EXPECT_LT( l_elapsed, std::chrono::seconds( 2 ) );
	}

	TYPED_TEST( LockableTest, TimedLockTakesTheLockReleasedDuringTheWait )
	{
		Holder< TypeParam > l_holder( this->m_lock );
		std::thread l_releaser( [&l_holder]()
		{
			std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
			l_holder.Release();
		} );
		EXPECT_TRUE( this->m_lock.TimedLock( 10000 ) );
		// Joining here, before l_holder is destroyed, keeps Release() from running on two threads
		// at once.
		l_releaser.join();
		this->m_lock.Unlock();
	}

	TYPED_TEST( LockableTest, LockExcludesOtherThreads )
	{
		int const l_iThreads = 4;
		int const l_iIncrements = 5000;
		int l_iCounter = 0;
		std::vector< std::thread > l_arrayThreads;

		for ( int t = 0; t < l_iThreads; ++t )
		{
			l_arrayThreads.emplace_back( [this, &l_iCounter]()
			{
				for ( int i = 0; i < l_iIncrements; ++i )
				{
					ScopedLock l_lock( this->m_lock );
					// The separate read and write expose lost updates: two threads both reading 7
					// would both store 8, and the total would fall short of 20000.
					int l_iRead = l_iCounter;
					l_iCounter = l_iRead + 1;
				}
			} );
		}

		for ( auto & l_thread : l_arrayThreads )
		{
			l_thread.join();
		}

		EXPECT_EQ( l_iCounter, l_iThreads * l_iIncrements );
	}

	TYPED_TEST( LockableTest, ScopedLockReleasesWhenLeftByAnException )
	{
		try
		{
			ScopedLock l_lock( this->m_lock );
			EXPECT_FALSE( TryLockElsewhere( this->m_lock ) );
			throw std::runtime_error( "leave" );
		}
		catch ( std::runtime_error const & )
		{
		}

		EXPECT_TRUE( TryLockElsewhere( this->m_lock ) );
	}

	TEST( RecursiveMutex, IsFreedOnlyByItsLastUnlock )
	{
		RecursiveMutex l_lock;
		l_lock.Lock();
		ASSERT_TRUE( l_lock.TryLock() );
		ASSERT_TRUE( l_lock.TimedLock( 0 ) );
		EXPECT_TRUE( l_lock.IsOwnedByCurrentThread() );

		// Three acquisitions are outstanding here, so these two unlocks leave two and then one,
		// and other threads must still be refused.
		for ( int i = 0; i < 2; ++i )
		{
			l_lock.Unlock();
			SCOPED_TRACE( i );
			EXPECT_FALSE( TryLockElsewhere( l_lock ) );
		}

		l_lock.Unlock();
		EXPECT_FALSE( l_lock.IsOwnedByCurrentThread() );
		EXPECT_TRUE( TryLockElsewhere( l_lock ) );
	}

	TEST( RecursiveMutex, AFormerOwnerWaitsLikeAnyOtherThread )
	{
		RecursiveMutex l_lock;
		l_lock.Lock();
		l_lock.Unlock();
		Holder< RecursiveMutex > l_holder( l_lock );
		EXPECT_FALSE( l_lock.IsOwnedByCurrentThread() );
		EXPECT_FALSE( l_lock.TryLock() );
		EXPECT_FALSE( l_lock.TimedLock( 1 ) );
	}

	TEST( ScopedLock, NestsOnARecursiveMutex )
	{
		RecursiveMutex l_lock;
		{
			ScopedLock l_outer( l_lock );
			{
				ScopedLock l_inner( l_lock );
				EXPECT_FALSE( TryLockElsewhere( l_lock ) );
			}
			EXPECT_FALSE( TryLockElsewhere( l_lock ) );
		}
		EXPECT_TRUE( TryLockElsewhere( l_lock ) );
	}
}

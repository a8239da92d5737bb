/*
 * Checks that a singleton base builds its object on first use, once even when many threads ask
 * together, tries again after a failed construction and destroys the object at exit. Each
 * singleton class counts its constructions in its own global counter, which the tests compare
 * around the calls. Counters and objects last for the whole process, so each singleton serves one
 * test only.
 */
#include "trivetutils/AutoSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

using Trivet::Theory::AutoSingleton;
using Trivet::Theory::NonCopyable;

namespace
{
	struct Plain : public NonCopyable
	{
		int m_iValue = 0;
	};

	static_assert( !std::is_copy_constructible_v< Plain > );
	static_assert( !std::is_copy_assignable_v< Plain > );
	static_assert( !std::is_move_constructible_v< Plain > );
	static_assert( std::is_default_constructible_v< Plain > );

	std::atomic< int > g_iSlowBuilds{ 0 };

	//! Slow to build, so that threads making their first call together overlap inside the construction.
	class SlowSingleton : public AutoSingleton< SlowSingleton >
	{
		// The constructor and destructor are private, so the base needs friendship to create and
		// destroy the object.
		friend class AutoSingleton< SlowSingleton >;

	public:
		int m_iBuild;

	private:
		SlowSingleton()
			: m_iBuild( ++g_iSlowBuilds )
		{
			std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
		}
		~SlowSingleton() = default;
	};

	int g_iFlakyAttempts = 0;

	//! Its first construction throws.
	class FlakySingleton : public AutoSingleton< FlakySingleton >
	{
		friend class AutoSingleton< FlakySingleton >;

	public:
		int m_iAttempt;

	private:
		FlakySingleton()
			: m_iAttempt( ++g_iFlakyAttempts )
		{
			// The counter has already gone up when this throws, so the failed attempt stays
			// visible as 1 and the retry gets 2.
			if ( m_iAttempt == 1 )
			{
				throw std::runtime_error( "first attempt fails" );
			}
		}
		~FlakySingleton() = default;
	};

	int g_iLazyBuilds = 0;

	//! Says on the error stream when it is destroyed.
	class LoudSingleton : public AutoSingleton< LoudSingleton >
	{
		friend class AutoSingleton< LoudSingleton >;

	private:
		LoudSingleton() { ++g_iLazyBuilds; }
		~LoudSingleton() { std::fputs( "LoudSingleton destroyed\n", stderr ); }
	};

	static_assert( !std::is_copy_constructible_v< LoudSingleton > );
	static_assert( !std::is_default_constructible_v< LoudSingleton > );
}

TEST( AutoSingleton, ConcurrentFirstCallsBuildOnce )
{
	unsigned int const l_count = 16;
	std::atomic< unsigned int > l_ready{ 0 };
	std::atomic< bool > l_go{ false };
	std::vector< SlowSingleton * > l_results( l_count, nullptr );
	std::vector< std::thread > l_threads;

	for ( unsigned int i = 0; i < l_count; ++i )
	{
		l_threads.emplace_back( [&, i]()
		{
			++l_ready;

			// Threads spin here until all 16 have started, so that their first calls overlap
			// within the 50 ms construction.
			while ( !l_go )
			{
				std::this_thread::yield();
			}

			l_results[i] = &SlowSingleton::GetSingleton();
		} );
	}

	while ( l_ready != l_count )
	{
		std::this_thread::yield();
	}

	EXPECT_EQ( 0, g_iSlowBuilds );
	l_go = true;

	for ( auto & l_thread : l_threads )
	{
		// Each thread writes only its own slot, and the join makes the pointers readable here
		// without a lock.
		l_thread.join();
	}

	EXPECT_EQ( 1, g_iSlowBuilds );

	for ( unsigned int i = 0; i < l_count; ++i )
	{
		SCOPED_TRACE( i );
		EXPECT_EQ( l_results[0], l_results[i] );
	}

	EXPECT_EQ( l_results[0], SlowSingleton::GetSingletonPtr() );
	EXPECT_EQ( 1, SlowSingleton::GetSingleton().m_iBuild );
	EXPECT_EQ( 1, g_iSlowBuilds );
}

TEST( AutoSingleton, ThrowingConstructorIsRetried )
{
	EXPECT_THROW( FlakySingleton::GetSingleton(), std::runtime_error );
	EXPECT_EQ( 1, g_iFlakyAttempts );

	FlakySingleton * l_singleton = FlakySingleton::GetSingletonPtr();
	EXPECT_EQ( 2, g_iFlakyAttempts );
	EXPECT_EQ( 2, l_singleton->m_iAttempt );
	EXPECT_EQ( l_singleton, &FlakySingleton::GetSingleton() );
	EXPECT_EQ( 2, g_iFlakyAttempts );
}

TEST( AutoSingleton, BuiltOnFirstUseAndDestroyedAtExit )
{
	// This style runs the test again in a fresh process, so the child does not inherit objects
	// already built in the parent.
	GTEST_FLAG_SET( death_test_style, "threadsafe" );
	// Exit code 2 means built too early, 3 a wrong count or pointer. std::exit runs static
	// destructors, which is when the expected text must be printed.
	EXPECT_EXIT(
		{
			if ( g_iLazyBuilds != 0 )
			{
				std::exit( 2 );
			}

			LoudSingleton::GetSingleton();

			if ( g_iLazyBuilds != 1 || LoudSingleton::GetSingletonPtr() != &LoudSingleton::GetSingleton() )
			{
				std::exit( 3 );
			}

			std::exit( 0 );
		},
		::testing::ExitedWithCode( 0 ), "LoudSingleton destroyed" );
	// Only the child process built it.
	EXPECT_EQ( 0, g_iLazyBuilds );
}

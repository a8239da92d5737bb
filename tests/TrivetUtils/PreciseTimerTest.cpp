/*
 * Checks that a reading gives the seconds since the previous reading, or since construction for
 * the first one. Sleeps set the lower bounds, and upper limits of a full second leave room for
 * scheduling delays.
 */
#include "trivetutils/PreciseTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using Trivet::Utils::PreciseTimer;

namespace
{
	TEST( PreciseTimer, FirstReadingCountsFromConstruction )
	{
		PreciseTimer l_timer;
		std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
		double l_dElapsed = l_timer.Time();
		EXPECT_GE( l_dElapsed, 0.09 );
		EXPECT_LE( l_dElapsed, 1.0 );
	}

	TEST( PreciseTimer, EachReadingCountsFromThePreviousOne )
	{
		PreciseTimer l_timer;
		std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
		l_timer.Time();
		std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
		double l_dSecond = l_timer.Time();
		EXPECT_GE( l_dSecond, 0.09 );
		EXPECT_LE( l_dSecond, 1.0 );
		// This reading follows the second one at once. A timer that did not restart at each
		// reading would return more than 0.1 here.
		EXPECT_LT( l_timer.Time(), 0.09 );
	}

	// The readings add up to the time the steady clock saw around them: no interval is lost or counted twice.
	TEST( PreciseTimer, ReadingsAddUpToTheWholeInterval )
	{
		auto l_before = std::chrono::steady_clock::now();
		PreciseTimer l_timer;
		double l_dSum = 0.0;

		for ( int i = 0; i < 1000; ++i )
		{
			double l_dElapsed = l_timer.Time();
			ASSERT_GE( l_dElapsed, 0.0 );
			l_dSum += l_dElapsed;

			if ( i % 100 == 0 )
			{
				std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
			}
		}

		double l_dOuter = std::chrono::duration< double >( std::chrono::steady_clock::now() - l_before ).count();
		// The loop sleeps at i = 0, 100, ... 900, so ten sleeps of 1 ms put at least about 0.01 s
		// into the sum.
		EXPECT_GE( l_dSum, 0.009 );
		EXPECT_LE( l_dSum, l_dOuter + 1e-6 );
	}

	TEST( PreciseTimer, TimersOfSeveralThreadsAreIndependent )
	{
		PreciseTimer l_main;
		double l_dWorker = -1.0;
		std::thread l_thread( [&l_dWorker]()
		{
			PreciseTimer l_timer;
			std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
			l_dWorker = l_timer.Time();
		} );
		l_thread.join();
		EXPECT_GE( l_dWorker, 0.09 );
		EXPECT_LE( l_dWorker, 1.0 );
		// The main timer starts before the thread and is read after the join, so its interval
		// encloses the worker's.
		EXPECT_GE( l_main.Time(), l_dWorker );
	}
}

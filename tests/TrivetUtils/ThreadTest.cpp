/*
 * Runs small thread functions through MT::Thread and checks what waiting, asking to end, detaching
 * and deleting do to them. Test and thread share a Job: the thread function blocks at its gate or
 * polls for an end request, and records its progress in atomics that the test reads while the
 * thread may still run. The gate stays shut until Open is called, so a test decides when a thread
 * can finish instead of relying on sleeps. The last test calls ThreadFunctor directly and counts
 * its calls in two globals.
 */
#include "trivetutils/Thread.h"
#include "trivetutils/ThreadFunctor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace MT = Trivet::MultiThreading;
using Trivet::MultiThreading::ThreadFunctor;

namespace
{
	//! What a test thread works on: it waits for the gate, then records that it ran.
	struct Job
	{
		// Guards m_bOpen only; the members below the flag are atomic because tests read them
		// without this lock.
		std::mutex m_mutex;
		std::condition_variable m_condition;
		bool m_bOpen = false;
		std::atomic< int > m_iRuns{ 0 };
		std::atomic< bool > m_bSawEndRequest{ false };
		std::atomic< bool > m_bFinished{ false };

		// Opening is final, as nothing sets m_bOpen back: a thread that reaches the gate later
		// passes at once. The flag changes under the mutex so that a waiter cannot miss the
		// notification between its check and its sleep.
		void Open()
		{
			{
				std::lock_guard< std::mutex > l_lock( m_mutex );
				m_bOpen = true;
			}
			m_condition.notify_all();
		}

		void WaitForGate()
		{
			std::unique_lock< std::mutex > l_lock( m_mutex );
			m_condition.wait( l_lock, [this]() { return m_bOpen; } );
		}

		//! Polls until the flag is set, for at most two seconds.
		static bool Eventually( std::atomic< bool > const & p_bFlag )
		{
			auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 2 );

			while ( !p_bFlag && std::chrono::steady_clock::now() < l_deadline )
			{
				std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
			}

			return p_bFlag;
		}
	};

	unsigned int GatedRun( void * p_pParam )
	{
		Job * l_pJob = static_cast< Job * >( p_pParam );
		l_pJob->WaitForGate();
		// Counted before m_bFinished is set, so whoever sees the flag also sees the run.
		++l_pJob->m_iRuns;
		l_pJob->m_bFinished = true;
		return 0;
	}

	unsigned int RunUntilAskedToEnd( void * p_pParam )
	{
		Job * l_pJob = static_cast< Job * >( p_pParam );
		++l_pJob->m_iRuns;

		while ( !MT::Thread::IsCurrentEndRequested() )
		{
			std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
		}

		l_pJob->m_bSawEndRequest = true;
		// Holds the thread alive after it noticed the request, so a test can tell "asked to end"
		// from "ended".
		l_pJob->WaitForGate();
		l_pJob->m_bFinished = true;
		return 0;
	}

	unsigned int Throwing( void * )
	{
		throw std::runtime_error( "thread function failure" );
	}

	class ThreadFixture : public ::testing::Test
	{
	protected:
		std::shared_ptr< Job > m_pJob = std::make_shared< Job >();
	};

	// Makes the test suite's name "Thread", which is why the tested class is spelled MT::Thread
	// below.
	typedef ThreadFixture Thread;

	TEST_F( Thread, RunsTheFunctionWithItsParameter )
	{
		m_pJob->Open();
		std::unique_ptr< MT::Thread > l_pThread( MT::Thread::Create( GatedRun, m_pJob.get() ) );
		EXPECT_TRUE( l_pThread->Wait( 2000000 ) );
		EXPECT_EQ( m_pJob->m_iRuns.load(), 1 );
		EXPECT_FALSE( l_pThread->IsEndRequested() );
		EXPECT_FALSE( MT::Thread::IsCurrentEndRequested() );
	}

	TEST_F( Thread, WaitReportsARunningThreadUntilItEnds )
	{
		for ( bool l_bDetach : { false, true } )
		{
			SCOPED_TRACE( l_bDetach ? "detached" : "joinable" );
			// Each pass needs its own Job, because the gate of the first one stays open.
			auto l_pJob = std::make_shared< Job >();
			std::unique_ptr< MT::Thread > l_pThread( MT::Thread::Create( GatedRun, l_pJob.get(), true ) );

			if ( l_bDetach )
			{
				l_pThread->Detach();
			}

			// A zero timeout only polls; the thread cannot have ended, since its gate is still
			// shut.
			EXPECT_FALSE( l_pThread->Wait( 0 ) );
			EXPECT_FALSE( l_pThread->Wait( 1000 ) );
			l_pJob->Open();
			EXPECT_TRUE( l_pThread->Wait( 2000000 ) );
			EXPECT_TRUE( l_pThread->Wait( 0 ) );
			EXPECT_EQ( l_pJob->m_iRuns.load(), 1 );
		}
	}

	TEST_F( Thread, WaitCountsMicroseconds )
	{
		std::unique_ptr< MT::Thread > l_pThread( MT::Thread::Create( GatedRun, m_pJob.get() ) );
		auto l_start = std::chrono::steady_clock::now();
		EXPECT_FALSE( l_pThread->Wait( 50000 ) );
		auto l_elapsed = std::chrono::steady_clock::now() - l_start;
		// Both bounds pin the unit: 50000 is 50 ms in microseconds, would be 50 s in milliseconds
		// and only 0.05 ms in nanoseconds. The lower bound leaves 5 ms for timer tolerance.
		EXPECT_GE( l_elapsed, std::chrono::milliseconds( 45 ) );
		EXPECT_LT( l_elapsed, std::chrono::seconds( 2 ) );
		m_pJob->Open();
		EXPECT_TRUE( l_pThread->Wait( 2000000 ) );
	}

	TEST_F( Thread, KillAsksTheThreadToEndAndWaitStillReports )
	{
		std::unique_ptr< MT::Thread > l_pThread( MT::Thread::Create( RunUntilAskedToEnd, m_pJob.get() ) );
		EXPECT_FALSE( l_pThread->Wait( 20000 ) );
		l_pThread->Kill();
		EXPECT_TRUE( l_pThread->IsEndRequested() );
		EXPECT_TRUE( Job::Eventually( m_pJob->m_bSawEndRequest ) );
		EXPECT_FALSE( l_pThread->Wait( 0 ) );
		m_pJob->Open();
		EXPECT_TRUE( l_pThread->Wait( 2000000 ) );
		EXPECT_TRUE( m_pJob->m_bFinished );
	}

	TEST_F( Thread, DestroyingARunningThreadLetsItFinish )
	{
		MT::Thread * l_pThread = MT::Thread::Create( RunUntilAskedToEnd, m_pJob.get() );
		delete l_pThread;
		// No Kill is called here, so the thread can only leave its loop if the deletion itself
		// made the end request.
		EXPECT_TRUE( Job::Eventually( m_pJob->m_bSawEndRequest ) );
		EXPECT_FALSE( m_pJob->m_bFinished );
		m_pJob->Open();
		EXPECT_TRUE( Job::Eventually( m_pJob->m_bFinished ) );
		// Give the detached thread time to leave its function before the test ends.
		std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
	}

	TEST_F( Thread, DestroyingAFinishedThreadJoinsIt )
	{
		m_pJob->Open();

		for ( bool l_bDetach : { false, true } )
		{
			SCOPED_TRACE( l_bDetach ? "detached" : "joinable" );
			// Cleared before the thread starts, or the second pass would see the flag of the
			// first.
			m_pJob->m_bFinished = false;
			MT::Thread * l_pThread = MT::Thread::Create( GatedRun, m_pJob.get() );

			if ( l_bDetach )
			{
				l_pThread->Detach();
			}

			EXPECT_TRUE( Job::Eventually( m_pJob->m_bFinished ) );
			delete l_pThread;
		}
	}

	TEST_F( Thread, AnExceptionEndsOnlyTheThread )
	{
		std::unique_ptr< MT::Thread > l_pThread( MT::Thread::Create( Throwing, nullptr ) );
		// An exception that leaves the top function of a C++ thread terminates the process, so
		// this passes only if it is caught on the way.
		EXPECT_TRUE( l_pThread->Wait( 2000000 ) );
	}

	int g_iVoidCalls = 0;
	int g_iUIntCalls = 0;

	void CountVoid( void * p_pParam )
	{
		g_iVoidCalls += *static_cast< int * >( p_pParam );
	}

	unsigned int CountUInt( void * p_pParam )
	{
		g_iUIntCalls += *static_cast< int * >( p_pParam );
		return 1;
	}

	TEST( ThreadFunctor, CallsItsOneFunctionWithTheParameter )
	{
		int l_iStep = 3;
		ThreadFunctor( CountVoid, &l_iStep )();
		EXPECT_EQ( g_iVoidCalls, 3 );
		EXPECT_EQ( g_iUIntCalls, 0 );
		ThreadFunctor( CountUInt, &l_iStep )();
		EXPECT_EQ( g_iVoidCalls, 3 );
		EXPECT_EQ( g_iUIntCalls, 3 );
		// The cast picks one function type, as a bare nullptr would fit either. With no function
		// to call the counts stay at 3 + 3 = 6.
		ThreadFunctor( ThreadFunctor::VoidFunction( nullptr ), &l_iStep )();
		EXPECT_EQ( g_iVoidCalls + g_iUIntCalls, 6 );
	}
}

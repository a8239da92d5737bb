/*
 * Runs a plain function on its own std::thread and lets the owner wait for it, ask it to end or
 * let it go. The owner and the running lambda share one State, so the flags stay valid after the
 * Thread object is destroyed. Ending is cooperative: Kill raises a flag that the function has to
 * poll through IsCurrentEndRequested.
 */
#include "trivetutils/Thread.h"
#include "trivetutils/ThreadFunctor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>

namespace Trivet
{
	namespace MultiThreading
	{
		//! Shared by the Thread and its running function, which may outlive it once detached.
		struct Thread::State
		{
			std::mutex m_mutex;
			std::condition_variable m_condition;
			bool m_bEnded = false;
			std::atomic< bool > m_bEndRequested{ false };
		};

		namespace
		{
			thread_local std::atomic< bool > const * s_pCurrentEndRequested = nullptr;
		}

		Thread * Thread::Create( ThreadFunction p_pfnFunction, void * p_pParam, bool p_bDetachable )
		{
			std::unique_ptr< Thread > l_pReturn( new Thread( p_bDetachable ) );
			std::shared_ptr< State > l_pState = l_pReturn->m_pState;
			ThreadFunctor l_functor( p_pfnFunction, p_pParam );

			l_pReturn->m_pThread = std::make_unique< std::thread >( [l_pState, l_functor]()
			{
				// The lambda's own shared_ptr keeps this flag alive for as long as the pointer is
				// set.
				s_pCurrentEndRequested = &l_pState->m_bEndRequested;

				// An exception leaving a std::thread function would call std::terminate; caught
				// here, the end is still signalled below.
				try
				{
					l_functor();
				}
				catch ( std::exception const & p_exc )
				{
					std::fprintf( stderr, "Thread: the thread function ended with an exception: %s\n", p_exc.what() );
				}
				catch ( ... )
				{
					std::fprintf( stderr, "Thread: the thread function ended with an unknown exception\n" );
				}

				s_pCurrentEndRequested = nullptr;
				{
					// Set under the mutex so that Wait cannot miss the notification between
					// testing m_bEnded and going to sleep.
					std::lock_guard< std::mutex > l_lock( l_pState->m_mutex );
					l_pState->m_bEnded = true;
				}
				l_pState->m_condition.notify_all();
			} );

			return l_pReturn.release();
		}

		Thread::Thread( bool p_bDetachable )
			: m_bDetachable( p_bDetachable )
			, m_pState( std::make_shared< State >() )
		{
		}

		Thread::~Thread()
		{
			Kill();
		}

		void Thread::Detach()
		{
			if ( m_pThread && m_bDetachable && m_pThread->joinable() )
			{
				m_pThread->detach();
			}

			m_bDetachable = false;
		}

		bool Thread::Wait( unsigned int p_uiMicroseconds )
		{
			bool l_bReturn = true;

			if ( m_pThread )
			{
				std::unique_lock< std::mutex > l_lock( m_pState->m_mutex );
				// The predicate covers a function that ended before the call as well as spurious
				// wake-ups; false means the time ran out.
				l_bReturn = m_pState->m_condition.wait_for( l_lock, std::chrono::microseconds( p_uiMicroseconds ), [this]()
				{
					return m_pState->m_bEnded;
				} );
				l_lock.unlock();

				// The function has returned: joining only waits for the thread's last instructions.
				if ( l_bReturn && m_pThread->joinable() )
				{
					m_pThread->join();
				}
			}

			return l_bReturn;
		}

		void Thread::Kill()
		{
			m_pState->m_bEndRequested = true;

			if ( m_pThread && m_pThread->joinable() )
			{
				bool l_bEnded;
				{
					std::lock_guard< std::mutex > l_lock( m_pState->m_mutex );
					l_bEnded = m_pState->m_bEnded;
				}

				if ( l_bEnded )
				{
					m_pThread->join();
				}
				else
				{
					// Destroying a joinable std::thread terminates the program, so a function
					// still running is detached rather than waited for.
					m_pThread->detach();
				}
			}
		}

		bool Thread::IsEndRequested()const
		{
			return m_pState->m_bEndRequested;
		}

		bool Thread::IsCurrentEndRequested()
		{
			return s_pCurrentEndRequested && s_pCurrentEndRequested->load();
		}
	}
}

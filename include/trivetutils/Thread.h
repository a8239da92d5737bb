#pragma once

#include <memory>
#include <thread>

namespace Trivet
{
	namespace MultiThreading
	{
		//! A thread running one function with one parameter; it starts in Create.
		/*!
		No thread is ever forced to stop: Kill asks it to end (the function reads IsEndRequested)
		and lets it run out detached. The thread's end is recorded in a state the Thread shares with
		the running function, so Wait reports correctly after Detach or Kill as well.
		Destroying a Thread calls Kill and never terminates the process.
		*/
		class Thread
		{
		public:
			typedef unsigned int ( * ThreadFunction )( void * );

		private:
			struct State;

		public:
			//! Starts a thread running p_pfnFunction( p_pParam ); the caller owns the returned Thread.
			static Thread * Create( ThreadFunction p_pfnFunction, void * p_pParam, bool p_bDetachable = true );
			~Thread();
			Thread( Thread const & ) = delete;
			Thread & operator=( Thread const & ) = delete;

			//! When the thread is running and detachable, lets it run on its own; it is no longer detachable.
			void Detach();
			//! Waits at most p_uiMicroseconds for the function to return; true when it has (or never started).
			bool Wait( unsigned int p_uiMicroseconds );
			//! Asks the thread to end and lets it go; it is joined when it has already ended.
			void Kill();

			//! Whether Kill was called on this thread.
			bool IsEndRequested()const;
			//! Whether Kill was called on the Thread the calling code runs in (false outside any Thread).
			static bool IsCurrentEndRequested();

		private:
			explicit Thread( bool p_bDetachable );

		private:
			std::unique_ptr< std::thread > m_pThread;
			bool m_bDetachable;
			std::shared_ptr< State > m_pState;
		};
	}
}

#pragma once

#include "Trivet3D/main/FrameEvent.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/RecursiveMutex.h"

#include <memory>
#include <vector>

namespace Trivet3D
{
	typedef std::shared_ptr< FrameEvent > FrameEventPtr;

	//! Three queues of frame events (pre-render, queue-render, post-render), each fired at its point of a frame.
	/*!
	Posting and firing take the listener's recursive lock, so events may be posted from any thread; an event
	posted while its queue fires on another thread lands in the emptied queue for the next firing.
	*/
	class FrameListener : public MemoryTraced< FrameListener >
	{
	public:
		FrameListener();
		~FrameListener();
		FrameListener( FrameListener const & ) = delete;
		FrameListener & operator=( FrameListener const & ) = delete;

		//! Appends the event to the queue of its own type; an empty pointer or another type is dropped.
		void PostEvent( FrameEventPtr const & p_pEvent );
		//! Runs the queue of that type in posting order, stopping at the first event that fails, then empties
		//! the whole queue. Events posted to that queue while it runs, on the same thread, run in this pass.
		//! Returns false when an event failed or the type is not 0, 1 or 2; an empty queue gives true.
		//! An event that posts a new event of its own type every time it runs keeps the firing going forever.
		bool FireEvents( FrameEvent::eTYPE p_eType );

	private:
		std::vector< FrameEventPtr > * _queue( int p_iType );

	private:
		std::vector< FrameEventPtr > m_arrayPreEvents;
		std::vector< FrameEventPtr > m_arrayQueueEvents;
		std::vector< FrameEventPtr > m_arrayPostEvents;
		Trivet::MultiThreading::RecursiveMutex m_mutex;
	};

	typedef std::shared_ptr< FrameListener > FrameListenerPtr;
}

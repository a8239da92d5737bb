#include "Trivet3D/main/FrameListener.h"

#include "trivetutils/ScopedLock.h"

namespace Trivet3D
{
	FrameListener::FrameListener()
	{
	}

	FrameListener::~FrameListener()
	{
	}

	void FrameListener::PostEvent( FrameEventPtr const & p_pEvent )
	{
		if ( !p_pEvent )
		{
			return;
		}

		Trivet::MultiThreading::ScopedLock l_lock( m_mutex );

		if ( std::vector< FrameEventPtr > * l_pQueue = _queue( p_pEvent->GetType() ) )
		{
			l_pQueue->push_back( p_pEvent );
		}
	}

	bool FrameListener::FireEvents( FrameEvent::eTYPE p_eType )
	{
		Trivet::MultiThreading::ScopedLock l_lock( m_mutex );
		std::vector< FrameEventPtr > * l_pQueue = _queue( p_eType );

		if ( !l_pQueue )
		{
			return false;
		}

		bool l_bResult = true;

		// The length is read at each step: an event may post to this very queue while it runs.
		for ( size_t i = 0; i < l_pQueue->size() && l_bResult; ++i )
		{
			FrameEventPtr const l_pEvent = ( *l_pQueue )[i];
			l_bResult = l_pEvent->Apply();
		}

		// The events are released once the queue is empty, so one that posts from its destructor is kept.
		std::vector< FrameEventPtr > l_arrayDone;
		l_arrayDone.swap( *l_pQueue );
		return l_bResult;
	}

	std::vector< FrameEventPtr > * FrameListener::_queue( int p_iType )
	{
		switch ( p_iType )
		{
		case FrameEvent::ePreRender:
			return &m_arrayPreEvents;

		case FrameEvent::eQueueRender:
			return &m_arrayQueueEvents;

		case FrameEvent::ePostRender:
			return &m_arrayPostEvents;

		default:
			return nullptr;
		}
	}
}

/*
 * Implements the base part of an event, where copying and assignment carry over the type that
 * picks its queue.
 */
#include "Trivet3D/main/FrameEvent.h"

namespace Trivet3D
{
	FrameEvent::FrameEvent( eTYPE p_eType )
		: m_eType( p_eType )
	{
	}

	FrameEvent::FrameEvent( FrameEvent const & p_other )
		: MemoryTraced< FrameEvent >( p_other )
		, m_eType( p_other.m_eType )
	{
	}

	FrameEvent & FrameEvent::operator=( FrameEvent const & p_other )
	{
		m_eType = p_other.m_eType;
		return *this;
	}

	FrameEvent::~FrameEvent()
	{
	}
}

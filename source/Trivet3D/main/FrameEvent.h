#pragma once

#include "trivetutils/MemoryTraced.h"

namespace Trivet3D
{
	//! A one-shot piece of work for the render thread, run once at a definite point of a frame.
	/*!
	Posted to a FrameListener, which queues it by its type and runs it when that queue is fired.
	*/
	class FrameEvent : public MemoryTraced< FrameEvent >
	{
	public:
		// A fixed underlying type keeps any int value, checked where it is used.
		typedef enum : int
		{
			//! Before the windows render.
			ePreRender = 0,
			//! After the scene has been drawn.
			eQueueRender = 1,
			//! After the windows rendered.
			ePostRender = 2,
		} eTYPE;

	public:
		explicit FrameEvent( eTYPE p_eType );
		FrameEvent( FrameEvent const & p_other );
		FrameEvent & operator=( FrameEvent const & p_other );
		virtual ~FrameEvent();

		//! The event's work; true when it succeeded.
		virtual bool Apply() = 0;

		eTYPE GetType()const { return m_eType; }

	protected:
		eTYPE m_eType;
	};
}

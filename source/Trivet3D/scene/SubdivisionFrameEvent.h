#pragma once

#include "Trivet3D/main/FrameEvent.h"

#include <functional>
#include <memory>

namespace Trivet3D
{
	class Submesh;

	//! The render-thread half of a threaded subdivision: rebuilds the submesh's buffers, its normals and
	//! its renderer once the worker has handed the lists back. Posted to the queue-render queue.
	/*!
	It holds a weak reference: when the submesh has gone by the time the event runs, it does nothing
	(and succeeds, so the rest of the queue runs). After the rebuild it calls its applied function, if
	any, which tells the submesh's owner that the submesh may be drawn again.
	*/
	class SubdivisionFrameEvent : public FrameEvent
	{
	public:
		explicit SubdivisionFrameEvent( std::weak_ptr< Submesh > const & p_pSubmesh, std::function< void() > const & p_applied = std::function< void() >() );
		SubdivisionFrameEvent( SubdivisionFrameEvent const & p_other );
		SubdivisionFrameEvent & operator=( SubdivisionFrameEvent const & p_other );
		~SubdivisionFrameEvent()override;

		//! GenerateBuffers, ComputeNormals, the renderer's Initialise, then the applied function; true.
		bool Apply()override;

		//! The submesh, or an empty pointer once it has gone.
		std::shared_ptr< Submesh > GetSubmesh()const { return m_pSubmesh.lock(); }

	private:
		std::weak_ptr< Submesh > m_pSubmesh;
		std::function< void() > m_applied;
	};
}

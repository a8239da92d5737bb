#pragma once

#include "Trivet3D/main/FrameEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Trivet3D
{
	template< typename T, uint32_t N > class IdPoint;
	class SmoothingGroup;
	class Submesh;

	//! The render-thread half of a threaded subdivision: rebuilds the submesh's buffers, its normals and
	//! its renderer once the worker has handed the lists back. Posted to the queue-render queue.
	/*!
	It holds a weak reference: when the submesh has gone by the time the event runs, it does nothing
	(and succeeds, so the rest of the queue runs). After the rebuild it calls its applied function, if
	any, which tells the submesh's owner that the submesh may be drawn again.
	Given the worker's lists, it first gives them to the submesh (after unlinking the old vertices and
	renewing the renderer's buffers) and ends the submesh's dividing state, also when it is destroyed
	without having run.
	*/
	class SubdivisionFrameEvent : public FrameEvent
	{
	public:
		typedef std::vector< std::shared_ptr< IdPoint< float, 3 > > > IdPointPtrArray;
		typedef std::vector< std::shared_ptr< SmoothingGroup > > SmoothingGroupPtrArray;

	public:
		explicit SubdivisionFrameEvent( std::weak_ptr< Submesh > const & p_pSubmesh, std::function< void() > const & p_applied = std::function< void() >() );
		SubdivisionFrameEvent( std::weak_ptr< Submesh > const & p_pSubmesh, std::function< void() > const & p_applied, IdPointPtrArray const & p_points, SmoothingGroupPtrArray const & p_groups );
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
		IdPointPtrArray m_points;
		SmoothingGroupPtrArray m_groups;
		//! The lists are to be given to the submesh, which is dividing until then.
		bool m_bHandBack;
	};
}

/*
 * Finishes a threaded subdivision when the queue applies the event. Apply locks the submesh, gives
 * it the worker's lists if it was built with them, rebuilds buffers, normals and renderer in that
 * order, and then reports back. The hand-back flag links Apply and the destructor, so the dividing
 * state is ended once, by whichever comes first.
 */
#include "Trivet3D/scene/SubdivisionFrameEvent.h"

#include "Trivet3D/render_system/SubmeshRenderer.h"
#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Submesh.h"

namespace Trivet3D
{
	SubdivisionFrameEvent::SubdivisionFrameEvent( std::weak_ptr< Submesh > const & p_pSubmesh, std::function< void() > const & p_applied )
		: FrameEvent( eQueueRender )
		, m_pSubmesh( p_pSubmesh )
		, m_applied( p_applied )
		, m_bHandBack( false )
	{
	}

	SubdivisionFrameEvent::SubdivisionFrameEvent( std::weak_ptr< Submesh > const & p_pSubmesh, std::function< void() > const & p_applied, IdPointPtrArray const & p_points, SmoothingGroupPtrArray const & p_groups )
		: FrameEvent( eQueueRender )
		, m_pSubmesh( p_pSubmesh )
		, m_applied( p_applied )
		, m_points( p_points )
		, m_groups( p_groups )
		, m_bHandBack( true )
	{
	}

	// A copy gives nothing back: only the original ends the submesh's dividing state.
	SubdivisionFrameEvent::SubdivisionFrameEvent( SubdivisionFrameEvent const & p_other )
		: FrameEvent( p_other )
		, m_pSubmesh( p_other.m_pSubmesh )
		, m_applied( p_other.m_applied )
		, m_bHandBack( false )
	{
	}

	SubdivisionFrameEvent & SubdivisionFrameEvent::operator=( SubdivisionFrameEvent const & p_other )
	{
		FrameEvent::operator=( p_other );
		m_pSubmesh = p_other.m_pSubmesh;
		m_applied = p_other.m_applied;
		return *this;
	}

	SubdivisionFrameEvent::~SubdivisionFrameEvent()
	{
		// Dropped unapplied (the queue was emptied): the submesh keeps its lists and may be divided again.
		if ( m_bHandBack )
		{
			if ( std::shared_ptr< Submesh > l_pSubmesh = m_pSubmesh.lock() )
			{
				l_pSubmesh->_setDividing( false );
			}
		}
	}

	bool SubdivisionFrameEvent::Apply()
	{
		if ( std::shared_ptr< Submesh > l_pSubmesh = m_pSubmesh.lock() )
		{
			if ( m_bHandBack )
			{
				l_pSubmesh->_takeDividedLists( m_points, m_groups );
				m_points.clear();
				m_groups.clear();
			}

			// The buffers come first because generating them ties the corners to the new storage;
			// the normals computed next are then written to those corners.
			l_pSubmesh->GenerateBuffers();
			l_pSubmesh->ComputeNormals();

			if ( std::shared_ptr< SubmeshRenderer > l_pRenderer = l_pSubmesh->GetRenderer() )
			{
				l_pRenderer->Initialise();
			}

			if ( m_bHandBack )
			{
				// Cleared so that the destructor doesn't end the dividing state again, perhaps
				// that of a newer run.
				m_bHandBack = false;
				l_pSubmesh->_setDividing( false );
			}

			// Called after the dividing state has ended, so the function may start another
			// subdivision without being refused.
			if ( m_applied )
			{
				m_applied();
			}
		}

		return true;
	}
}

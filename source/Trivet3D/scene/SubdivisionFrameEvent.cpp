#include "Trivet3D/scene/SubdivisionFrameEvent.h"

#include "Trivet3D/render_system/SubmeshRenderer.h"
#include "Trivet3D/scene/Submesh.h"

namespace Trivet3D
{
	SubdivisionFrameEvent::SubdivisionFrameEvent( std::weak_ptr< Submesh > const & p_pSubmesh, std::function< void() > const & p_applied )
		: FrameEvent( eQueueRender )
		, m_pSubmesh( p_pSubmesh )
		, m_applied( p_applied )
	{
	}

	SubdivisionFrameEvent::SubdivisionFrameEvent( SubdivisionFrameEvent const & p_other )
		: FrameEvent( p_other )
		, m_pSubmesh( p_other.m_pSubmesh )
		, m_applied( p_other.m_applied )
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
	}

	bool SubdivisionFrameEvent::Apply()
	{
		if ( std::shared_ptr< Submesh > l_pSubmesh = m_pSubmesh.lock() )
		{
			l_pSubmesh->GenerateBuffers();
			l_pSubmesh->ComputeNormals();

			if ( std::shared_ptr< SubmeshRenderer > l_pRenderer = l_pSubmesh->GetRenderer() )
			{
				l_pRenderer->Initialise();
			}

			if ( m_applied )
			{
				m_applied();
			}
		}

		return true;
	}
}

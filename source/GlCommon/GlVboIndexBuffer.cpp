#include "GlCommon/GlVboIndexBuffer.h"

#include "GlCommon/GlEnum.h"

#include "Trivet3D/render_system/BufferManager.h"

#include <GL/glew.h>

namespace Trivet3D
{
	GlVboIndexBuffer::GlVboIndexBuffer()
		: m_storage( GL_ELEMENT_ARRAY_BUFFER )
	{
	}

	GlVboIndexBuffer::~GlVboIndexBuffer()
	{
		// A registered buffer has been handed back (its pairing forgotten) before it can be destroyed, or
		// is being destroyed by the manager itself at exit: no call back into the manager.
		m_bAssigned = false;
		Buffer3D< unsigned int >::Cleanup();
		_deleteBuffer();
	}

	void GlVboIndexBuffer::Cleanup()
	{
		Buffer3D< unsigned int >::Cleanup();
		_deleteBuffer();
	}

	void GlVboIndexBuffer::Initialise( eBUFFER_MODE p_eMode )
	{
		_deleteBuffer();
		m_bAssigned = m_storage.Generate( m_buffer, std::size_t( m_uiFilled ) * sizeof( unsigned int ), GlEnum::GetBufferUsage( p_eMode ) );

		if ( m_bAssigned )
		{
			BufferManager::AssignBuffer( this, m_storage.GetName() );
		}
	}

	void * GlVboIndexBuffer::Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )
	{
		return m_storage.Lock( p_uiOffset, p_uiCount, p_uiFlags, "GlVboIndexBuffer" );
	}

	void GlVboIndexBuffer::Unlock()
	{
		m_storage.Unlock();
	}

	void GlVboIndexBuffer::Activate()
	{
		if ( m_bAssigned )
		{
			m_storage.Bind();
		}
	}

	void GlVboIndexBuffer::Deactivate()
	{
	}

	void GlVboIndexBuffer::CleanupBuffer()
	{
		_deleteBuffer();
	}

	void GlVboIndexBuffer::_deleteBuffer()
	{
		if ( m_bAssigned )
		{
			BufferManager::UnassignBuffer( this, m_storage.GetName() );
		}

		m_storage.Delete();
		m_bAssigned = false;
	}
}

/*
 * Manages the life of a submesh's vertex and index buffers and starts their drawing. _createVbo
 * fills the pointers from the render system, Draw passes control to the back-end's _drawBuffers,
 * and Cleanup gives the buffers to BufferManager.
 */
#include "Trivet3D/render_system/SubmeshRenderer.h"

#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/render_system/VertexBuffer.h"
#include "Trivet3D/scene/Vertex.h"

namespace Trivet3D
{
	SubmeshRenderer::SubmeshRenderer( SceneManager * p_pSceneManager )
		: Renderer< Submesh, SubmeshRenderer >( p_pSceneManager )
		, m_eDrawType( ePRIMITIVE_TYPE( -1 ) )
	{
	}

	SubmeshRenderer::SubmeshRenderer( SubmeshRenderer const & p_other ) = default;

	SubmeshRenderer & SubmeshRenderer::operator=( SubmeshRenderer const & p_other ) = default;

	SubmeshRenderer::~SubmeshRenderer()
	{
		SubmeshRenderer::Cleanup();
	}

	void SubmeshRenderer::Cleanup()
	{
		// A buffer the manager does not hold (already handed back, or never registered) is refused there.
		if ( m_vertex )
		{
			BufferManager::DeleteBuffer( m_vertex );
		}

		for ( std::shared_ptr< IndexBuffer > const & l_pBuffer : m_indices )
		{
			if ( l_pBuffer )
			{
				BufferManager::DeleteBuffer( l_pBuffer );
			}
		}
	}

	void SubmeshRenderer::Draw( ePRIMITIVE_TYPE p_eDisplayMode, Pass const & p_pass )
	{
		if ( p_eDisplayMode != m_eDrawType )
		{
			m_eDrawType = p_eDisplayMode;
		}

		// The back-end receives only the pass, so the type has to be stored before this call.
		_drawBuffers( p_pass );
	}

	void SubmeshRenderer::SetVertex( std::shared_ptr< VertexBuffer > const & p_pBuffer )
	{
		// Setting the same buffer again must not hand it back, since it stays in use.
		if ( m_vertex && m_vertex != p_pBuffer )
		{
			BufferManager::DeleteBuffer( m_vertex );
		}

		m_vertex = p_pBuffer;
	}

	std::shared_ptr< IndexBuffer > SubmeshRenderer::GetIndices( ePRIMITIVE_TYPE p_eType )const
	{
		std::shared_ptr< IndexBuffer > l_pReturn;

		// The type is the array index: 6 reaches the last slot, 7 gives an empty pointer.
		if ( int( p_eType ) >= 0 && std::size_t( p_eType ) < m_indices.size() )
		{
			l_pReturn = m_indices[std::size_t( p_eType )];
		}

		return l_pReturn;
	}

	// Overwrites the pointers without handing old buffers back, so Cleanup has to run first on a
	// renderer that has some.
	void SubmeshRenderer::_createVbo()
	{
		m_vertex = RenderSystem::CreateVertexBuffer( Vertex::VertexDeclarationElements, 4 );

		for ( std::shared_ptr< IndexBuffer > & l_pBuffer : m_indices )
		{
			l_pBuffer = RenderSystem::CreateIndexBuffer();
		}
	}
}

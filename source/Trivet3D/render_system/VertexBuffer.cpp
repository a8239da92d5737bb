/*
 * Packs vertex records one after another into a float buffer and makes each record view its slot
 * there. AddElement and AddElementLeavingHome check the record against the declaration's stride,
 * link it at m_uiFilled, then advance that position. Since linked records point into the storage,
 * m_uiLinkedElements guards it against growing, and replacing or cleaning the storage sets the
 * count back to 0.
 */
#include "Trivet3D/render_system/VertexBuffer.h"

#include "Trivet3D/render_system/BufferElement.h"

namespace Trivet3D
{
	VertexBuffer::VertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )
		: Buffer3D< float >()
		, m_declaration( p_pElements, p_uiCount )
		, m_uiLinkedElements( 0 )
	{
	}

	VertexBuffer::VertexBuffer( VertexBuffer const & p_other )
		: Buffer3D< float >( p_other )
		, m_declaration( p_other.m_declaration )
		, m_uiLinkedElements( 0 )
	{
	}

	VertexBuffer & VertexBuffer::operator=( VertexBuffer const & p_other )
	{
		if ( this != &p_other )
		{
			Buffer3D< float >::operator=( p_other );
			m_declaration = p_other.m_declaration;
		}

		return *this;
	}

	VertexBuffer::~VertexBuffer()
	{
	}

	void VertexBuffer::Cleanup()
	{
		Buffer3D< float >::Cleanup();
		m_uiLinkedElements = 0;
	}

	void VertexBuffer::InitialiseBuffer( Trivet::Resources::Buffer< float > const & p_other )
	{
		Buffer3D< float >::InitialiseBuffer( p_other );
		m_uiLinkedElements = 0;
	}

	void VertexBuffer::InitialiseBuffer( uint32_t p_uiSize, uint32_t p_uiFilled )
	{
		Buffer3D< float >::InitialiseBuffer( p_uiSize, p_uiFilled );
		m_uiLinkedElements = 0;
	}

	void VertexBuffer::Activate()
	{
	}

	void VertexBuffer::Deactivate()
	{
	}

	bool VertexBuffer::AddElement( BufferElement & p_element, bool p_bIncrease )
	{
		uint32_t l_uiBytes = p_element.GetSize();

		if ( !l_uiBytes || l_uiBytes % sizeof( float ) || l_uiBytes != m_declaration.GetStride() )
		{
			return false;
		}

		uint32_t l_uiCount = l_uiBytes / uint32_t( sizeof( float ) );

		// Sizes count floats, not bytes: a 32-byte stride is 8 floats, so with size 20 and 16
		// filled only 4 remain and the record needs growth.
		if ( l_uiCount > m_uiSize - m_uiFilled )
		{
			if ( !p_bIncrease || m_uiLinkedElements || !IncreaseSize( l_uiCount, true ) )
			{
				return false;
			}
		}

		p_element.LinkCoords( m_buffer + m_uiFilled );
		m_uiFilled += l_uiCount;
		++m_uiLinkedElements;
		return true;
	}

	// Never grows the buffer, so room must be there beforehand; p_bLeftHome is cleared first so
	// that a refused record also reports false.
	bool VertexBuffer::AddElementLeavingHome( BufferElement & p_element, bool & p_bLeftHome )
	{
		p_bLeftHome = false;
		uint32_t l_uiBytes = p_element.GetSize();

		if ( !l_uiBytes || l_uiBytes % sizeof( float ) || l_uiBytes != m_declaration.GetStride() || l_uiBytes / uint32_t( sizeof( float ) ) > m_uiSize - m_uiFilled )
		{
			return false;
		}

		p_bLeftHome = p_element.LinkLeavingHome( m_buffer + m_uiFilled );
		m_uiFilled += l_uiBytes / uint32_t( sizeof( float ) );
		++m_uiLinkedElements;
		return true;
	}
}

/*
 * Turns the indices held in memory into a Direct3D 9 index buffer and registers it with the buffer
 * manager. Initialise drops the earlier device buffer first, so it can run again after the indices
 * change. The assigned flag is set only once the buffer is filled; it decides whether Activate
 * binds the buffer and whether cleanup calls the manager.
 */
#include "D3d9Backend/Dx9IndexBuffer.h"

#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9Enum.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/render_system/BufferManager.h"

#include <cstring>

namespace Trivet3D
{
	Dx9IndexBuffer::Dx9IndexBuffer()
		: m_pBuffer( nullptr )
	{
	}

	Dx9IndexBuffer::~Dx9IndexBuffer()
	{
		// Handed back before destruction, or destroyed by the manager itself at exit: no call into it.
		m_bAssigned = false;
		Buffer3D< unsigned int >::Cleanup();
		_cleanupBuffer();
	}

	void Dx9IndexBuffer::Cleanup()
	{
		Buffer3D< unsigned int >::Cleanup();
		_cleanupBuffer();
	}

	void Dx9IndexBuffer::Initialise( eBUFFER_MODE )
	{
		_cleanupBuffer();
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		uint32_t l_uiCount = m_uiFilled;
		// The byte size is checked in 64 bits: 0x40000000 indices would need 0x100000000 bytes,
		// which wraps to 0 in 32 bits.
		if ( !l_pDevice || l_uiCount == 0 || !m_buffer || uint64_t( l_uiCount ) * 4 > 0xFFFFFFFFull )
		{
			return;
		}
		// A D3DPOOL_DEFAULT buffer must be released before the device can be reset.
		if ( FAILED( l_pDevice->CreateIndexBuffer( l_uiCount * 4, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &m_pBuffer, nullptr ) ) || !m_pBuffer )
		{
			m_pBuffer = nullptr;
			Logger::LogError( "Dx9IndexBuffer :: Initialise - CreateIndexBuffer failed for %u indices", l_uiCount );
			return;
		}
		if ( !_fill( m_pBuffer, m_buffer, l_uiCount, "Dx9IndexBuffer" ) )
		{
			// The assigned flag is still false here, so this only releases the buffer.
			_cleanupBuffer();
			return;
		}
		m_bAssigned = true;
		BufferManager::AssignBuffer( this, m_uiNumber );
	}

	void * Dx9IndexBuffer::Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )
	{
		return _lock( m_pBuffer, p_uiOffset, p_uiCount, p_uiFlags );
	}

	void Dx9IndexBuffer::Unlock()
	{
		_unlock( m_pBuffer );
	}

	void Dx9IndexBuffer::Activate()
	{
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		if ( m_bAssigned && l_pDevice )
		{
			l_pDevice->SetIndices( m_pBuffer );
		}
	}

	void Dx9IndexBuffer::Deactivate()
	{
	}

	void Dx9IndexBuffer::_cleanupBuffer()
	{
		if ( m_bAssigned )
		{
			BufferManager::UnassignBuffer( this, m_uiNumber );
		}
		if ( m_pBuffer )
		{
			m_pBuffer->Release();
			m_pBuffer = nullptr;
		}
		m_bAssigned = false;
	}
}

/*
 * Turns a float array and its layout into a Direct3D 9 vertex buffer with a matching vertex
 * declaration. Initialise first drops what an earlier call made, builds the declaration through
 * MakeElements, then creates and fills the buffer; only when all of that worked is m_bAssigned set
 * and the buffer registered with BufferManager. Activate depends on that flag, and _cleanupBuffer
 * undoes the whole, after a failure as well as at the end of the object's life.
 */
#include "D3d9Backend/Dx9VertexBuffer.h"

#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9Enum.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/render_system/BufferManager.h"

#include <cstring>

namespace Trivet3D
{
	namespace
	{
		// Layout types other than one to four floats become D3DCOLOR, four bytes packed in one
		// DWORD.
		BYTE DeclType( eELEMENT_TYPE p_eType )
		{
			switch ( p_eType )
			{
			case eType1Float:
				return D3DDECLTYPE_FLOAT1;
			case eType2Floats:
				return D3DDECLTYPE_FLOAT2;
			case eType3Floats:
				return D3DDECLTYPE_FLOAT3;
			case eType4Floats:
				return D3DDECLTYPE_FLOAT4;
			default:
				return D3DDECLTYPE_D3DCOLOR;
			}
		}
	}

	Dx9VertexBuffer::Dx9VertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )
		: VertexBuffer( p_pElements, p_uiCount )
		, m_pBuffer( nullptr )
		, m_pDeclaration( nullptr )
	{
	}

	Dx9VertexBuffer::~Dx9VertexBuffer()
	{
		// Clearing the flag first makes _cleanupBuffer skip BufferManager::UnassignBuffer and only
		// release the device objects.
		m_bAssigned = false;
		Buffer3D< float >::Cleanup();
		_cleanupBuffer();
	}

	std::vector< D3DVERTEXELEMENT9 > Dx9VertexBuffer::MakeElements( BufferDeclaration const & p_declaration )
	{
		std::vector< D3DVERTEXELEMENT9 > l_elements;
		for ( BufferElementDeclaration const & l_element : p_declaration )
		{
			BYTE l_usage = D3DDECLUSAGE_POSITION;
			BYTE l_index = 0;
			switch ( l_element.m_eUsage )
			{
			case eUsageNormal:
				l_usage = D3DDECLUSAGE_NORMAL;
				break;
			case eUsageTangent:
				l_usage = D3DDECLUSAGE_TANGENT;
				break;
			case eUsageDiffuse:
				l_usage = D3DDECLUSAGE_COLOR;
				break;
			case eUsageTexCoords0:
			case eUsageTexCoords1:
			case eUsageTexCoords2:
			case eUsageTexCoords3:
				l_usage = D3DDECLUSAGE_TEXCOORD;
				// Relies on the four texture coordinate usages being consecutive: eUsageTexCoords2
				// gives index 2.
				l_index = BYTE( l_element.m_eUsage - eUsageTexCoords0 );
				break;
			default:
				break;
			}
			l_elements.push_back( D3DVERTEXELEMENT9{ WORD( l_element.m_uiStream ), WORD( l_element.m_uiOffset ), DeclType( l_element.m_eDataType ), D3DDECLMETHOD_DEFAULT, l_usage, l_index } );
		}
		// CreateVertexDeclaration walks the array until it meets this marker, so it has to come
		// last.
		l_elements.push_back( D3DVERTEXELEMENT9 D3DDECL_END() );
		return l_elements;
	}

	void Dx9VertexBuffer::Cleanup()
	{
		VertexBuffer::Cleanup();
		_cleanupBuffer();
	}

	void Dx9VertexBuffer::Initialise( eBUFFER_MODE )
	{
		_cleanupBuffer();
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		uint32_t l_uiCount = m_uiFilled;
		// m_uiFilled counts floats of four bytes each; the 64-bit product makes sure l_uiCount * 4
		// below cannot wrap.
		if ( !l_pDevice || l_uiCount == 0 || !m_buffer || uint64_t( l_uiCount ) * 4 > 0xFFFFFFFFull )
		{
			return;
		}
		std::vector< D3DVERTEXELEMENT9 > l_elements = MakeElements( m_declaration );
		if ( FAILED( l_pDevice->CreateVertexDeclaration( l_elements.data(), &m_pDeclaration ) ) || !m_pDeclaration )
		{
			m_pDeclaration = nullptr;
			Logger::LogError( "Dx9VertexBuffer :: Initialise - CreateVertexDeclaration failed" );
			return;
		}
		if ( FAILED( l_pDevice->CreateVertexBuffer( l_uiCount * 4, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &m_pBuffer, nullptr ) ) || !m_pBuffer )
		{
			m_pBuffer = nullptr;
			Logger::LogError( "Dx9VertexBuffer :: Initialise - CreateVertexBuffer failed for %u floats", l_uiCount );
			// The declaration already exists at this point and has to be released too.
			_cleanupBuffer();
			return;
		}
		if ( !_fill( m_pBuffer, m_buffer, l_uiCount, "Dx9VertexBuffer" ) )
		{
			_cleanupBuffer();
			return;
		}
		m_bAssigned = true;
		BufferManager::AssignBuffer( this, m_uiNumber );
	}

	void * Dx9VertexBuffer::Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )
	{
		return _lock( m_pBuffer, p_uiOffset, p_uiCount, p_uiFlags );
	}

	void Dx9VertexBuffer::Unlock()
	{
		_unlock( m_pBuffer );
	}

	void Dx9VertexBuffer::Activate()
	{
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		// The declaration is set only once the stream is accepted, so a refused stream leaves the
		// previous declaration in place.
		if ( m_bAssigned && l_pDevice && SUCCEEDED( l_pDevice->SetStreamSource( 0, m_pBuffer, 0, m_declaration.GetStride() ) ) )
		{
			l_pDevice->SetVertexDeclaration( m_pDeclaration );
		}
	}

	void Dx9VertexBuffer::Deactivate()
	{
	}

	void Dx9VertexBuffer::_cleanupBuffer()
	{
		// A failed Initialise arrives here with the flag false, since it is set last, and has
		// nothing to unassign.
		if ( m_bAssigned )
		{
			BufferManager::UnassignBuffer( this, m_uiNumber );
		}
		if ( m_pBuffer )
		{
			m_pBuffer->Release();
			m_pBuffer = nullptr;
		}
		if ( m_pDeclaration )
		{
			m_pDeclaration->Release();
			m_pDeclaration = nullptr;
		}
		m_bAssigned = false;
	}
}

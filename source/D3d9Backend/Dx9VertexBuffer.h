#pragma once

#include "D3d9Backend/Dx9BufferObjectBase.h"

#include "Trivet3D/render_system/VertexBuffer.h"

#include "D3d9Layer/D3d9.h"

#include <vector>

namespace Trivet3D
{
	//! A submesh's vertices in a device vertex buffer, with a vertex declaration built from the layout; the
	//! stream's stride is the layout's.
	class Dx9VertexBuffer : public VertexBuffer, public Dx9BufferObjectBase
	{
	public:
		Dx9VertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount );
		~Dx9VertexBuffer()override;

		void Cleanup()override;
		//! Creates the declaration and the buffer and fills it; a failure is logged and leaves it unassigned.
		void Initialise( eBUFFER_MODE p_eMode )override;
		void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )override;
		void Unlock()override;
		void Activate()override;
		void Deactivate()override;

		//! The declaration's elements for a layout, end marker included.
		static std::vector< D3DVERTEXELEMENT9 > MakeElements( BufferDeclaration const & p_declaration );
		IDirect3DVertexBuffer9 * GetDeviceBuffer()const { return m_pBuffer; }

	private:
		void _cleanupBuffer();

	private:
		IDirect3DVertexBuffer9 * m_pBuffer;
		IDirect3DVertexDeclaration9 * m_pDeclaration;
	};
}

#pragma once

#include "D3d9Backend/Dx9BufferObjectBase.h"

#include "Trivet3D/render_system/IndexBuffer.h"

#include "D3d9Layer/D3d9.h"

namespace Trivet3D
{
	//! A submesh's 32-bit indices in a device index buffer.
	class Dx9IndexBuffer : public IndexBuffer, public Dx9BufferObjectBase
	{
	public:
		Dx9IndexBuffer();
		~Dx9IndexBuffer()override;

		void Cleanup()override;
		//! Creates and fills the device buffer; an empty buffer, or a failed creation (logged), stays unassigned.
		void Initialise( eBUFFER_MODE p_eMode )override;
		void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )override;
		void Unlock()override;
		void Activate()override;
		void Deactivate()override;
		IDirect3DIndexBuffer9 * GetDeviceBuffer()const { return m_pBuffer; }

	private:
		void _cleanupBuffer();

	private:
		IDirect3DIndexBuffer9 * m_pBuffer;
	};
}

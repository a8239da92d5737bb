#pragma once

#include "Trivet3D/render_system/VertexBuffer.h"

namespace Trivet3D
{
	//! The engine's vertex buffer as seen by the OpenGL layer; its data is emptied on destruction.
	class GlVertexBuffer : public VertexBuffer
	{
	public:
		GlVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )
			: VertexBuffer( p_pElements, p_uiCount )
		{
		}

		~GlVertexBuffer()override
		{
			Trivet::Resources::Buffer< float >::Cleanup();
		}
	};
}

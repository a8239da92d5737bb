#pragma once

#include "GlCommon/GlVboVertexBuffer.h"

namespace Trivet3D
{
	//! The vertex buffer of the OpenGL 3 back-end: it feeds named attributes only, never client arrays:
	//! "vertex", "normal", "tangent", "texture" with the components of their element type, and "colour"
	//! (a packed colour is read as GL_BGRA bytes).
	class Gl3VboVertexBuffer : public GlVboVertexBuffer
	{
	public:
		Gl3VboVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount );
		~Gl3VboVertexBuffer()override;

		//! Binds the buffer and enables every attribute whose location is known.
		void Activate()override;
		void Deactivate()override;
	};
}

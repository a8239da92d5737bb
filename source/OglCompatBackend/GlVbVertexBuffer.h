#pragma once

#include "GlCommon/GlVertexBuffer.h"

namespace Trivet3D
{
	//! A vertex buffer kept in client memory, fed to the fixed-function client arrays straight from the
	//! engine's own array (nothing is copied per frame).
	/*!
	Activate unbinds any array buffer object first, so the addresses are read as addresses. The tangent
	element is fed only where the driver has the tangent array; colours are packed ARGB (bytes B, G, R, A)
	and go as GL_BGRA. Texture coordinates 1 to 3 need multitexturing; without it only unit 0 is fed.
	*/
	class GlVbVertexBuffer : public GlVertexBuffer
	{
	public:
		GlVbVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount );
		~GlVbVertexBuffer()override;

		//! The engine's array itself; the arguments are not used.
		void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )override;
		void Unlock()override;
		void Activate()override;
		//! Disables every client array, texture coordinates of units 0 to 3 included.
		void Deactivate()override;

		//! The driver lists the tangent array's extension and has its entry point.
		static bool HasTangentArray();
	};
}

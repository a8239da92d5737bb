#pragma once

namespace Trivet3D
{
	//! Common root of the OpenGL layer's vertex-data holders (the vertex buffer object and the attributes).
	class GlBufferBase
	{
	public:
		GlBufferBase() = default;
		GlBufferBase( GlBufferBase const & ) = default;
		GlBufferBase & operator=( GlBufferBase const & ) = default;
		virtual ~GlBufferBase() = default;
	};
}

#pragma once

#include "Trivet3D/render_system/IndexBuffer.h"

namespace Trivet3D
{
	//! The engine's index buffer as seen by the OpenGL layer.
	class GlIndexBuffer : public IndexBuffer
	{
	public:
		GlIndexBuffer() = default;
		~GlIndexBuffer()override = default;
	};
}

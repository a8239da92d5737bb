#pragma once

#include "Trivet3D/render_system/Buffer3D.h"

namespace Trivet3D
{
	//! The indices of a submesh's primitives, on the GPU.
	class IndexBuffer : public Buffer3D< unsigned int >
	{
	public:
		IndexBuffer() = default;
		IndexBuffer( IndexBuffer const & p_other ) = default;
		IndexBuffer & operator=( IndexBuffer const & p_other ) = default;
		~IndexBuffer()override = default;

		void Activate()override
		{
		}

		void Deactivate()override
		{
		}
	};
}

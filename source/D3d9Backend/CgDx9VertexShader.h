#pragma once

#include "D3d9Backend/CgDx9ShaderObject.h"

namespace Trivet3D
{
	//! The vertex stage of a Cg program on Direct3D 9.
	class CgDx9VertexShader : public CgDx9ShaderObject
	{
	public:
		CgDx9VertexShader()
			: CgDx9ShaderObject( eVertexShader )
		{
		}
	};
}

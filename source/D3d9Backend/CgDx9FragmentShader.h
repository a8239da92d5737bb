#pragma once

#include "D3d9Backend/CgDx9ShaderObject.h"

namespace Trivet3D
{
	//! The fragment stage of a Cg program on Direct3D 9.
	class CgDx9FragmentShader : public CgDx9ShaderObject
	{
	public:
		CgDx9FragmentShader()
			: CgDx9ShaderObject( eFragmentShader )
		{
		}
	};
}

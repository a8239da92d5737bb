#pragma once

#include "D3d9Backend/CgDx9ShaderObject.h"

namespace Trivet3D
{
	//! The geometry stage of a Cg program on Direct3D 9, which never compiles: the device has no geometry shaders.
	class CgDx9GeometryShader : public CgDx9ShaderObject
	{
	public:
		CgDx9GeometryShader()
			: CgDx9ShaderObject( eGeometryShader )
		{
		}
	};
}

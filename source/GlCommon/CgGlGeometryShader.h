#pragma once

#include "GlCommon/CgGlShaderObject.h"

namespace Trivet3D
{
	//! The geometry stage of a Cg program on OpenGL.
	class CgGlGeometryShader : public CgGlShaderObject
	{
	public:
		CgGlGeometryShader()
			: CgGlShaderObject( eGeometryShader )
		{
		}
	};
}

#pragma once

#include "GlCommon/CgGlShaderObject.h"

namespace Trivet3D
{
	//! The vertex stage of a Cg program on OpenGL.
	class CgGlVertexShader : public CgGlShaderObject
	{
	public:
		CgGlVertexShader()
			: CgGlShaderObject( eVertexShader )
		{
		}
	};
}

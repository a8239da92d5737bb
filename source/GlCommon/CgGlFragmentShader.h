#pragma once

#include "GlCommon/CgGlShaderObject.h"

namespace Trivet3D
{
	//! The fragment stage of a Cg program on OpenGL.
	class CgGlFragmentShader : public CgGlShaderObject
	{
	public:
		CgGlFragmentShader()
			: CgGlShaderObject( eFragmentShader )
		{
		}
	};
}

#pragma once

#include "GlCommon/GlShaderObject.h"

namespace Trivet3D
{
	//! The fragment stage of a GLSL program.
	class GlFragmentShader : public GlShaderObject
	{
	public:
		GlFragmentShader();
		~GlFragmentShader()override;

	protected:
		uint32_t _getGlShaderType()const override;
	};
}

#pragma once

#include "GlCommon/GlShaderObject.h"

namespace Trivet3D
{
	//! The vertex stage of a GLSL program.
	class GlVertexShader : public GlShaderObject
	{
	public:
		GlVertexShader();
		~GlVertexShader()override;

	protected:
		uint32_t _getGlShaderType()const override;
	};
}

#pragma once

#include "GlCommon/GlShaderObject.h"

namespace Trivet3D
{
	//! The geometry stage of a GLSL program.
	class GlGeometryShader : public GlShaderObject
	{
	public:
		GlGeometryShader();
		~GlGeometryShader()override;

	protected:
		uint32_t _getGlShaderType()const override;
	protected:
		//! Only when the render system reports geometry shaders.
		bool _isAvailable()const override;
	};
}

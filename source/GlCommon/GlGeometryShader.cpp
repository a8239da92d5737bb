/*
 * Gives the shared shader object code its geometry stage, and answers availability from the render
 * system, asked again at each call.
 */
#include "GlCommon/GlGeometryShader.h"

#include "Trivet3D/render_system/RenderSystem.h"

#include <GL/glew.h>

namespace Trivet3D
{
	GlGeometryShader::GlGeometryShader()
		: GlShaderObject( eGeometryShader )
	{
	}

	GlGeometryShader::~GlGeometryShader()
	{
	}

	uint32_t GlGeometryShader::_getGlShaderType()const
	{
		return GL_GEOMETRY_SHADER;
	}

	bool GlGeometryShader::_isAvailable()const
	{
		return RenderSystem::HasGeometryShader();
	}
}

/*
 * Configures GlShaderObject for the vertex stage, giving it the engine's stage value and the
 * matching GL shader type.
 */
#include "GlCommon/GlVertexShader.h"

#include "Trivet3D/render_system/RenderSystem.h"

#include <GL/glew.h>

namespace Trivet3D
{
	GlVertexShader::GlVertexShader()
		: GlShaderObject( eVertexShader )
	{
	}

	GlVertexShader::~GlVertexShader()
	{
	}

	uint32_t GlVertexShader::_getGlShaderType()const
	{
		return GL_VERTEX_SHADER;
	}
}

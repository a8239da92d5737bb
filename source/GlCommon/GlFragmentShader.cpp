/*
 * Gives the shared shader object code its fragment stage: the engine's stage value and the
 * matching OpenGL shader type.
 */
#include "GlCommon/GlFragmentShader.h"

#include "Trivet3D/render_system/RenderSystem.h"

#include <GL/glew.h>

namespace Trivet3D
{
	GlFragmentShader::GlFragmentShader()
		: GlShaderObject( eFragmentShader )
	{
	}

	GlFragmentShader::~GlFragmentShader()
	{
	}

	uint32_t GlFragmentShader::_getGlShaderType()const
	{
		return GL_FRAGMENT_SHADER;
	}
}

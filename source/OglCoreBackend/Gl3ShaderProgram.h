#pragma once

#include "GlCommon/GlBuiltinShaderProgram.h"

namespace Trivet3D
{
	//! The GLSL program of the OpenGL 3 back-end: the built-in light and material uniforms, the lights
	//! taken from OglCoreBackend's light table whenever they changed.
	class Gl3ShaderProgram : public GlBuiltinShaderProgram
	{
	public:
		Gl3ShaderProgram();
		Gl3ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		~Gl3ShaderProgram()override;

	protected:
		GlLightTable const * _getLightTable()const override;
	};
}

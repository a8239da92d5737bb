#pragma once

#include "GlCommon/GlBuiltinShaderProgram.h"

namespace Trivet3D
{
	//! The GLSL program of the OpenGL 2 back-end: the built-in light and material uniforms, the lights
	//! taken from OglCompatBackend's light table whenever they changed.
	class Gl2ShaderProgram : public GlBuiltinShaderProgram
	{
	public:
		Gl2ShaderProgram();
		Gl2ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		~Gl2ShaderProgram()override;

	protected:
		GlLightTable const * _getLightTable()const override;
	};
}

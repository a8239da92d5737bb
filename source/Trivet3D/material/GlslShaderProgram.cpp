/*
 * Binds the shared program template to GLSL stages and leaves building and clean-up to it.
 */
#include "Trivet3D/material/GlslShaderProgram.h"

using namespace Trivet;

namespace Trivet3D
{
	GlslShaderProgram::GlslShaderProgram()
		: ShaderProgram< GlslShaderObject >( eGlslShader )
	{
	}

	GlslShaderProgram::GlslShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
		: ShaderProgram< GlslShaderObject >( eGlslShader, p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
	{
	}

	GlslShaderProgram::~GlslShaderProgram()
	{
	}

	void GlslShaderProgram::Initialise()
	{
		_initialiseOnce();
	}

	void GlslShaderProgram::Cleanup()
	{
		// The qualified name calls the base version; a plain Cleanup() would call this method
		// without end.
		ShaderProgram< GlslShaderObject >::Cleanup();
	}
}

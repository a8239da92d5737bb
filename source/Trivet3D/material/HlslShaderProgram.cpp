/*
 * Binds the shared program template to HLSL stages and leaves building and clean-up to it.
 */
#include "Trivet3D/material/HlslShaderProgram.h"

using namespace Trivet;

namespace Trivet3D
{
	HlslShaderProgram::HlslShaderProgram()
		: ShaderProgram< HlslShaderObject >( eHlslShader )
	{
	}

	HlslShaderProgram::HlslShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
		: ShaderProgram< HlslShaderObject >( eHlslShader, p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
	{
	}

	HlslShaderProgram::~HlslShaderProgram()
	{
	}

	void HlslShaderProgram::Initialise()
	{
		_initialiseOnce();
	}

	void HlslShaderProgram::Cleanup()
	{
		// The qualified name calls the base version; a plain Cleanup() would call this method
		// without end.
		ShaderProgram< HlslShaderObject >::Cleanup();
	}
}

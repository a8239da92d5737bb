/*
 * Sets up a Cg program with or without stage files and forwards its life cycle to ShaderProgram.
 * The context starts null and is neither created nor destroyed here, which leaves both to the
 * derived back-end.
 */
#include "Trivet3D/material/CgShaderProgram.h"

using namespace Trivet;

namespace Trivet3D
{
	CgShaderProgram::CgShaderProgram()
		: ShaderProgram< CgShaderObject >( eCgShader )
		, m_cgContext( nullptr )
	{
	}

	CgShaderProgram::CgShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
		: ShaderProgram< CgShaderObject >( eCgShader, p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
		, m_cgContext( nullptr )
	{
	}

	CgShaderProgram::~CgShaderProgram()
	{
	}

	void CgShaderProgram::Initialise()
	{
		_initialiseOnce();
	}

	void CgShaderProgram::Cleanup()
	{
		ShaderProgram< CgShaderObject >::Cleanup();
	}
}

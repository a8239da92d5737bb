#include "D3d9Backend/CgDx9ShaderProgram.h"

namespace Trivet3D
{
	CgDx9ShaderProgram::CgDx9ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
		: CgShaderProgram( p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
	{
	}

	CgDx9ShaderProgram::~CgDx9ShaderProgram()
	{
	}

	bool CgDx9ShaderProgram::Link()
	{
		m_bLinked = false;
		m_bError = true;
		return false;
	}

	void CgDx9ShaderProgram::Begin()
	{
	}

	void CgDx9ShaderProgram::ApplyAllVariables()
	{
	}

	void CgDx9ShaderProgram::End()
	{
	}

	void CgDx9ShaderProgram::SetAmbientLight( float const * )
	{
	}
}

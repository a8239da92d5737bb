#include "D3d9Backend/CgDx9ShaderObject.h"

#include "Trivet3D/main/Logger.h"

namespace Trivet3D
{
	CgDx9ShaderObject::CgDx9ShaderObject( eSHADER_PROGRAM_TYPE p_eType )
		: CgShaderObject( p_eType )
	{
	}

	CgDx9ShaderObject::~CgDx9ShaderObject()
	{
	}

	bool CgDx9ShaderObject::Compile()
	{
		Logger::LogError( "CgDx9ShaderObject :: Compile - Cg on Direct3D 9 is not available" );
		m_bError = true;
		return false;
	}

	bool CgDx9ShaderObject::CreateProgram()
	{
		return true;
	}

	void CgDx9ShaderObject::DestroyProgram()
	{
	}

	void CgDx9ShaderObject::Bind()
	{
	}

	void CgDx9ShaderObject::Unbind()
	{
	}
}

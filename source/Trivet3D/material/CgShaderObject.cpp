#include "Trivet3D/material/CgShaderObject.h"

#include "Trivet3D/material/CgFrameVariable.h"

namespace Trivet3D
{
	CgShaderObject::CgShaderObject( eSHADER_PROGRAM_TYPE p_eType )
		: ShaderObject< CgShaderObject >( p_eType )
		, m_cgProfile( CG_PROFILE_UNKNOWN )
		, m_cgProgram( nullptr )
	{
	}

	CgShaderObject::~CgShaderObject()
	{
	}

	bool CgShaderObject::Compile()
	{
		for ( FrameVariablePtrStrMap::value_type const & l_pair : m_mapFrameVariables )
		{
			// Only Cg variables know a program; another variable on a Cg stage is left alone.
			if ( CgFrameVariable * l_pVariable = dynamic_cast< CgFrameVariable * >( l_pair.second.get() ) )
			{
				l_pVariable->SetProgram( m_cgProgram );
			}
		}

		return true;
	}
}

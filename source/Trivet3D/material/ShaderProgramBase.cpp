/*
 * Holds a program's build flags and default persistence calls, which touch no file: they succeed,
 * except Read, which fails.
 */
#include "Trivet3D/material/ShaderProgramBase.h"

using namespace Trivet::Utils;

namespace Trivet3D
{
	ShaderProgramBase::ShaderProgramBase( eSHADER_TYPE p_eType )
		: m_bLinked( false )
		, m_bError( false )
		, m_bUsesGeometryShader( false )
		, m_eType( p_eType )
		, m_bEnabled( true )
	{
	}

	ShaderProgramBase::~ShaderProgramBase()
	{
	}

	bool ShaderProgramBase::Write( File & )const
	{
		return true;
	}

	bool ShaderProgramBase::Read( File & )
	{
		return false;
	}

	bool ShaderProgramBase::Save( File & )const
	{
		return true;
	}

	bool ShaderProgramBase::Load( File & )
	{
		return true;
	}

	void ShaderProgramBase::ResetBuildState()
	{
		// Only the flags change; API objects stay until the next Cleanup.
		m_bLinked = false;
		m_bError = false;
	}
}

#include "D3d9Backend/CgDx9FrameVariableBase.h"

#include "D3d9Backend/CgDx9ShaderProgram.h"

#include "CgRuntime/Cg.h"

#include <algorithm>

namespace Trivet3D
{
	CgDx9FrameVariableBase::CgDx9FrameVariableBase( CgDx9ShaderProgram const * p_pOwner )
		: m_pOwner( p_pOwner )
		, m_bResolved( false )
		, m_bEnabled( true )
		, m_bPending( true )
	{
	}

	CgDx9FrameVariableBase::~CgDx9FrameVariableBase()
	{
	}

	std::vector< CGparameter > const & CgDx9FrameVariableBase::GetParameters( char const * p_szName, CGprogram p_ownProgram )
	{
		m_arrayParameters.clear();
		std::vector< CGprogram > l_arrayPrograms;

		if ( p_ownProgram )
		{
			l_arrayPrograms.push_back( p_ownProgram );
		}

		if ( m_pOwner )
		{
			for ( int i = eVertexShader; i < eNbShaderTypes; ++i )
			{
				std::shared_ptr< CgShaderObject > l_pStage = m_pOwner->GetProgram( eSHADER_PROGRAM_TYPE( i ) );
				CGprogram l_program = l_pStage ? l_pStage->GetProgram() : nullptr;

				if ( l_program && std::find( l_arrayPrograms.begin(), l_arrayPrograms.end(), l_program ) == l_arrayPrograms.end() )
				{
					l_arrayPrograms.push_back( l_program );
				}
			}
		}

		for ( CGprogram l_program : l_arrayPrograms )
		{
			if ( CGparameter l_parameter = cgGetNamedParameter( l_program, p_szName ) )
			{
				m_arrayParameters.push_back( l_parameter );
			}
		}

		m_bResolved = true;
		return m_arrayParameters;
	}

	void CgDx9FrameVariableBase::Reset()
	{
		m_arrayParameters.clear();
		m_bResolved = false;
		m_bEnabled = true;
		m_bPending = true;
	}
}

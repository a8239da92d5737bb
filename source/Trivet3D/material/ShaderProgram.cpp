#include "Trivet3D/material/ShaderProgram.h"

#include "Trivet3D/material/CgShaderObject.h"
#include "Trivet3D/material/GlslShaderObject.h"
#include "Trivet3D/material/HlslShaderObject.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "trivetutils/Path.h"

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	template< class T >
	ShaderProgram< T >::ShaderProgram( eSHADER_TYPE p_eType )
		: ShaderProgramBase( p_eType )
	{
	}

	template< class T >
	ShaderProgram< T >::ShaderProgram( eSHADER_TYPE p_eType, String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
		: ShaderProgramBase( p_eType )
	{
		m_pShaders[eVertexShader] = RenderSystem::CreateVertexShader< T >();
		m_pShaders[eFragmentShader] = RenderSystem::CreateFragmentShader< T >();

		if ( RenderSystem::HasGeometryShader() )
		{
			m_pShaders[eGeometryShader] = RenderSystem::CreateGeometryShader< T >();
		}

		for ( ObjectPtr const & l_pObject : m_pShaders )
		{
			if ( l_pObject )
			{
				l_pObject->SetParent( this );
			}
		}

		_setProgramFile( p_strVertexFile, eVertexShader );
		_setProgramFile( p_strFragmentFile, eFragmentShader );

		if ( RenderSystem::HasGeometryShader() )
		{
			_setProgramFile( p_strGeometryFile, eGeometryShader );
		}
	}

	template< class T >
	ShaderProgram< T >::~ShaderProgram()
	{
		for ( ObjectPtr const & l_pObject : m_pShaders )
		{
			if ( l_pObject && l_pObject->GetParent() == this )
			{
				l_pObject->SetParent( nullptr );
			}
		}
	}

	template< class T >
	void ShaderProgram< T >::Initialise()
	{
		ObjectPtr const & l_pGeometry = m_pShaders[eGeometryShader];
		m_bUsesGeometryShader = l_pGeometry && !l_pGeometry->GetSource().empty();
		bool l_bCompiled = true;

		for ( int i = eVertexShader; i < eNbShaderTypes && l_bCompiled; ++i )
		{
			ObjectPtr l_pObject = m_pShaders[i];

			if ( l_pObject && !l_pObject->GetSource().empty() )
			{
				l_pObject->CreateProgram();

				if ( !l_pObject->Compile() )
				{
					Logger::LogError( "ShaderProgram :: LoadfromMemory - ***COMPILER ERROR" );
					// Latched: the program is not built again before a stage gets a new source.
					m_bError = true;
					Cleanup();
					l_bCompiled = false;
				}
			}
		}

		if ( l_bCompiled )
		{
			if ( !Link() )
			{
				Logger::LogError( "ShaderProgram :: LoadfromMemory - **LINKER ERROR" );
				m_bError = true;
				Cleanup();
			}
			else
			{
				m_bLinked = true;
				Logger::LogMessage( "ShaderProgram :: LoadfromMemory - ***Program Linked successfully" );
			}
		}
	}

	template< class T >
	void ShaderProgram< T >::Cleanup()
	{
		for ( ObjectPtr const & l_pObject : m_pShaders )
		{
			if ( l_pObject )
			{
				l_pObject->DestroyProgram();
			}
		}

		m_mapFrameVariables.clear();
	}

	template< class T >
	void ShaderProgram< T >::_initialiseOnce()
	{
		if ( !m_bLinked && !m_bError )
		{
			Cleanup();
			ShaderProgram< T >::Initialise();
		}
	}

	template< class T >
	void ShaderProgram< T >::AddFrameVariable( FrameVariablePtr const & p_pVariable, eSHADER_PROGRAM_TYPE p_eType )
	{
		ObjectPtr l_pObject;

		if ( p_eType >= eVertexShader && p_eType < eNbShaderTypes )
		{
			l_pObject = m_pShaders[p_eType];
		}

		AddFrameVariable( p_pVariable, l_pObject );
	}

	template< class T >
	void ShaderProgram< T >::AddFrameVariable( FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )
	{
		if ( p_pVariable )
		{
			m_mapFrameVariables.insert( std::make_pair( p_pVariable->GetName(), p_pVariable ) );
		}

		if ( p_pObject )
		{
			p_pObject->AddFrameVariable( p_pVariable );
		}
	}

	template< class T >
	bool ShaderProgram< T >::SetVertexFile( String const & p_strFile )
	{
		return _setProgramFile( p_strFile, eVertexShader );
	}

	template< class T >
	bool ShaderProgram< T >::SetFragmentFile( String const & p_strFile )
	{
		return _setProgramFile( p_strFile, eFragmentShader );
	}

	template< class T >
	bool ShaderProgram< T >::SetGeometryFile( String const & p_strFile )
	{
		bool l_bReturn = false;

		if ( RenderSystem::HasGeometryShader() )
		{
			l_bReturn = _setProgramFile( p_strFile, eGeometryShader );
		}

		return l_bReturn;
	}

	template< class T >
	void ShaderProgram< T >::SetVertexText( String const & p_strText )
	{
		_setProgramText( p_strText, eVertexShader );
	}

	template< class T >
	void ShaderProgram< T >::SetFragmentText( String const & p_strText )
	{
		_setProgramText( p_strText, eFragmentShader );
	}

	template< class T >
	void ShaderProgram< T >::SetGeometryText( String const & p_strText )
	{
		if ( RenderSystem::HasGeometryShader() )
		{
			_setProgramText( p_strText, eGeometryShader );
		}
	}

	template< class T >
	typename ShaderProgram< T >::ObjectPtr ShaderProgram< T >::GetProgram( eSHADER_PROGRAM_TYPE p_eType )const
	{
		ObjectPtr l_pReturn;

		if ( p_eType >= eVertexShader && p_eType < eNbShaderTypes )
		{
			l_pReturn = m_pShaders[p_eType];
		}

		return l_pReturn;
	}

	template< class T >
	bool ShaderProgram< T >::_setProgramFile( String const & p_strFile, eSHADER_PROGRAM_TYPE p_eType )
	{
		bool l_bReturn = false;

		if ( ObjectPtr l_pObject = m_pShaders[p_eType] )
		{
			l_bReturn = l_pObject->SetFile( Path( p_strFile ) );
			ResetBuildState();
		}

		return l_bReturn;
	}

	template< class T >
	void ShaderProgram< T >::_setProgramText( String const & p_strText, eSHADER_PROGRAM_TYPE p_eType )
	{
		if ( ObjectPtr l_pObject = m_pShaders[p_eType] )
		{
			l_pObject->SetFile( Path() );
			l_pObject->SetSource( p_strText );
			ResetBuildState();
		}
	}

	template class ShaderProgram< GlslShaderObject >;
	template class ShaderProgram< HlslShaderObject >;
	template class ShaderProgram< CgShaderObject >;
}

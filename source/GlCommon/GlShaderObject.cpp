/*
 * Carries one GLSL stage from source text to an OpenGL shader object attached to a program.
 * CreateProgram must come before Compile, and AttachTo accepts a stage only once it has compiled.
 * The error flag set by a failed compilation blocks later steps, while DestroyProgram works from
 * any state.
 */
#include "GlCommon/GlShaderObject.h"

#include "GlCommon/GlShaderProgram.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include <GL/glew.h>

#include <vector>

using namespace Trivet;

namespace Trivet3D
{
	GlShaderObject::GlShaderObject( eSHADER_PROGRAM_TYPE p_eType )
		: GlslShaderObject( p_eType )
		, m_uiShaderName( 0 )
		, m_pProgram( nullptr )
	{
	}

	GlShaderObject::~GlShaderObject()
	{
		DestroyProgram();
	}

	bool GlShaderObject::CreateProgram()
	{
		if ( RenderSystem::UseShaders() && _isAvailable() && glCreateShader )
		{
			// A name the driver no longer knows as a shader is replaced; a live one is kept.
			// glCreateShader returns 0 on failure, which makes the result false.
			if ( m_uiShaderName == 0 || !glIsShader( m_uiShaderName ) )
			{
				m_uiShaderName = glCreateShader( _getGlShaderType() );
			}
		}

		return m_uiShaderName != 0;
	}

	bool GlShaderObject::Compile()
	{
		if ( !RenderSystem::UseShaders() || m_bError || m_strSource.empty() )
		{
			return false;
		}

		m_bCompiled = false;
		GLint l_iStatus = 0;

		// Without a shader object the status stays 0, so compiling before CreateProgram puts the
		// stage in error.
		if ( m_uiShaderName != 0 )
		{
			char const * l_szSource = m_strSource.c_str();
			GLint l_iLength = GLint( m_strSource.size() );
			glShaderSource( m_uiShaderName, 1, &l_szSource, &l_iLength );
			glCompileShader( m_uiShaderName );
			glGetShaderiv( m_uiShaderName, GL_COMPILE_STATUS, &l_iStatus );
		}

		if ( l_iStatus != 0 )
		{
			m_bCompiled = true;
		}
		else
		{
			m_bError = true;
		}

		RetrieveCompilerLog( m_strCompilerLog );

		if ( !m_strCompilerLog.empty() )
		{
			Logger::LogMessage( m_strCompilerLog );
		}

		return m_bCompiled;
	}

	void GlShaderObject::RetrieveCompilerLog( String & p_strLog )
	{
		GLint l_iLength = 0;

		if ( m_uiShaderName != 0 )
		{
			glGetShaderiv( m_uiShaderName, GL_INFO_LOG_LENGTH, &l_iLength );
		}

		if ( l_iLength > 0 )
		{
			// The reported length includes the terminating zero; the extra zeroed byte keeps the
			// text terminated whatever the driver writes.
			std::vector< char > l_buffer( std::size_t( l_iLength ) + 1, 0 );
			glGetShaderInfoLog( m_uiShaderName, l_iLength, nullptr, l_buffer.data() );
			p_strLog = String( l_buffer.data() );
		}

		if ( !p_strLog.empty() )
		{
			p_strLog.erase( p_strLog.size() - 1 );
		}
	}

	void GlShaderObject::AttachTo( GlShaderProgram * p_pProgram )
	{
		Detach();

		if ( p_pProgram && m_bCompiled && !m_bError )
		{
			m_pProgram = p_pProgram;
			glAttachShader( m_pProgram->GetProgramObject(), m_uiShaderName );
		}
	}

	void GlShaderObject::Detach()
	{
		if ( m_bCompiled && m_pProgram && !m_bError )
		{
			if ( glDetachShader )
			{
				glDetachShader( m_pProgram->GetProgramObject(), m_uiShaderName );
			}
			else
			{
				Logger::LogMessage( "GlShaderObject :: Detach - glDetachShader - Exception" );
			}

			m_pProgram = nullptr;
		}
	}

	void GlShaderObject::DestroyProgram()
	{
		// Must precede the clearing of m_bCompiled below, because Detach does nothing for a stage
		// that is not compiled.
		Detach();
		// A program that went away while a failed stage was attached to it: nothing to detach from.
		m_pProgram = nullptr;

		if ( m_uiShaderName != 0 && glDeleteShader )
		{
			glDeleteShader( m_uiShaderName );
		}

		m_uiShaderName = 0;
		m_bCompiled = false;
	}

	bool GlShaderObject::_isAvailable()const
	{
		return true;
	}
}

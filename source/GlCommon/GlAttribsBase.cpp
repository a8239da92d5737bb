/*
 * Resolves a named vertex attribute to a location in a linked program, then points that location
 * at data in the bound array buffer. SetShader supplies the program, Initialise looks the name up
 * and stores the location, and Activate and Deactivate work from that stored location alone. The
 * vertex buffer has to be bound before Activate, because the offset is passed as a byte position
 * inside it.
 */
#include "GlCommon/GlAttribsBase.h"

#include "GlCommon/CgGlShaderProgram.h"
#include "GlCommon/GlShaderProgram.h"

#include "Trivet3D/render_system/RenderSystem.h"

#include <GL/glew.h>

namespace Trivet3D
{
	GlAttribsBase::GlAttribsBase( Trivet::String const & p_strName, uint32_t p_uiGlType, int p_iComponents )
		: m_uiGlType( p_uiGlType )
		, m_strName( p_strName )
		, m_iLocation( -1 )
		, m_iComponents( p_iComponents )
		, m_uiOffset( 0 )
		, m_iStride( 0 )
	{
	}

	GlAttribsBase::~GlAttribsBase()
	{
	}

	void GlAttribsBase::SetShader( std::shared_ptr< ShaderProgramBase > p_pProgram )
	{
		m_pProgram = p_pProgram;
	}

	void GlAttribsBase::CleanupProgram()
	{
		m_iLocation = -1;
		m_pProgram.reset();
	}

	bool GlAttribsBase::Initialise()
	{
		bool l_bShaders = RenderSystem::UseShaders();
		// Holding the locked pointer keeps the program alive for the whole lookup; an expired one
		// fails the test below.
		std::shared_ptr< ShaderProgramBase > l_pProgram = m_pProgram.lock();

		if ( l_pProgram && l_pProgram->IsLinked() && l_bShaders )
		{
			GlShaderProgram * l_pGlProgram = l_pProgram->GetType() == ShaderProgramBase::eGlslShader ? dynamic_cast< GlShaderProgram * >( l_pProgram.get() ) : nullptr;
			m_iLocation = -1;

			if ( l_pGlProgram && l_pGlProgram->GetProgramObject() != 0 )
			{
				m_iLocation = glGetAttribLocation( l_pGlProgram->GetProgramObject(), m_strName.c_str() );
			}
			else if ( CgGlShaderProgram * l_pCgProgram = l_pProgram->GetType() == ShaderProgramBase::eCgShader ? dynamic_cast< CgGlShaderProgram * >( l_pProgram.get() ) : nullptr )
			{
				// The vertex stage's inputs carry the engine's names, placed by semantic.
				if ( uint32_t l_uiObject = l_pCgProgram->GetVertexProgramObject() )
				{
					m_iLocation = glGetAttribLocation( l_uiObject, m_strName.c_str() );
				}
			}

			return m_iLocation >= 0;
		}

		return !l_bShaders;
	}

	void GlAttribsBase::Activate( bool p_bNormalise )
	{
		// A location of -1 must stop here, since the cast to GLuint would turn it into a huge
		// index.
		if ( m_iLocation < 0 )
		{
			return;
		}

		GLuint l_uiLocation = GLuint( m_iLocation );
		void const * l_pOffset = reinterpret_cast< void const * >( uintptr_t( m_uiOffset ) );
		glEnableVertexAttribArray( l_uiLocation );

		// GL_UNSIGNED_BYTE is left out, so bool values take the float path; p_bNormalise only
		// matters on that path.
		bool l_bInteger = m_uiGlType == GL_INT || m_uiGlType == GL_UNSIGNED_INT || m_uiGlType == GL_SHORT
			|| m_uiGlType == GL_UNSIGNED_SHORT || m_uiGlType == GL_BYTE;

		if ( l_bInteger && glVertexAttribIPointer )
		{
			glVertexAttribIPointer( l_uiLocation, m_iComponents, m_uiGlType, m_iStride, l_pOffset );
		}
		else
		{
			glVertexAttribPointer( l_uiLocation, m_iComponents, m_uiGlType, p_bNormalise ? GL_TRUE : GL_FALSE, m_iStride, l_pOffset );
		}
	}

	void GlAttribsBase::Deactivate()
	{
		if ( m_iLocation >= 0 )
		{
			glDisableVertexAttribArray( GLuint( m_iLocation ) );
		}
	}
}

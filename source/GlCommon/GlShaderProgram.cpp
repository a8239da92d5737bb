/*
 * Builds a GLSL program object from compiled stages, links it, and keeps the uniform variables
 * that are sent to it. Initialise makes a fresh program object, Link attaches the stages and
 * resets the variables, and Begin puts the program in use and applies them. The variable map is
 * guarded by Root::sm_mutex, since variables may be added or looked up from other threads. An
 * error flag stops Initialise, Link and Begin alike.
 */
#include "GlCommon/GlShaderProgram.h"

#include "GlCommon/GlPipeline.h"
#include "GlCommon/GlRenderSystem.h"
#include "GlCommon/GlShaderObject.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "trivetutils/ScopedLock.h"

#include <GL/glew.h>

#include <vector>

using namespace Trivet;
using namespace Trivet::MultiThreading;

namespace Trivet3D
{
	namespace
	{
		// RetrieveLinkerLog picks entries 0 and 2 by position, so the order must not change.
		String const GlslMessages[] =
		{
			"[e00] GLSL is not available!",
			"[e01] Not a valid program object!",
			"[e02] Not a valid object!",
			"[e03] Out of memory!",
			"[e04] Unknown compiler error!",
			"[e05] Linker log is not available!",
			"[e06] Compiler log is not available!",
			"[Empty]",
		};

		typedef std::shared_ptr< GlslShaderObject > ObjectPtr;

		// Recovers the concrete type of a variable and passes it to the AddFrameVariable overload
		// for that type. Returns false, having registered nothing, when the variable is not a V.
		template< class V >
		bool Dispatch( GlShaderProgram & p_program, FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )
		{
			std::shared_ptr< V > l_pVariable = std::dynamic_pointer_cast< V >( p_pVariable );

			if ( l_pVariable )
			{
				p_program.AddFrameVariable( l_pVariable, p_pObject );
			}

			return bool( l_pVariable );
		}

		// T comes from the variable's type name and the size from GetType. Matrix types reach the
		// default and give false, which AddFrameVariable uses to try DispatchMatrix next.
		template< typename T >
		bool DispatchElement( GlShaderProgram & p_program, FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )
		{
			switch ( p_pVariable->GetType() )
			{
			case FrameVariable::eOne: return Dispatch< OneFrameVariable< T > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::ePoint1: return Dispatch< PointFrameVariable< T, 1 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::ePoint2: return Dispatch< PointFrameVariable< T, 2 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::ePoint3: return Dispatch< PointFrameVariable< T, 3 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::ePoint4: return Dispatch< PointFrameVariable< T, 4 > >( p_program, p_pVariable, p_pObject );
			default: return false;
			}
		}

		bool DispatchMatrix( GlShaderProgram & p_program, FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )
		{
			switch ( p_pVariable->GetType() )
			{
			case FrameVariable::eMat2x2: return Dispatch< MatrixFrameVariable< float, 2, 2 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat2x3: return Dispatch< MatrixFrameVariable< float, 2, 3 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat2x4: return Dispatch< MatrixFrameVariable< float, 2, 4 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat3x2: return Dispatch< MatrixFrameVariable< float, 3, 2 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat3x3: return Dispatch< MatrixFrameVariable< float, 3, 3 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat3x4: return Dispatch< MatrixFrameVariable< float, 3, 4 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat4x2: return Dispatch< MatrixFrameVariable< float, 4, 2 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat4x3: return Dispatch< MatrixFrameVariable< float, 4, 3 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat4x4: return Dispatch< MatrixFrameVariable< float, 4, 4 > >( p_program, p_pVariable, p_pObject );
			default: return false;
			}
		}
	}

	GlShaderProgram::GlShaderProgram()
		: GlslShaderProgram()
		, m_uiProgramName( 0 )
	{
	}

	GlShaderProgram::GlShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
		: GlslShaderProgram( p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
		, m_uiProgramName( 0 )
	{
	}

	// The order matters. The program is forgotten while it still has its GL name and its full
	// type, the stages then leave it, and only after that is the program object deleted.
	GlShaderProgram::~GlShaderProgram()
	{
		GlRenderSystem::ForgetShaderProgram( this );

		{
			ScopedLock l_lock( Root::sm_mutex );
			m_mapGlFrameVariables.clear();
		}

		GlslShaderProgram::Cleanup();
		_deleteGlProgram();
	}

	void GlShaderProgram::Initialise()
	{
		if ( m_bLinked || m_bError )
		{
			return;
		}

		if ( RenderSystem::UseShaders() && glCreateProgram )
		{
			// The stages of the earlier attempt leave it first.
			GlslShaderProgram::Cleanup();
			_deleteGlProgram();
			m_uiProgramName = glCreateProgram();
		}

		// Runs last because Link refuses a program name of 0, so the new program object has to
		// exist by then.
		GlslShaderProgram::Initialise();
	}

	bool GlShaderProgram::Link()
	{
		if ( !RenderSystem::UseShaders() || m_bError || m_uiProgramName == 0 )
		{
			return false;
		}

		std::shared_ptr< GlShaderObject > l_pStages[eNbShaderTypes];

		for ( int i = eVertexShader; i < eNbShaderTypes; ++i )
		{
			// An empty slot, or a stage that is not a GlShaderObject, gives an empty pointer here
			// and is passed over by the loops below.
			l_pStages[i] = std::dynamic_pointer_cast< GlShaderObject >( m_pShaders[i] );
		}

		if ( m_bLinked )
		{
			Logger::LogWarning( "GlShaderProgram :: Link - Object is already linked, trying to link again" );

			// All stages leave before any is attached again, as OpenGL reports an error when a
			// shader is attached twice to the same program.
			for ( std::shared_ptr< GlShaderObject > const & l_pStage : l_pStages )
			{
				if ( l_pStage )
				{
					l_pStage->Detach();
				}
			}
		}

		for ( std::shared_ptr< GlShaderObject > const & l_pStage : l_pStages )
		{
			if ( l_pStage )
			{
				l_pStage->AttachTo( this );
			}
		}

		GLint l_iStatus = 0;
		glLinkProgram( m_uiProgramName );
		glGetProgramiv( m_uiProgramName, GL_LINK_STATUS, &l_iStatus );
		RetrieveLinkerLog( m_strLinkerLog );

		if ( !m_strLinkerLog.empty() )
		{
			Logger::LogMessage( m_strLinkerLog );
		}

		// Success needs both a good status and a log without the word ERROR in capitals, so a
		// driver that reports success but logs an error still counts as failed.
		if ( l_iStatus != 0 && m_strLinkerLog.find( "ERROR" ) == String::npos )
		{
			m_bLinked = true;
			ScopedLock l_lock( Root::sm_mutex );

			// A new link: locations are looked up again and every value goes up again.
			for ( auto & l_pair : m_mapGlFrameVariables )
			{
				l_pair.second->Reset();
			}
		}
		else
		{
			m_bError = true;
		}

		return m_bLinked;
	}

	void GlShaderProgram::RetrieveLinkerLog( String & p_strLog )
	{
		if ( !RenderSystem::UseShaders() )
		{
			p_strLog = GlslMessages[0];
			return;
		}

		if ( m_uiProgramName == 0 )
		{
			p_strLog = GlslMessages[2];
			return;
		}

		GLint l_iLength = 0;
		glGetProgramiv( m_uiProgramName, GL_INFO_LOG_LENGTH, &l_iLength );

		// The length includes the terminating zero, so 1 means an empty log and 2 is the shortest
		// with any text.
		if ( l_iLength >= 2 )
		{
			std::vector< char > l_buffer( std::size_t( l_iLength ) + 1, 0 );
			glGetProgramInfoLog( m_uiProgramName, l_iLength, nullptr, l_buffer.data() );
			p_strLog = String( l_buffer.data() );
		}
	}

	void GlShaderProgram::Begin()
	{
		if ( RenderSystem::UseShaders() && m_uiProgramName != 0 && m_bEnabled && m_bLinked && !m_bError )
		{
			// Comes before the variables are applied, because the glUniform calls write to the
			// program in use.
			glUseProgram( m_uiProgramName );
			ApplyAllVariables();
		}
	}

	void GlShaderProgram::ApplyAllVariables()
	{
		ScopedLock l_lock( Root::sm_mutex );

		for ( auto & l_pair : m_mapGlFrameVariables )
		{
			l_pair.second->Apply();
		}
	}

	void GlShaderProgram::End()
	{
		if ( RenderSystem::UseShaders() && m_bEnabled && glUseProgram )
		{
			glUseProgram( 0 );
		}
	}

	// Registers a variable under its name, and the first one wins: a second with the same name is
	// ignored. The lock is held from the lookup to the registration, so no other thread can add
	// the same name in between.
	void GlShaderProgram::AddFrameVariable( FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )
	{
		if ( !p_pVariable )
		{
			return;
		}

		ScopedLock l_lock( Root::sm_mutex );

		if ( m_mapGlFrameVariables.count( p_pVariable->GetName() ) )
		{
			return;
		}

		String l_strType = p_pVariable->GetTypeName();

		if ( l_strType == "int" )
		{
			DispatchElement< int >( *this, p_pVariable, p_pObject );
		}
		else if ( l_strType == "unsigned int" )
		{
			DispatchElement< unsigned int >( *this, p_pVariable, p_pObject );
		}
		else if ( l_strType == "float" )
		{
			// Only float has matrices. A float eMat4x4 is turned down by DispatchElement, then
			// registered by DispatchMatrix as a 4 by 4 matrix variable.
			if ( !DispatchElement< float >( *this, p_pVariable, p_pObject ) )
			{
				DispatchMatrix( *this, p_pVariable, p_pObject );
			}
		}
	}

	GlShaderProgram::GlFrameVariablePtr GlShaderProgram::GetGlFrameVariable( String const & p_strName )
	{
		ScopedLock l_lock( Root::sm_mutex );
		GlFrameVariablePtrStrMap::const_iterator l_it = m_mapGlFrameVariables.find( p_strName );
		// The shared pointer is copied under the lock, so the variable outlives its removal from
		// the map for as long as the caller holds it.
		return l_it == m_mapGlFrameVariables.end() ? GlFrameVariablePtr() : l_it->second;
	}

	void GlShaderProgram::_addGlFrameVariable( String const & p_strName, GlFrameVariablePtr const & p_pVariable )
	{
		ScopedLock l_lock( Root::sm_mutex );
		m_mapGlFrameVariables.insert( std::make_pair( p_strName, p_pVariable ) );
	}

	void GlShaderProgram::_deleteGlProgram()
	{
		if ( m_uiProgramName != 0 && glDeleteProgram )
		{
			// The driver may give the name to the next program: its cached locations go now.
			GlPipeline::ForgetProgramObject( m_uiProgramName );
			glDeleteProgram( m_uiProgramName );
		}

		// Cleared in every case, so a repeated call does nothing, and Link and Begin refuse to
		// work until Initialise makes a new object.
		m_uiProgramName = 0;
	}
}

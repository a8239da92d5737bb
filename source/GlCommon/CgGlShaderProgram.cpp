/*
 * Runs a Cg program on OpenGL from context creation to drawing. Initialise makes the context and
 * has the base class build the stages, Link declares the built-in variables or points them at a
 * rebuilt vertex program, and Begin binds the stages and uploads the variables until End unbinds
 * them. Engine variables are wrapped and kept by name in one map, which Link resets and
 * ApplyAllVariables walks. The context must exist before linking and outlive the stages' programs.
 */
#include "GlCommon/CgGlShaderProgram.h"

#include "GlCommon/CgGlShaderObject.h"
#include "GlCommon/GlRenderSystem.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/CgFrameVariableWrap.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "CgRuntime/Cg.h"

using namespace Trivet;

namespace Trivet3D
{
	namespace
	{
		typedef std::shared_ptr< CgShaderObject > ObjectPtr;
	}

	CgGlShaderProgram::CgGlShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
		: CgShaderProgram( p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
	{
	}

	CgGlShaderProgram::~CgGlShaderProgram()
	{
		// Done first, so the render system holds no pointer to a program that is being torn down.
		GlRenderSystem::ForgetShaderProgram( this );
		// The wrappers were given a pointer to this program, so they go while it is still whole.
		m_mapCgGlFrameVariables.clear();
		CgShaderProgram::Cleanup();
		// The stages' programs live in the context: they are unloaded while their handles are good.
		_unloadStages();

		if ( m_cgContext )
		{
			cgDestroyContext( m_cgContext );
			m_cgContext = nullptr;
		}
	}

	void CgGlShaderProgram::Initialise()
	{
		// A linked or failed program returns here, which makes repeated calls cheap and keeps a
		// failure from being logged again.
		if ( m_bLinked || m_bError || !RenderSystem::UseShaders() )
		{
			return;
		}

		// One context for the program's life: a failed attempt leaves no context behind.
		if ( !m_cgContext )
		{
			m_cgContext = cgCreateContext();
		}

		CgShaderProgram::Initialise();

		if ( m_bError )
		{
			// The listing is the compiler's output for the context and may be null, in which case
			// nothing is logged.
			if ( char const * l_szListing = cgGetLastListing( m_cgContext ) )
			{
				Logger::LogMessage( "CgGlShaderProgram :: Initialise - " + std::string( l_szListing ) );
			}

			// Drops the stages that did compile, so a failed build keeps no half of a program; the
			// context stays for the next attempt.
			_unloadStages();
		}
	}

	bool CgGlShaderProgram::Link()
	{
		// Without a context there is nothing to declare parameters in, so Link fails before
		// touching its state.
		if ( !RenderSystem::UseShaders() || m_bError || !m_cgContext )
		{
			return false;
		}

		if ( m_bLinked )
		{
			return true;
		}

		// The stages were compiled again: every variable looks its parameters up again and goes up again.
		m_uiLightGeneration = 0;
		// Wrappers survive a rebuild, but the parameters they found belonged to the old programs.
		for ( auto & l_pair : m_mapCgGlFrameVariables )
		{
			l_pair.second->Reset();
		}

		// A null ambient light means the built-ins have not been declared yet; later links take
		// the other branch and keep the same variable objects with their values.
		if ( !m_pAmbientLight )
		{
			// The callback gets a tag whose nested type names the variable class, so one generic
			// lambda can declare built-ins of different types. LightCount is handed on for the
			// light arrays.
			_declareBuiltins( [this]( auto p_kind, char const * p_szName, unsigned int p_uiCount ) { return _declare< typename decltype( p_kind )::type >( p_szName, p_uiCount ); }, LightCount );
		}
		else
		{
			// A rebuild: the built-ins search the new vertex program.
			std::shared_ptr< CgShaderObject > l_pVertex = GetVertexProgram();
			// Without a vertex stage the built-ins are given a null program.
			CGprogram l_program = l_pVertex ? l_pVertex->GetProgram() : nullptr;

			for ( FrameVariablePtr const & l_pVariable : _builtins() )
			{
				std::static_pointer_cast< CgFrameVariable >( l_pVariable )->SetProgram( l_program );
				// Back in the engine's registry, which the rebuild emptied; the wrapper stays.
				CgShaderProgram::AddFrameVariable( l_pVariable, l_pVertex );
			}
		}

		m_bLinked = true;
		return true;
	}

	void CgGlShaderProgram::Begin()
	{
		// A disabled, unlinked or failed program binds nothing and does not become the current
		// one.
		if ( !RenderSystem::UseShaders() || !m_bEnabled || !m_bLinked || m_bError )
		{
			return;
		}

		if ( RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr() )
		{
			l_pRenderSystem->SetCurrentShaderProgram( this );
		}

		// Stages are bound ahead of the upload below, so the values go to programs already in
		// place. Empty slots are skipped.
		for ( int i = eVertexShader; i < eNbShaderTypes; ++i )
		{
			if ( m_pShaders[i] )
			{
				m_pShaders[i]->Bind();
			}
		}

		ApplyAllVariables();
	}

	void CgGlShaderProgram::ApplyAllVariables()
	{
		for ( auto & l_pair : m_mapCgGlFrameVariables )
		{
			l_pair.second->Apply();
		}
	}

	void CgGlShaderProgram::End()
	{
		// Tests less than Begin does: linked and error states are left out, so a program whose
		// state changed after Begin still gets its stages unbound.
		if ( !RenderSystem::UseShaders() || !m_bEnabled )
		{
			return;
		}

		for ( int i = eVertexShader; i < eNbShaderTypes; ++i )
		{
			if ( m_pShaders[i] )
			{
				m_pShaders[i]->Unbind();
			}
		}

		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();

		// Clears the current program when it is still this one; if another program has begun
		// since, its registration is kept.
		if ( l_pRenderSystem && l_pRenderSystem->GetCurrentShaderProgram() == this )
		{
			l_pRenderSystem->SetCurrentShaderProgram( nullptr );
		}
	}

	void CgGlShaderProgram::AddFrameVariable( FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )
	{
		// The first variable wrapped under a name wins; a later one of the same name is dropped
		// without a message.
		if ( !p_pVariable || m_mapCgGlFrameVariables.count( p_pVariable->GetName() ) )
		{
			return;
		}

		// The callback receives the variable by its concrete type, so the call inside resolves to
		// the template overload, which registers and wraps it, and not back to this method. A
		// warning is logged for a wrong element type; other outcomes pass silently.
		if ( CgWrapFrameVariable( p_pVariable, [this, &p_pObject]( auto const & p_pTyped ) { AddFrameVariable( p_pTyped, p_pObject ); } ) == eCG_WRAP::eWrongElement )
		{
			Logger::LogWarning( "CgGlShaderProgram :: AddFrameVariable - " + p_pVariable->GetName() + " is of type " + p_pVariable->GetTypeName() + ", which Cg variables do not take" );
		}
	}

	CgGlShaderProgram::CgGlFrameVariablePtr CgGlShaderProgram::GetCgGLFrameVariable( String const & p_strName )const
	{
		auto l_it = m_mapCgGlFrameVariables.find( p_strName );
		// Looks the name up with find, so asking for an unknown name adds no empty entry to the
		// map.
		return l_it == m_mapCgGlFrameVariables.end() ? CgGlFrameVariablePtr() : l_it->second;
	}

	uint32_t CgGlShaderProgram::GetVertexProgramObject()const
	{
		std::shared_ptr< CgShaderObject > l_pVertex = GetVertexProgram();
		return l_pVertex ? cgGLGetProgramID( l_pVertex->GetProgram() ) : 0u;
	}

	void CgGlShaderProgram::SetAmbientLight( Math::Point< float, 4 > const & p_ptColour )
	{
		_setPoint( m_pAmbientLight, p_ptColour );
	}

	void CgGlShaderProgram::SetMaterialAmbient( Math::Point< float, 4 > const & p_ptColour )
	{
		_setPoint( m_pMatAmbient, p_ptColour );
	}

	void CgGlShaderProgram::SetMaterialDiffuse( Math::Point< float, 4 > const & p_ptColour )
	{
		_setPoint( m_pMatDiffuse, p_ptColour );
	}

	void CgGlShaderProgram::SetMaterialSpecular( Math::Point< float, 4 > const & p_ptColour )
	{
		_setPoint( m_pMatSpecular, p_ptColour );
	}

	void CgGlShaderProgram::SetMaterialEmissive( Math::Point< float, 4 > const & p_ptColour )
	{
		_setPoint( m_pMatEmissive, p_ptColour );
	}

	void CgGlShaderProgram::SetMaterialShininess( float p_fShininess )
	{
		// Does nothing until Link has declared the variable. The value is written straight into
		// its storage, so SetChanged has to follow to mark it.
		if ( m_pMatShininess && m_pMatShininess->GetOccurrences() > 0 )
		{
			m_pMatShininess->GetValues()[0] = p_fShininess;
			m_pMatShininess->SetChanged();
		}
	}

	// Creates a built-in variable for the vertex stage and returns the one that setters should
	// write to, which may be an existing variable of the same name.
	template< class V >
	std::shared_ptr< V > CgGlShaderProgram::_declare( char const * p_szName, unsigned int p_uiCount )
	{
		std::shared_ptr< CgShaderObject > l_pVertex = GetVertexProgram();
		std::shared_ptr< V > l_pVariable = std::make_shared< V >( l_pVertex ? l_pVertex->GetProgram() : nullptr, p_uiCount );
		l_pVariable->SetName( p_szName );

		if ( l_pVertex )
		{
			// Picks the template overload, since the type is known here. If the name is already
			// wrapped, the new variable gets no wrapper.
			AddFrameVariable( l_pVariable, l_pVertex );
		}

		auto l_it = m_mapCgGlFrameVariables.find( p_szName );
		// If a variable of this name and type was added earlier, its wrapper is the one uploaded,
		// so that variable is returned and the setters reach it. With a different type the cast
		// fails and the new variable is returned.
		auto * l_pWrapper = l_it == m_mapCgGlFrameVariables.end() ? nullptr : dynamic_cast< CgGlTypedFrameVariable< V, typename CgGlFrameVariableOf< V >::type > * >( l_it->second.get() );
		return l_pWrapper ? l_pWrapper->GetVariable() : l_pVariable;
	}

	template< class V >
	void CgGlShaderProgram::_setPoint( std::shared_ptr< V > const & p_pVariable, Math::Point< float, 4 > const & p_ptColour )
	{
		// Covers a pointer still null before the first Link and a variable without occurrences,
		// where index 0 would not exist.
		if ( p_pVariable && p_pVariable->GetOccurrences() > 0 )
		{
			p_pVariable->GetValue( 0 ) = p_ptColour;
			p_pVariable->SetChanged();
		}
	}

	void CgGlShaderProgram::_unloadStages()
	{
		for ( ObjectPtr const & l_pStage : m_pShaders )
		{
			// The cast gives null for an empty slot as well as for a stage of another kind, so
			// both are passed over. Unloading twice is harmless, as a stage forgets its program
			// the first time.
			if ( CgGlShaderObject * l_pGlStage = dynamic_cast< CgGlShaderObject * >( l_pStage.get() ) )
			{
				l_pGlStage->Unload();
			}
		}
	}
}

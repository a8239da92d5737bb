/*
 * Builds a Cg program, binds it and feeds its variables. Initialise makes the context before the
 * base class builds, Link resets the wrapped variables and declares or re-attaches the built-ins,
 * and Begin makes the program current, takes the lights, binds the stages and applies the
 * variables. The light and material setters only change values held in the built-ins; these go to
 * Cg when the wrappers in m_mapCgDx9FrameVariables are applied. Until Link has succeeded the
 * setters do nothing.
 */
#include "D3d9Backend/CgDx9ShaderProgram.h"

#include "D3d9Backend/CgDx9ShaderObject.h"
#include "D3d9Backend/D3d9Backend.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/CgFrameVariableWrap.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "CgRuntime/Cg.h"

#include "trivetutils/Exception.h"

#include <cmath>
#include <limits>

using namespace Trivet;

namespace Trivet3D
{
	namespace
	{
		typedef std::shared_ptr< CgShaderObject > ObjectPtr;

		[[noreturn]] void Unsupported( char const * p_szWhat )
		{
			throw Trivet::Utils::Exception( p_szWhat, __FILE__, "Trivet3D::CgDx9ShaderProgram::AddFrameVariable", __LINE__ );
		}
	}

	// Every light slot starts free. The list has to agree with LightCount, because FreeLight drops
	// any index from LightCount upwards.
	CgDx9ShaderProgram::CgDx9ShaderProgram()
		: CgShaderProgram()
		, m_setFreeLights{ 0, 1, 2, 3, 4, 5, 6, 7 }
		, m_uiLightGeneration( 0 )
	{
	}

	CgDx9ShaderProgram::CgDx9ShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
		: CgShaderProgram( p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
		, m_setFreeLights{ 0, 1, 2, 3, 4, 5, 6, 7 }
		, m_uiLightGeneration( 0 )
	{
	}

	CgDx9ShaderProgram::~CgDx9ShaderProgram()
	{
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();

		// The render system can already be gone, hence the null test. If this program is the
		// current one, that pointer would dangle after destruction.
		if ( l_pRenderSystem && l_pRenderSystem->GetCurrentShaderProgram() == this )
		{
			l_pRenderSystem->SetCurrentShaderProgram( nullptr );
		}

		// The wrappers were made with a pointer to this program, so they are dropped before its
		// stages and context go.
		m_mapCgDx9FrameVariables.clear();
		CgShaderProgram::Cleanup();
		// The stages' programs live in the context: they are unloaded while their handles are good.
		_unloadStages();

		if ( m_cgContext )
		{
			cgDestroyContext( m_cgContext );
			m_cgContext = nullptr;
		}
	}

	void CgDx9ShaderProgram::Initialise()
	{
		// After a failure m_bError ends later calls here, so the listing is not logged again on
		// each attempt.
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
			if ( char const * l_szListing = cgGetLastListing( m_cgContext ) )
			{
				Logger::LogError( "CgDx9ShaderProgram :: Initialise - " + std::string( l_szListing ), false );
			}

			// Stages that compiled before another one failed are released too.
			_unloadStages();
		}
	}

	bool CgDx9ShaderProgram::Link()
	{
		if ( !RenderSystem::UseShaders() || m_bError || !m_cgContext )
		{
			return false;
		}

		if ( m_bLinked )
		{
			return true;
		}

		// The stages were compiled again: every variable looks its parameters up again and goes up again.
		for ( auto & l_pair : m_mapCgDx9FrameVariables )
		{
			l_pair.second->Reset();
		}

		// A null m_pAmbientLight is taken as the sign that the built-ins have not been declared
		// yet.
		if ( !m_pAmbientLight )
		{
			// The value of p_kind is not used: its nested type selects which _declare is
			// instantiated.
			_declareBuiltins( [this]( auto p_kind, char const * p_szName, unsigned int p_uiCount ) { return _declare< typename decltype( p_kind )::type >( p_szName, p_uiCount ); }, LightCount );
		}
		else
		{
			// A rebuild: the built-ins search the new vertex program.
			std::shared_ptr< CgShaderObject > l_pVertex = GetVertexProgram();
			// Without a vertex stage this is null, so the built-ins do not keep the old program's
			// handle.
			CGprogram l_program = l_pVertex ? l_pVertex->GetProgram() : nullptr;

			// The base class method is called by its qualified name because this class's override
			// returns early for a name that is already wrapped, and would register nothing.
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

	void CgDx9ShaderProgram::Begin()
	{
		if ( !RenderSystem::UseShaders() || !m_bEnabled || !m_bLinked || m_bError )
		{
			return;
		}

		// The back-end comes first because it also holds the light table. Without it the program
		// still becomes current, but keeps the light values it already had.
		if ( D3d9Backend * l_pBackend = D3d9Backend::GetSingletonPtr() )
		{
			l_pBackend->SetCurrentShaderProgram( this );
			TakeLights( l_pBackend->GetLightTable() );
		}
		else if ( RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr() )
		{
			l_pRenderSystem->SetCurrentShaderProgram( this );
		}

		for ( int i = eVertexShader; i < eNbShaderTypes; ++i )
		{
			if ( m_pShaders[i] )
			{
				m_pShaders[i]->Bind();
			}
		}

		// The lights were taken above, so their new values go up in this same pass.
		ApplyAllVariables();
	}

	void CgDx9ShaderProgram::TakeLights( Dx9LightTable const & p_table )
	{
		// Each setter skips a built-in the program does not have.
		if ( m_bLinked )
		{
			// Each program keeps its own generation, so one program taking the table does not stop
			// another from taking it.
			p_table.ApplyTo( *this, m_uiLightGeneration );
		}
	}

	void CgDx9ShaderProgram::ApplyAllVariables()
	{
		for ( auto & l_pair : m_mapCgDx9FrameVariables )
		{
			l_pair.second->Apply();
		}
	}

	void CgDx9ShaderProgram::End()
	{
		// Unlike Begin, this does not test m_bLinked or m_bError, so stages bound earlier are
		// still unbound if either has changed since.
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

		// The program stays the current one, as the HLSL programs do: the next frame's ambient light is
		// given to it before it begins again.
	}

	void CgDx9ShaderProgram::AddFrameVariable( FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )
	{
		// The first variable of a name keeps its wrapper. A later one is not registered with the
		// engine by this overload either.
		if ( !p_pVariable || m_mapCgDx9FrameVariables.count( p_pVariable->GetName() ) )
		{
			return;
		}

		// The callback gets the variable as its concrete class, so its call resolves to the
		// template overload, which registers and wraps it, and not back to this one.
		switch ( CgWrapFrameVariable( p_pVariable, [this, &p_pObject]( auto const & p_pTyped ) { AddFrameVariable( p_pTyped, p_pObject ); } ) )
		{
		case eCG_WRAP::eWrapped: break;
		case eCG_WRAP::eWrongCode: Unsupported( "Unsupported variable type" );
		default: Unsupported( "Unsupported variable subtype" );
		}
	}

	CgDx9ShaderProgram::CgDx9FrameVariablePtr CgDx9ShaderProgram::GetCgGLFrameVariable( String const & p_strName )const
	{
		// A find, not the index operator, so that asking for an unknown name adds no empty entry
		// to the map.
		auto l_it = m_mapCgDx9FrameVariables.find( p_strName );
		return l_it == m_mapCgDx9FrameVariables.end() ? CgDx9FrameVariablePtr() : l_it->second;
	}

	int CgDx9ShaderProgram::AssignLight()
	{
		if ( m_setFreeLights.empty() )
		{
			return -1;
		}

		// The set is ordered, so the lowest free slot is lent first: with 0 and 1 lent, the next
		// call gives 2, but after FreeLight( 0 ) it gives 0 again.
		int l_iIndex = *m_setFreeLights.begin();
		m_setFreeLights.erase( m_setFreeLights.begin() );
		return l_iIndex;
	}

	void CgDx9ShaderProgram::FreeLight( int p_iIndex )
	{
		// This is the value AssignLight returns when no slot is free, so it must not enter the
		// set.
		if ( p_iIndex == -1 )
		{
			Logger::LogError( "coin" );
			return;
		}

		// Other indices out of range, such as 8, are ignored without a message. Freeing a slot
		// twice changes nothing, as the set holds it once.
		if ( p_iIndex >= 0 && p_iIndex < int( LightCount ) )
		{
			m_setFreeLights.insert( p_iIndex );
		}
	}

	// Makes a built-in and returns the variable that is really wrapped under its name, which may
	// be an earlier one. Without a vertex stage the new variable is returned unregistered.
	template< class V >
	std::shared_ptr< V > CgDx9ShaderProgram::_declare( char const * p_szName, unsigned int p_uiCount )
	{
		std::shared_ptr< CgShaderObject > l_pVertex = GetVertexProgram();
		std::shared_ptr< V > l_pVariable = std::make_shared< V >( l_pVertex ? l_pVertex->GetProgram() : nullptr, p_uiCount );
		l_pVariable->SetName( p_szName );

		if ( l_pVertex )
		{
			AddFrameVariable( l_pVariable, l_pVertex );
		}

		auto l_it = m_mapCgDx9FrameVariables.find( p_szName );
		// If a variable of this name and class was wrapped before, it is shared, so the setters
		// write to the one that gets uploaded. If its class differs, the cast gives null and the
		// new variable is returned without a wrapper.
		auto * l_pWrapper = l_it == m_mapCgDx9FrameVariables.end() ? nullptr : dynamic_cast< CgDx9TypedFrameVariable< V, typename CgDx9FrameVariableOf< V >::type > * >( l_it->second.get() );
		return l_pWrapper ? l_pWrapper->GetVariable() : l_pVariable;
	}

	template< class V >
	void CgDx9ShaderProgram::_write( std::shared_ptr< V > const & p_pVariable, int p_iIndex, float const * p_pValues, unsigned p_uiCount )
	{
		// Indices outside the slots are refused rather than written past the values.
		if ( !m_bLinked || !p_pVariable || !p_pValues || p_iIndex < 0 || unsigned( p_iIndex ) >= p_pVariable->GetOccurrences() )
		{
			return;
		}

		// Occurrences lie end to end: light 2 of a four-float colour fills floats 8 to 11, and
		// light 2 of a 16-float matrix starts at 32. p_uiCount must equal the variable's size per
		// occurrence, or the index test above no longer bounds the write.
		float * l_pTarget = p_pVariable->GetValues() + std::size_t( p_iIndex ) * p_uiCount;
		std::copy( p_pValues, p_pValues + p_uiCount, l_pTarget );
		p_pVariable->SetChanged();
	}

	template< class V >
	void CgDx9ShaderProgram::_writeColour( std::shared_ptr< V > const & p_pVariable, float const * p_pColour )
	{
		if ( !m_bLinked || !p_pVariable || !p_pColour || p_pVariable->GetOccurrences() == 0 )
		{
			return;
		}

		float const * l_pStored = p_pVariable->GetValues();
		bool l_bSame = true;

		for ( int i = 0; i < 4; ++i )
		{
			// All four components must lie within about 0.00000012 of the stored ones for the
			// write to be skipped. A NaN fails the comparison and so counts as a change.
			l_bSame = l_bSame && std::abs( l_pStored[i] - p_pColour[i] ) <= std::numeric_limits< float >::epsilon();
		}

		if ( !l_bSame )
		{
			_write( p_pVariable, 0, p_pColour, 4 );
		}
	}

	// The light setters write on every call without comparing; the material setters below first
	// check that the value differs.
	void CgDx9ShaderProgram::SetAmbientLight( float const * p_pColour ) { _write( m_pAmbientLight, 0, p_pColour, 4 ); }
	void CgDx9ShaderProgram::SetLightAmbient( int p_iIndex, float const * p_pColour ) { _write( m_pLightsAmbient, p_iIndex, p_pColour, 4 ); }
	void CgDx9ShaderProgram::SetLightDiffuse( int p_iIndex, float const * p_pColour ) { _write( m_pLightsDiffuse, p_iIndex, p_pColour, 4 ); }
	void CgDx9ShaderProgram::SetLightSpecular( int p_iIndex, float const * p_pColour ) { _write( m_pLightsSpecular, p_iIndex, p_pColour, 4 ); }
	void CgDx9ShaderProgram::SetLightPosition( int p_iIndex, float const * p_pPosition ) { _write( m_pLightsPosition, p_iIndex, p_pPosition, 4 ); }
	void CgDx9ShaderProgram::SetLightOrientation( int p_iIndex, float const * p_pMatrix ) { _write( m_pLightsOrientation, p_iIndex, p_pMatrix, 16 ); }
	void CgDx9ShaderProgram::SetLightAttenuation( int p_iIndex, float const * p_pAttenuation ) { _write( m_pLightsAttenuation, p_iIndex, p_pAttenuation, 3 ); }
	// The address of the by-value argument is enough, because _write copies the float before it
	// returns.
	void CgDx9ShaderProgram::SetLightExponent( int p_iIndex, float p_fExponent ) { _write( m_pLightsExponent, p_iIndex, &p_fExponent, 1 ); }
	void CgDx9ShaderProgram::SetLightCutOff( int p_iIndex, float p_fCutOff ) { _write( m_pLightsCutOff, p_iIndex, &p_fCutOff, 1 ); }
	void CgDx9ShaderProgram::SetMaterialAmbient( float const * p_pColour ) { _writeColour( m_pMatAmbient, p_pColour ); }
	void CgDx9ShaderProgram::SetMaterialDiffuse( float const * p_pColour ) { _writeColour( m_pMatDiffuse, p_pColour ); }
	void CgDx9ShaderProgram::SetMaterialEmissive( float const * p_pColour ) { _writeColour( m_pMatEmissive, p_pColour ); }
	void CgDx9ShaderProgram::SetMaterialSpecular( float const * p_pColour ) { _writeColour( m_pMatSpecular, p_pColour ); }

	void CgDx9ShaderProgram::SetMaterialShininess( float p_fShininess )
	{
		// The occurrence count is tested before the first value is read. The comparison is exact,
		// without the tolerance used for colours.
		if ( m_bLinked && m_pMatShininess && m_pMatShininess->GetOccurrences() > 0 && m_pMatShininess->GetValues()[0] != p_fShininess )
		{
			_write( m_pMatShininess, 0, &p_fShininess, 1 );
		}
	}

	void CgDx9ShaderProgram::_unloadStages()
	{
		for ( ObjectPtr const & l_pStage : m_pShaders )
		{
			// The cast skips empty slots and stages of another class. Calling this after a failed
			// build and again from the destructor is harmless, since Unload clears the handle.
			if ( CgDx9ShaderObject * l_pDxStage = dynamic_cast< CgDx9ShaderObject * >( l_pStage.get() ) )
			{
				l_pDxStage->Unload();
			}
		}
	}
}

#include "GlCommon/CgGlShaderProgram.h"

#include "GlCommon/CgGlShaderObject.h"
#include "GlCommon/GlRenderSystem.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/FrameValueParser.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "CgRuntime/Cg.h"

using namespace Trivet;

namespace Trivet3D
{
	namespace
	{
		typedef std::shared_ptr< CgShaderObject > ObjectPtr;

		template< class V >
		bool Dispatch( CgGlShaderProgram & p_program, FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )
		{
			std::shared_ptr< V > l_pVariable = std::dynamic_pointer_cast< V >( p_pVariable );

			if ( l_pVariable )
			{
				p_program.AddFrameVariable( l_pVariable, p_pObject );
			}

			return bool( l_pVariable );
		}

		template< typename T >
		bool DispatchElement( CgGlShaderProgram & p_program, FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )
		{
			switch ( p_pVariable->GetType() )
			{
			case FrameVariable::eOne: return Dispatch< CgOneFrameVariable< T > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::ePoint1: return Dispatch< CgPointFrameVariable< T, 1 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::ePoint2: return Dispatch< CgPointFrameVariable< T, 2 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::ePoint3: return Dispatch< CgPointFrameVariable< T, 3 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::ePoint4: return Dispatch< CgPointFrameVariable< T, 4 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat2x2: return Dispatch< CgMatrixFrameVariable< T, 2, 2 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat2x3: return Dispatch< CgMatrixFrameVariable< T, 2, 3 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat2x4: return Dispatch< CgMatrixFrameVariable< T, 2, 4 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat3x2: return Dispatch< CgMatrixFrameVariable< T, 3, 2 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat3x3: return Dispatch< CgMatrixFrameVariable< T, 3, 3 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat3x4: return Dispatch< CgMatrixFrameVariable< T, 3, 4 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat4x2: return Dispatch< CgMatrixFrameVariable< T, 4, 2 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat4x3: return Dispatch< CgMatrixFrameVariable< T, 4, 3 > >( p_program, p_pVariable, p_pObject );
			case FrameVariable::eMat4x4: return Dispatch< CgMatrixFrameVariable< T, 4, 4 > >( p_program, p_pVariable, p_pObject );
			default: return false;
			}
		}
	}

	CgGlShaderProgram::CgGlShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
		: CgShaderProgram( p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
	{
	}

	CgGlShaderProgram::~CgGlShaderProgram()
	{
		GlRenderSystem::ForgetShaderProgram( this );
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
				Logger::LogMessage( "CgGlShaderProgram :: Initialise - " + std::string( l_szListing ) );
			}

			_unloadStages();
		}
	}

	bool CgGlShaderProgram::Link()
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
		m_uiLightGeneration = 0;
		for ( auto & l_pair : m_mapCgGlFrameVariables )
		{
			l_pair.second->Reset();
		}

		if ( !m_pAmbientLight )
		{
			m_pAmbientLight = _declare< CgPointFrameVariable< float, 4 > >( "in_AmbientLight", 1 );
			m_pLightsAmbient = _declare< CgPointFrameVariable< float, 4 > >( "in_LightsAmbient", LightCount );
			m_pLightsDiffuse = _declare< CgPointFrameVariable< float, 4 > >( "in_LightsDiffuse", LightCount );
			m_pLightsSpecular = _declare< CgPointFrameVariable< float, 4 > >( "in_LightsSpecular", LightCount );
			m_pLightsPosition = _declare< CgPointFrameVariable< float, 4 > >( "in_LightsPosition", LightCount );
			m_pLightsOrientation = _declare< CgMatrixFrameVariable< float, 4, 4 > >( "in_LightsOrientation", LightCount );
			m_pLightsAttenuation = _declare< CgPointFrameVariable< float, 3 > >( "in_LightsAttenuation", LightCount );
			m_pLightsExponent = _declare< CgOneFrameVariable< float > >( "in_LightsExponent", LightCount );
			m_pLightsCutOff = _declare< CgOneFrameVariable< float > >( "in_LightsCutOff", LightCount );
			m_pMatAmbient = _declare< CgPointFrameVariable< float, 4 > >( "in_MatAmbient", 1 );
			m_pMatDiffuse = _declare< CgPointFrameVariable< float, 4 > >( "in_MatDiffuse", 1 );
			m_pMatEmissive = _declare< CgPointFrameVariable< float, 4 > >( "in_MatEmissive", 1 );
			m_pMatSpecular = _declare< CgPointFrameVariable< float, 4 > >( "in_MatSpecular", 1 );
			m_pMatShininess = _declare< CgOneFrameVariable< float > >( "in_MatShininess", 1 );
		}
		else
		{
			// A rebuild: the built-ins search the new vertex program.
			std::shared_ptr< CgShaderObject > l_pVertex = GetVertexProgram();
			CGprogram l_program = l_pVertex ? l_pVertex->GetProgram() : nullptr;

			for ( FrameVariablePtr const & l_pVariable : { FrameVariablePtr( m_pAmbientLight ), FrameVariablePtr( m_pLightsAmbient ), FrameVariablePtr( m_pLightsDiffuse ),
				FrameVariablePtr( m_pLightsSpecular ), FrameVariablePtr( m_pLightsPosition ), FrameVariablePtr( m_pLightsOrientation ), FrameVariablePtr( m_pLightsAttenuation ),
				FrameVariablePtr( m_pLightsExponent ), FrameVariablePtr( m_pLightsCutOff ), FrameVariablePtr( m_pMatAmbient ), FrameVariablePtr( m_pMatDiffuse ),
				FrameVariablePtr( m_pMatEmissive ), FrameVariablePtr( m_pMatSpecular ), FrameVariablePtr( m_pMatShininess ) } )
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
		if ( !RenderSystem::UseShaders() || !m_bEnabled || !m_bLinked || m_bError )
		{
			return;
		}

		if ( RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr() )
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

		if ( l_pRenderSystem && l_pRenderSystem->GetCurrentShaderProgram() == this )
		{
			l_pRenderSystem->SetCurrentShaderProgram( nullptr );
		}
	}

	void CgGlShaderProgram::AddFrameVariable( FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )
	{
		if ( !p_pVariable || m_mapCgGlFrameVariables.count( p_pVariable->GetName() ) )
		{
			return;
		}

		String l_strType = p_pVariable->GetTypeName();

		if ( l_strType == FrameValueParser::GetTypeName< double >() )
		{
			DispatchElement< double >( *this, p_pVariable, p_pObject );
		}
		else if ( l_strType == FrameValueParser::GetTypeName< float >() )
		{
			DispatchElement< float >( *this, p_pVariable, p_pObject );
		}
		else
		{
			Logger::LogWarning( "CgGlShaderProgram :: AddFrameVariable - " + p_pVariable->GetName() + " is of type " + l_strType + ", which Cg variables do not take" );
		}
	}

	CgGlShaderProgram::CgGlFrameVariablePtr CgGlShaderProgram::GetCgGLFrameVariable( String const & p_strName )const
	{
		auto l_it = m_mapCgGlFrameVariables.find( p_strName );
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
		if ( m_pMatShininess && m_pMatShininess->GetOccurrences() > 0 )
		{
			m_pMatShininess->GetValues()[0] = p_fShininess;
			m_pMatShininess->SetChanged();
		}
	}

	template< class V >
	std::shared_ptr< V > CgGlShaderProgram::_declare( char const * p_szName, unsigned int p_uiCount )
	{
		std::shared_ptr< CgShaderObject > l_pVertex = GetVertexProgram();
		std::shared_ptr< V > l_pVariable = std::make_shared< V >( l_pVertex ? l_pVertex->GetProgram() : nullptr, p_uiCount );
		l_pVariable->SetName( p_szName );

		if ( l_pVertex )
		{
			AddFrameVariable( l_pVariable, l_pVertex );
		}

		auto l_it = m_mapCgGlFrameVariables.find( p_szName );
		auto * l_pWrapper = l_it == m_mapCgGlFrameVariables.end() ? nullptr : dynamic_cast< CgGlTypedFrameVariable< V, typename CgGlFrameVariableOf< V >::type > * >( l_it->second.get() );
		return l_pWrapper ? l_pWrapper->GetVariable() : l_pVariable;
	}

	template< class V >
	void CgGlShaderProgram::_setPoint( std::shared_ptr< V > const & p_pVariable, Math::Point< float, 4 > const & p_ptColour )
	{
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
			if ( CgGlShaderObject * l_pGlStage = dynamic_cast< CgGlShaderObject * >( l_pStage.get() ) )
			{
				l_pGlStage->Unload();
			}
		}
	}
}

#pragma once

#include "GlCommon/CgGlMatrixFrameVariable.h"
#include "GlCommon/CgGlOneFrameVariable.h"
#include "GlCommon/CgGlPointFrameVariable.h"

#include "Trivet3D/material/CgBuiltinVariables.h"
#include "Trivet3D/material/CgShaderProgram.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

namespace Trivet3D
{
	//! The Cg-on-OpenGL variable class that uploads an engine Cg variable class.
	template< class V > struct CgGlFrameVariableOf;
	template< typename T > struct CgGlFrameVariableOf< CgOneFrameVariable< T > > { typedef CgGlOneFrameVariable< T > type; };
	template< typename T, uint32_t N > struct CgGlFrameVariableOf< CgPointFrameVariable< T, N > > { typedef CgGlPointFrameVariable< T, N > type; };
	template< typename T, uint32_t R, uint32_t C > struct CgGlFrameVariableOf< CgMatrixFrameVariable< T, R, C > > { typedef CgGlMatrixFrameVariable< T, R, C > type; };

	//! A Cg program on OpenGL: one Cg context for its life, its stages compiled into it, the built-in light
	//! and material uniforms, and its Cg-on-OpenGL variables uploaded whenever it is bound.
	/*!
	A build that failed stays failed, with one log line, until a stage gets a new source. Begin makes the
	program the render system's current one and End undoes it. The stages are unloaded before the Cg
	context is destroyed.
	*/
	class CgGlShaderProgram : public CgShaderProgram, protected CgBuiltinVariables
	{
	public:
		typedef std::shared_ptr< CgGlFrameVariableBase > CgGlFrameVariablePtr;
		typedef std::map< Trivet::String, CgGlFrameVariablePtr > CgGlFrameVariablePtrStrMap;
		static unsigned int const LightCount = 8;

	public:
		CgGlShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		CgGlShaderProgram( CgGlShaderProgram const & ) = delete;
		CgGlShaderProgram & operator=( CgGlShaderProgram const & ) = delete;
		~CgGlShaderProgram()override;

		void Initialise()override;
		//! Declares the built-in uniforms once, as variables of the vertex stage.
		bool Link()override;
		void Begin()override;
		//! Applies every variable, in ascending byte order of their names.
		void ApplyAllVariables()override;
		void End()override;

		using CgShaderProgram::AddFrameVariable;
		//! Wraps a Cg variable of a float or double type in the Cg-on-OpenGL variable of its type code;
		//! a null variable, a name already wrapped, code 5, codes past 14 and other element types are dropped.
		void AddFrameVariable( FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )override;

		//! Registers the variable with the engine, then wraps it unless its name is wrapped already.
		template< class V, class G = typename CgGlFrameVariableOf< V >::type >
		void AddFrameVariable( std::shared_ptr< V > const & p_pVariable, ObjectPtr const & p_pObject )
		{
			CgShaderProgram::AddFrameVariable( FrameVariablePtr( p_pVariable ), p_pObject );

			if ( p_pVariable && !m_mapCgGlFrameVariables.count( p_pVariable->GetName() ) )
			{
				m_mapCgGlFrameVariables.insert( std::make_pair( p_pVariable->GetName(), std::make_shared< G >( p_pVariable, this ) ) );
			}
		}

		//! The variable of that name, or an empty pointer.
		CgGlFrameVariablePtr GetCgGLFrameVariable( Trivet::String const & p_strName )const;
		//! The vertex stage's GL program object, 0 when it is not loaded: vertex attributes are found there.
		uint32_t GetVertexProgramObject()const;

		void SetAmbientLight( Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetMaterialAmbient( Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetMaterialDiffuse( Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetMaterialSpecular( Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetMaterialEmissive( Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetMaterialShininess( float p_fShininess );
		//! Copies a back-end's light table (slots 0 to 7, positions in world space) into the built-ins when it
		//! changed since the last copy; an unused slot gets black colours.
		template< class Table >
		void TakeLights( Table const & p_table );

	private:
		template< class V >
		std::shared_ptr< V > _declare( char const * p_szName, unsigned int p_uiCount );
		template< class V >
		static void _setPoint( std::shared_ptr< V > const & p_pVariable, Trivet::Math::Point< float, 4 > const & p_ptColour );
		//! Unloads every stage's Cg program.
		void _unloadStages();

	private:
		CgGlFrameVariablePtrStrMap m_mapCgGlFrameVariables;
		//! The generation of the light table last copied; 0 for none.
		uint64_t m_uiLightGeneration = 0;
	};

	template< class Table >
	void CgGlShaderProgram::TakeLights( Table const & p_table )
	{
		if ( !m_bLinked || !m_pLightsAmbient || p_table.GetGeneration() == m_uiLightGeneration )
		{
			return;
		}

		SetAmbientLight( p_table.GetAmbient() );
		Trivet::Math::Point< float, 4 > const l_ptBlack( 0.0f, 0.0f, 0.0f, 0.0f );

		for ( unsigned int l_uiSlot = 0; l_uiSlot < LightCount; ++l_uiSlot )
		{
			auto const * l_pLight = p_table.GetLight( int( l_uiSlot ) );

			if ( !l_pLight )
			{
				continue;
			}

			m_pLightsAmbient->GetValue( l_uiSlot ) = l_pLight->m_bOn ? Trivet::Math::Point< float, 4 >( l_pLight->m_clAmbient ) : l_ptBlack;
			m_pLightsDiffuse->GetValue( l_uiSlot ) = l_pLight->m_bOn ? Trivet::Math::Point< float, 4 >( l_pLight->m_clDiffuse ) : l_ptBlack;
			m_pLightsSpecular->GetValue( l_uiSlot ) = l_pLight->m_bOn ? Trivet::Math::Point< float, 4 >( l_pLight->m_clSpecular ) : l_ptBlack;
			m_pLightsPosition->GetValue( l_uiSlot ) = l_pLight->m_ptPosition;
			m_pLightsAttenuation->GetValue( l_uiSlot ) = l_pLight->m_ptAttenuation;
			float const * l_pOrientation = l_pLight->m_mtxOrientation.const_ptr();
			std::copy( l_pOrientation, l_pOrientation + 16, m_pLightsOrientation->GetValues() + 16 * l_uiSlot );
			m_pLightsExponent->GetValues()[l_uiSlot] = l_pLight->m_fExponent;
			m_pLightsCutOff->GetValues()[l_uiSlot] = l_pLight->m_fCutOff;
		}

		for ( FrameVariablePtr const & l_pVariable : { FrameVariablePtr( m_pLightsAmbient ), FrameVariablePtr( m_pLightsDiffuse ), FrameVariablePtr( m_pLightsSpecular ),
			FrameVariablePtr( m_pLightsPosition ), FrameVariablePtr( m_pLightsAttenuation ), FrameVariablePtr( m_pLightsOrientation ), FrameVariablePtr( m_pLightsExponent ),
			FrameVariablePtr( m_pLightsCutOff ) } )
		{
			l_pVariable->SetChanged();
		}

		m_uiLightGeneration = p_table.GetGeneration();
	}
}

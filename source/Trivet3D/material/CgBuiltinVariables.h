/*
 * Gives a Cg program one list of its light and material inputs, so that names, value types and
 * array lengths are stated in a single place. The deriving class passes in a callable that creates
 * each variable; the results are kept in typed members, and _builtins returns them under one
 * common pointer type for code that treats them alike. _declareBuiltins has to run first, as the
 * pointers are empty until then.
 */
#pragma once

#include "Trivet3D/material/CgMatrixFrameVariable.h"
#include "Trivet3D/material/CgOneFrameVariable.h"
#include "Trivet3D/material/CgPointFrameVariable.h"

#include <array>
#include <memory>

namespace Trivet3D
{
	//! The built-in light and material variables a back-end's Cg program declares in its vertex stage.
	class CgBuiltinVariables
	{
	protected:
		// An empty tag that carries a type as an ordinary argument, so p_declare can deduce V from
		// it. What p_declare returns for Kind< V > must be assignable to a shared pointer to V.
		template< class V > struct Kind { typedef V type; };

		//! Declares every built-in with p_declare( Kind< V >(), name, occurrences ); the lights have p_uiLights.
		template< class F >
		void _declareBuiltins( F const & p_declare, unsigned int p_uiLights )
		{
			// The last argument is the number of array elements: with p_uiLights at 8,
			// in_LightsDiffuse gets 8 and this single ambient colour gets 1. The strings must
			// match the names in the shader source.
			m_pAmbientLight = p_declare( Kind< CgPointFrameVariable< float, 4 > >(), "in_AmbientLight", 1 );
			m_pLightsAmbient = p_declare( Kind< CgPointFrameVariable< float, 4 > >(), "in_LightsAmbient", p_uiLights );
			m_pLightsDiffuse = p_declare( Kind< CgPointFrameVariable< float, 4 > >(), "in_LightsDiffuse", p_uiLights );
			m_pLightsSpecular = p_declare( Kind< CgPointFrameVariable< float, 4 > >(), "in_LightsSpecular", p_uiLights );
			m_pLightsPosition = p_declare( Kind< CgPointFrameVariable< float, 4 > >(), "in_LightsPosition", p_uiLights );
			m_pLightsOrientation = p_declare( Kind< CgMatrixFrameVariable< float, 4, 4 > >(), "in_LightsOrientation", p_uiLights );
			// Three floats here, unlike the four of the colours and positions; the type in the tag
			// has to agree with the member it is assigned to.
			m_pLightsAttenuation = p_declare( Kind< CgPointFrameVariable< float, 3 > >(), "in_LightsAttenuation", p_uiLights );
			m_pLightsExponent = p_declare( Kind< CgOneFrameVariable< float > >(), "in_LightsExponent", p_uiLights );
			m_pLightsCutOff = p_declare( Kind< CgOneFrameVariable< float > >(), "in_LightsCutOff", p_uiLights );
			m_pMatAmbient = p_declare( Kind< CgPointFrameVariable< float, 4 > >(), "in_MatAmbient", 1 );
			m_pMatDiffuse = p_declare( Kind< CgPointFrameVariable< float, 4 > >(), "in_MatDiffuse", 1 );
			m_pMatEmissive = p_declare( Kind< CgPointFrameVariable< float, 4 > >(), "in_MatEmissive", 1 );
			m_pMatSpecular = p_declare( Kind< CgPointFrameVariable< float, 4 > >(), "in_MatSpecular", 1 );
			m_pMatShininess = p_declare( Kind< CgOneFrameVariable< float > >(), "in_MatShininess", 1 );
		}

		//! The built-ins, in their order of declaration.
		std::array< FrameVariablePtr, 14 > _builtins()const
		{
			// A new built-in needs a member, a declaration above, an entry here and a larger array
			// size. With too few entries the array would end in empty pointers; with too many it
			// would not compile.
			return { FrameVariablePtr( m_pAmbientLight ), FrameVariablePtr( m_pLightsAmbient ), FrameVariablePtr( m_pLightsDiffuse ), FrameVariablePtr( m_pLightsSpecular ), FrameVariablePtr( m_pLightsPosition ), FrameVariablePtr( m_pLightsOrientation ), FrameVariablePtr( m_pLightsAttenuation ), FrameVariablePtr( m_pLightsExponent ), FrameVariablePtr( m_pLightsCutOff ), FrameVariablePtr( m_pMatAmbient ), FrameVariablePtr( m_pMatDiffuse ), FrameVariablePtr( m_pMatEmissive ), FrameVariablePtr( m_pMatSpecular ), FrameVariablePtr( m_pMatShininess ) };
		}

	protected:
		// These members keep the exact value type that the common pointer type of _builtins no
		// longer shows, so a deriving class can reach a variable without a cast.
		std::shared_ptr< CgPointFrameVariable< float, 4 > > m_pAmbientLight;
		std::shared_ptr< CgPointFrameVariable< float, 4 > > m_pLightsAmbient;
		std::shared_ptr< CgPointFrameVariable< float, 4 > > m_pLightsDiffuse;
		std::shared_ptr< CgPointFrameVariable< float, 4 > > m_pLightsSpecular;
		std::shared_ptr< CgPointFrameVariable< float, 4 > > m_pLightsPosition;
		std::shared_ptr< CgMatrixFrameVariable< float, 4, 4 > > m_pLightsOrientation;
		std::shared_ptr< CgPointFrameVariable< float, 3 > > m_pLightsAttenuation;
		std::shared_ptr< CgOneFrameVariable< float > > m_pLightsExponent;
		std::shared_ptr< CgOneFrameVariable< float > > m_pLightsCutOff;
		std::shared_ptr< CgPointFrameVariable< float, 4 > > m_pMatAmbient;
		std::shared_ptr< CgPointFrameVariable< float, 4 > > m_pMatDiffuse;
		std::shared_ptr< CgPointFrameVariable< float, 4 > > m_pMatEmissive;
		std::shared_ptr< CgPointFrameVariable< float, 4 > > m_pMatSpecular;
		std::shared_ptr< CgOneFrameVariable< float > > m_pMatShininess;
	};
}

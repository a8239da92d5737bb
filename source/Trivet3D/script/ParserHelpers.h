#pragma once

#include "Trivet3D/script/SceneFileContext.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/String.h"

namespace Trivet3D
{
	//! Returns p_bSet; when false, logs "Directive <" + p_szSection + p_szKeyword + "> : " + p_szProblem.
	inline bool CheckDirective( bool p_bSet, char const * p_szSection, char const * p_szKeyword, char const * p_szProblem, SceneFileContextPtr const & p_pContext )
	{
		if ( !p_bSet )
		{
			SceneFileParser::ParseError( Trivet::String( "Directive <" ) + p_szSection + p_szKeyword + "> : " + p_szProblem, p_pContext );
		}

		return p_bSet;
	}

	//! True when the context holds a scene.
	inline bool CheckScene( char const * p_szKeyword, SceneFileContextPtr const & p_pContext )
	{
		return CheckDirective( p_pContext->m_pScene != nullptr, "", p_szKeyword, "No scene initialised. Enter a scene name", p_pContext );
	}
}

#pragma once

#include "Trivet3D/script/SceneFileContext.h"

#include "trivetutils/String.h"

#include <cstdint>

namespace Trivet3D
{
	//! Texture indices a combiner source may name: 0 up to, not including, this limit (the texture stages
	//! the back-ends can address).
	constexpr int32_t ScriptTextureIndexLimit = 8;
	//! The map types a texture unit accepts: 0 normal, 1 reflexion, 2 sphere.
	constexpr int32_t ScriptMaxMapType = 2;

	//! Directives of materials and passes.
	/*!
	A material block builds its passes on a material of its own, which no manager knows and no render thread
	sees; its "}" hands the passes to the registered material of that name (created when there is none) and
	queues that material once for initialisation.
	*/
	bool Parser_RootMaterial( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_MaterialPass( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_MaterialEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassAmbient( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassDiffuse( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassSpecular( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassEmissive( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassShininess( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassAlpha( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassBaseTexColour( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassDoubleFace( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassBlendFunc( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassTextureUnit( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );

	//! Directives of texture units and their environments.
	bool Parser_UnitImage( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_UnitColour( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_UnitMapType( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_UnitAlphaFunc( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_UnitBlendMode( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_UnitRGBCombination( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_UnitAlphaCombination( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_UnitRgbBlend( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_UnitAlphaBlend( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_UnitEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
}

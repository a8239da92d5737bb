#pragma once

#include "Trivet3D/script/SceneFileContext.h"

#include "trivetutils/String.h"

namespace Trivet3D
{
	//! Directives of fonts and text overlays.
	/*!
	Fonts go into the scene manager's font manager when their block ends; text overlays into the process-wide
	overlay manager, hidden while their block is open.
	*/
	bool Parser_RootFont( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_RootTextOverlay( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_FontFile( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_FontHeight( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_FontEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_TextOverlayFont( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_OverlayMaterial( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_TextOverlayText( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_OverlayPosition( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_OverlaySize( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_TextOverlayEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
}

/*
 * Declares the handlers for the scene-file directives that describe scene nodes, lights, cameras
 * and the ambient light. All of them share one signature, the same one the shader directive
 * handlers have, so a dispatcher can call any of them alike with a directive's parameters and the
 * parse context. The context is a shared pointer, which lets the handlers work on one common
 * object instead of keeping state of their own.
 */
#pragma once

#include "Trivet3D/script/SceneFileContext.h"

#include "trivetutils/String.h"

namespace Trivet3D
{
	//! Directives of scene nodes, lights, cameras and the ambient light.
	bool Parser_RootSceneNode( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_RootLight( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_RootCamera( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_RootAmbientLight( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	// The parameters come in by non-const reference: a caller has to pass a String variable, not a
	// temporary, and a handler is free to alter that caller's string while it reads it.
	bool Parser_NodeParent( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_NodePosition( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_NodeOrientation( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_NodeScale( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_NodeEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_LightParent( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_LightType( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_LightPosition( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_LightAmbient( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_LightDiffuse( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_LightSpecular( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_LightAttenuation( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_LightCutOff( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_LightExponent( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_LightOrientation( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_LightEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CameraParent( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CameraViewport( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CameraEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
}

/*
 * Declares the functions that handle the geometry directives of a scene script, from object down
 * to face, and the face limit for generated primitives. They are free functions with no object
 * behind them, so whatever one directive must leave for the next travels in the context that each
 * call receives. The shared signature lets them all be stored and called through one function
 * pointer type. The limit works out at 524288 faces and is 64 bits wide, so a face count compared
 * with it is compared in 64 bits.
 */
#pragma once

#include "Trivet3D/script/SceneFileContext.h"

#include "trivetutils/String.h"

#include <cstdint>

namespace Trivet3D
{
	//! The most faces a mesh type directive may have a primitive generated with.
	constexpr uint64_t MaxScriptPrimitiveFaces = uint64_t( 1 ) << 19;

	//! Directives of objects, meshes, submeshes, smoothing groups and faces.
	bool Parser_RootObject( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	// The parameter text is a non-const reference here and below, so the caller has to pass a
	// string of its own that may be changed.
	bool Parser_ObjectParent( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_ObjectMesh( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_ObjectEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_MeshType( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_MeshFile( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_MeshMaterial( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_MeshSubmesh( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_MeshEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_SubmeshMaterial( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_SubmeshVertex( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_SubmeshSmoothingGroup( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_SubmeshEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_SmoothingGroupFace( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_SmoothingGroupFaceUV( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_SmoothingGroupFaceNormals( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_SmoothingGroupFaceTangents( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_SmoothingGroupEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
}

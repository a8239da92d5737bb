/*
 * Declares the handlers of the scene file directives for shaders as free functions with one
 * signature: the directive's parameter text by mutable reference, the parse context by value, and
 * a bool result. Because the signature is the same throughout, one function pointer type fits them
 * all, and a new handler has to keep it. Three parallel families follow, one for each shading
 * language, each with the same twelve directives behind its prefix and its own pass directive. Of
 * the arguments, the context is the one that can carry state from one directive to the next.
 */
#pragma once

#include "Trivet3D/script/SceneFileContext.h"

#include "trivetutils/String.h"

namespace Trivet3D
{
	//! Directives of shader programs (GLSL, HLSL and Cg), their stages and their variables.
	/*!
	A program block always opens, also when the render system gives no program of that language; its stage
	directives then report that the shader is not initialised. GLSL and HLSL share the variable directives.
	*/
	bool Parser_PassGlShader( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassHlShader( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_PassCgShader( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );

	// The File, Text, Variable and End handlers below serve all three stages and take no stage
	// argument, so the stage they act on has to come from the context.
	bool Parser_GlVertexShader( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_GlPixelShader( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_GlGeometryShader( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	// GlShaderEnd, GlShaderProgramEnd and GlShaderVariableEnd are three separate handlers with an
	// identical signature: the compiler cannot notice when one is used in place of another.
	bool Parser_GlShaderEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_GlShaderProgramFile( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_GlShaderProgramText( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_GlShaderProgramVariable( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_GlShaderProgramEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	// Type, name and value of a variable arrive as separate directives, so one variable is
	// described over several calls.
	bool Parser_GlShaderVariableType( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_GlShaderVariableName( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_GlShaderVariableValue( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_GlShaderVariableEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );

	bool Parser_HlVertexShader( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_HlPixelShader( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_HlGeometryShader( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_HlShaderEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_HlShaderProgramFile( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_HlShaderProgramText( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_HlShaderProgramVariable( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_HlShaderProgramEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	//! The GLSL type, name and value directives under their HLSL names.
	bool Parser_HlShaderVariableType( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_HlShaderVariableName( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_HlShaderVariableValue( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	// The end of a variable block is not among the directives shared with GLSL by the remark
	// above.
	bool Parser_HlShaderVariableEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );

	// The sharing of variable directives is stated for GLSL and HLSL only, so a change to those
	// has to be checked against the Cg ones separately.
	bool Parser_CgVertexShader( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CgPixelShader( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CgGeometryShader( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CgShaderEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CgShaderProgramFile( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CgShaderProgramText( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CgShaderProgramVariable( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CgShaderProgramEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CgShaderVariableType( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CgShaderVariableName( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CgShaderVariableValue( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	bool Parser_CgShaderVariableEnd( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
}

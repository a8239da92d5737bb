/*
 * Exposes the core Cg calls as plain functions over the shared registry, which decides whether a
 * context, program or parameter handle is live. Program creation is the one call with real work:
 * it sends the source either to a registered profile layer or to the shader translator, then adds
 * the result to the registry. A failed creation on a live context leaves its message in that
 * context's listing, and a successful one clears it. The value setters hand over to the parameter
 * writer.
 */
#include "CgRuntime/Cg.h"

#include "CgRuntime/CgCallLog.h"
#include "CgRuntime/CgGlState.h"
#include "CgRuntime/CgParameterWriter.h"
#include "CgRuntime/CgProfileLayer.h"
#include "CgRuntime/CgRegistry.h"

#include "ShaderTranslator/ShaderTranslator.h"

using Trivet::Cg::CgCallLog;
using Trivet::Cg::CgGlState;
using Trivet::Cg::CgRegistry;

CGcontext cgCreateContext()
{
	CgCallLog::Record( "cgCreateContext" );
	return CgRegistry::Get().CreateContext();
}

void cgDestroyContext( CGcontext p_context )
{
	auto l_lock = CgRegistry::Lock();
	CgCallLog::Record( "cgDestroyContext" );
	CgRegistry::Get().DestroyContext( p_context );
}

CGbool cgIsContext( CGcontext p_context )
{
	return CgRegistry::Get().IsContext( p_context ) ? CG_TRUE : CG_FALSE;
}

char const * cgGetLastListing( CGcontext p_context )
{
	auto l_lock = CgRegistry::Lock();

	if ( !CgRegistry::Get().IsContext( p_context ) || p_context->m_strListing.empty() )
	{
		return nullptr;
	}

	// The pointer leads into the context's own string: it holds until the next cgCreateProgram on
	// this context changes the listing, or the context is destroyed. Callers that need the text
	// longer must copy it.
	return p_context->m_strListing.c_str();
}

CGprogram cgCreateProgram( CGcontext p_context, CGenum p_eType, char const * p_szProgram, CGprofile p_eProfile, char const * p_szEntry, char const ** )
{
	auto l_lock = CgRegistry::Lock();
	// Recorded before the handle is checked, so refused calls show up in the log too.
	CgCallLog::Record( "cgCreateProgram " + std::to_string( int( p_eProfile ) ) );

	if ( !CgRegistry::Get().IsContext( p_context ) )
	{
		return nullptr;
	}

	int l_iStage = CgGlState::StageIndex( p_eProfile );
	// A layer is looked up only when the profile has no OpenGL stage, so an OpenGL profile always
	// goes to the translator below.
	Trivet::Cg::CgProfileLayer * l_pLayer = l_iStage < 0 ? Trivet::Cg::CgProfileLayer::Find( p_eProfile ) : nullptr;

	if ( l_pLayer && p_eType == CG_SOURCE && p_szProgram )
	{
		Trivet::Shader::TranslatedShader l_reflection;
		std::string l_strError;
		// The layer writes the uniforms it finds straight into the reflection, which is then
		// registered just like a translated shader's.
		std::unique_ptr< CgLayerProgram > l_pProgram = l_pLayer->Compile( p_szProgram, p_eProfile, p_szEntry ? p_szEntry : "main", l_reflection.m_arrayUniforms, l_strError );

		if ( !l_pProgram )
		{
			p_context->m_strListing = l_strError.empty() ? std::string( "the program does not compile" ) : l_strError;
			return nullptr;
		}

		p_context->m_strListing.clear();
		CGprogram l_program = CgRegistry::Get().AddProgram( p_context, p_eProfile, std::move( l_reflection ) );
		// The compiled side is attached after registration because AddProgram creates the program
		// object that will own it.
		l_program->m_pLayer = std::move( l_pProgram );
		return l_program;
	}

	// Also reached by layer profiles whose type is not CG_SOURCE or whose source is null. The
	// messages are tested in that order, so the profile is blamed only when type and source are
	// both fine.
	if ( p_eType != CG_SOURCE || !p_szProgram || l_iStage < 0 )
	{
		p_context->m_strListing = p_eType != CG_SOURCE ? "only source programs are supported"
			: !p_szProgram ? "no source was given"
			: "the profile " + std::to_string( int( p_eProfile ) ) + " is not an OpenGL profile of this runtime";
		return nullptr;
	}

	using namespace Trivet::Shader;
	TranslatorOptions l_options;
	l_options.m_eLanguage = eLANGUAGE::eCG;
	// Stage 0 is vertex, 1 is fragment, and what remains is geometry, negative stages having been
	// turned away above.
	l_options.m_eStage = l_iStage == 0 ? eSTAGE::eVERTEX : l_iStage == 1 ? eSTAGE::eFRAGMENT : eSTAGE::eGEOMETRY;
	l_options.m_strEntry = p_szEntry ? p_szEntry : "";
	l_options.m_uiGlslVersion = 330;
	l_options.m_bSeparable = true;
	// The engine's attribute names, so its vertex buffers find a Cg program's inputs.
	l_options.m_mapInputNames = { { "POSITION0", "vertex" }, { "NORMAL0", "normal" }, { "TANGENT0", "tangent" }, { "TEXCOORD0", "texture" } };
	TranslatedShader l_shader;
	std::string l_strError;

	if ( !ShaderTranslator::Translate( p_szProgram, l_options, l_shader, l_strError ) )
	{
		p_context->m_strListing = l_strError;
		return nullptr;
	}

	p_context->m_strListing.clear();
	return CgRegistry::Get().AddProgram( p_context, p_eProfile, std::move( l_shader ) );
}

void cgDestroyProgram( CGprogram p_program )
{
	auto l_lock = CgRegistry::Lock();
	CgCallLog::Record( "cgDestroyProgram" );
	CgRegistry::Get().DestroyProgram( p_program );
}

CGbool cgIsProgram( CGprogram p_program )
{
	return CgRegistry::Get().IsProgram( p_program ) ? CG_TRUE : CG_FALSE;
}

CGparameter cgGetNamedParameter( CGprogram p_program, char const * p_szName )
{
	// A null name is answered here and never reaches the registry's lookup.
	return p_szName ? CgRegistry::Get().GetNamedParameter( p_program, p_szName ) : nullptr;
}

CGbool cgIsParameter( CGparameter p_parameter )
{
	return CgRegistry::Get().IsParameter( p_parameter ) ? CG_TRUE : CG_FALSE;
}

TRIVET_CG_VECTOR_SETTERS( cgSetParameter )

TRIVET_CG_MATRIX_SETTERS( cgSetMatrixParameter )

void cgSetParameterValuefr( CGparameter p_parameter, int p_iCount, float const * p_pValues )
{
	Trivet::Cg::CgParameterWriter::WriteValues( "cgSetParameterValuefr", p_parameter, p_iCount, p_pValues );
}

void cgSetParameterValuedr( CGparameter p_parameter, int p_iCount, double const * p_pValues )
{
	Trivet::Cg::CgParameterWriter::WriteValues( "cgSetParameterValuedr", p_parameter, p_iCount, p_pValues );
}

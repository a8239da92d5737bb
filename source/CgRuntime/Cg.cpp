#include "CgRuntime/Cg.h"

#include "CgRuntime/CgCallLog.h"
#include "CgRuntime/CgGlState.h"
#include "CgRuntime/CgParameterWriter.h"
#include "CgRuntime/CgRegistry.h"

#include "ShaderTranslator/ShaderTranslator.h"

using Trivet::Cg::CgCallLog;
using Trivet::Cg::CgGlState;
using Trivet::Cg::CgParameterWriter;
using Trivet::Cg::CgRegistry;

namespace
{
	std::recursive_mutex & RegistryMutex()
	{
		return CgRegistry::Get().Mutex();
	}
}

CGcontext cgCreateContext()
{
	CgCallLog::Record( "cgCreateContext" );
	return CgRegistry::Get().CreateContext();
}

void cgDestroyContext( CGcontext p_context )
{
	std::lock_guard< std::recursive_mutex > l_lock( RegistryMutex() );
	CgCallLog::Record( "cgDestroyContext" );
	CgRegistry::Get().DestroyContext( p_context );
}

CGbool cgIsContext( CGcontext p_context )
{
	return CgRegistry::Get().IsContext( p_context ) ? CG_TRUE : CG_FALSE;
}

char const * cgGetLastListing( CGcontext p_context )
{
	std::lock_guard< std::recursive_mutex > l_lock( RegistryMutex() );

	if ( !CgRegistry::Get().IsContext( p_context ) || p_context->m_strListing.empty() )
	{
		return nullptr;
	}

	return p_context->m_strListing.c_str();
}

CGprogram cgCreateProgram( CGcontext p_context, CGenum p_eType, char const * p_szProgram, CGprofile p_eProfile, char const * p_szEntry, char const ** )
{
	std::lock_guard< std::recursive_mutex > l_lock( RegistryMutex() );
	CgCallLog::Record( "cgCreateProgram " + std::to_string( int( p_eProfile ) ) );

	if ( !CgRegistry::Get().IsContext( p_context ) )
	{
		return nullptr;
	}

	int l_iStage = CgGlState::StageIndex( p_eProfile );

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
	std::lock_guard< std::recursive_mutex > l_lock( RegistryMutex() );
	CgCallLog::Record( "cgDestroyProgram" );
	CgRegistry::Get().DestroyProgram( p_program );
}

CGbool cgIsProgram( CGprogram p_program )
{
	return CgRegistry::Get().IsProgram( p_program ) ? CG_TRUE : CG_FALSE;
}

CGparameter cgGetNamedParameter( CGprogram p_program, char const * p_szName )
{
	return p_szName ? CgRegistry::Get().GetNamedParameter( p_program, p_szName ) : nullptr;
}

CGbool cgIsParameter( CGparameter p_parameter )
{
	return CgRegistry::Get().IsParameter( p_parameter ) ? CG_TRUE : CG_FALSE;
}

#define TRIVET_CG_SETTER( p_name, p_type, p_count ) \
	void p_name( CGparameter p_parameter, p_type const * p_pValues ) \
	{ \
		CgParameterWriter::WriteVector( #p_name, p_parameter, p_count, p_pValues ); \
	}

TRIVET_CG_SETTER( cgSetParameter1fv, float, 1 )
TRIVET_CG_SETTER( cgSetParameter2fv, float, 2 )
TRIVET_CG_SETTER( cgSetParameter3fv, float, 3 )
TRIVET_CG_SETTER( cgSetParameter4fv, float, 4 )
TRIVET_CG_SETTER( cgSetParameter1dv, double, 1 )
TRIVET_CG_SETTER( cgSetParameter2dv, double, 2 )
TRIVET_CG_SETTER( cgSetParameter3dv, double, 3 )
TRIVET_CG_SETTER( cgSetParameter4dv, double, 4 )

void cgSetMatrixParameterfr( CGparameter p_parameter, float const * p_pMatrix )
{
	CgParameterWriter::WriteMatrix( "cgSetMatrixParameterfr", p_parameter, p_pMatrix );
}

void cgSetMatrixParameterdr( CGparameter p_parameter, double const * p_pMatrix )
{
	CgParameterWriter::WriteMatrix( "cgSetMatrixParameterdr", p_parameter, p_pMatrix );
}

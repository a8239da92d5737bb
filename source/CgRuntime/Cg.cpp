#include "CgRuntime/Cg.h"

#include "CgRuntime/CgRegistry.h"

#include "Trivet3D/main/Logger.h"

using Trivet::Cg::CgRegistry;

CGcontext cgCreateContext()
{
	return CgRegistry::Get().CreateContext();
}

void cgDestroyContext( CGcontext p_context )
{
	CgRegistry::Get().DestroyContext( p_context );
}

CGbool cgIsContext( CGcontext p_context )
{
	return CgRegistry::Get().IsContext( p_context ) ? CG_TRUE : CG_FALSE;
}

CGprogram cgCreateProgram( CGcontext, CGenum, char const *, CGprofile, char const *, char const ** )
{
	Trivet3D::Logger::LogWarning( std::string( "cgCreateProgram - Cg programs are not available yet" ) );
	return nullptr;
}

void cgDestroyProgram( CGprogram p_program )
{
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

// No program exists yet, so no parameter is ever live: the setters only check their handle.
#define TRIVET_CG_SETTER( p_name, p_type ) \
	void p_name( CGparameter p_parameter, p_type const * p_pValues ) \
	{ \
		if ( !p_pValues || !CgRegistry::Get().IsParameter( p_parameter ) ) \
		{ \
			return; \
		} \
	}

TRIVET_CG_SETTER( cgSetParameter1fv, float )
TRIVET_CG_SETTER( cgSetParameter2fv, float )
TRIVET_CG_SETTER( cgSetParameter3fv, float )
TRIVET_CG_SETTER( cgSetParameter4fv, float )
TRIVET_CG_SETTER( cgSetParameter1dv, double )
TRIVET_CG_SETTER( cgSetParameter2dv, double )
TRIVET_CG_SETTER( cgSetParameter3dv, double )
TRIVET_CG_SETTER( cgSetParameter4dv, double )
TRIVET_CG_SETTER( cgSetMatrixParameterfr, float )
TRIVET_CG_SETTER( cgSetMatrixParameterdr, double )

#include "CgRuntime/CgGL.h"

#include "CgRuntime/CgRegistry.h"

using Trivet::Cg::CgRegistry;

CGprofile cgGLGetLatestProfile( CGGLenum p_eClass )
{
	switch ( p_eClass )
	{
	case CG_GL_VERTEX:
		return CG_PROFILE_GLSLV;

	case CG_GL_FRAGMENT:
		return CG_PROFILE_GLSLF;

	case CG_GL_GEOMETRY:
		return CG_PROFILE_GLSLG;

	default:
		return CG_PROFILE_UNKNOWN;
	}
}

void cgGLSetOptimalOptions( CGprofile )
{
}

void cgGLLoadProgram( CGprogram p_program )
{
	CgRegistry::Get().SetLoaded( p_program, true );
}

void cgGLUnloadProgram( CGprogram p_program )
{
	CgRegistry::Get().SetLoaded( p_program, false );
}

CGbool cgGLIsProgramLoaded( CGprogram p_program )
{
	return CgRegistry::Get().IsLoaded( p_program ) ? CG_TRUE : CG_FALSE;
}

void cgGLBindProgram( CGprogram )
{
	// Binding needs a program, and none compiles yet.
}

void cgGLEnableProfile( CGprofile )
{
}

void cgGLDisableProfile( CGprofile )
{
}

#define TRIVET_CGGL_SETTER( p_name, p_type ) \
	void p_name( CGparameter p_parameter, p_type const * p_pValues ) \
	{ \
		if ( !p_pValues || !CgRegistry::Get().IsParameter( p_parameter ) ) \
		{ \
			return; \
		} \
	}

#define TRIVET_CGGL_ARRAY_SETTER( p_name, p_type ) \
	void p_name( CGparameter p_parameter, long p_lOffset, long p_lCount, p_type const * p_pValues ) \
	{ \
		if ( !p_pValues || p_lOffset < 0 || p_lCount < 0 || !CgRegistry::Get().IsParameter( p_parameter ) ) \
		{ \
			return; \
		} \
	}

TRIVET_CGGL_SETTER( cgGLSetParameter1fv, float )
TRIVET_CGGL_SETTER( cgGLSetParameter2fv, float )
TRIVET_CGGL_SETTER( cgGLSetParameter3fv, float )
TRIVET_CGGL_SETTER( cgGLSetParameter4fv, float )
TRIVET_CGGL_SETTER( cgGLSetParameter1dv, double )
TRIVET_CGGL_SETTER( cgGLSetParameter2dv, double )
TRIVET_CGGL_SETTER( cgGLSetParameter3dv, double )
TRIVET_CGGL_SETTER( cgGLSetParameter4dv, double )
TRIVET_CGGL_SETTER( cgGLSetMatrixParameterfr, float )
TRIVET_CGGL_SETTER( cgGLSetMatrixParameterdr, double )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray1f, float )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray2f, float )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray3f, float )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray4f, float )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray1d, double )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray2d, double )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray3d, double )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray4d, double )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetMatrixParameterArrayfr, float )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetMatrixParameterArraydr, double )

#pragma once

#include "CgRuntime/CgTypes.h"

//! The Cg runtime's core calls: contexts, programs from source text, named parameters and their setters.
/*!
Every handle is validated: a null, destroyed or foreign handle makes a call do nothing (a getter then
answers null or false). Programs are compiled by the shader translator (the Cg subset it takes); each
parameter keeps a copy of its value, which goes up whenever its program is loaded or bound.
*/

#define CG_API extern "C" __attribute__( ( visibility( "default" ) ) )

typedef int CGbool;
#define CG_FALSE 0
#define CG_TRUE 1

typedef enum : int
{
	CG_UNKNOWN = 4096,
	CG_SOURCE = 4112,
	CG_OBJECT = 4113,
} CGenum;

// Profiles the OpenGL layer may choose (CG_PROFILE_UNKNOWN is in CgTypes.h).
constexpr CGprofile CG_PROFILE_GLSLV = CGprofile( 7007 );
constexpr CGprofile CG_PROFILE_GLSLF = CGprofile( 7008 );
constexpr CGprofile CG_PROFILE_GLSLG = CGprofile( 7016 );

CG_API CGcontext cgCreateContext();
//! Destroys the context and every program made in it.
CG_API void cgDestroyContext( CGcontext p_context );
CG_API CGbool cgIsContext( CGcontext p_context );

//! The compiler's message for the last program the context could not make, or null.
CG_API char const * cgGetLastListing( CGcontext p_context );
//! A program compiled from source (CG_SOURCE) for a profile; null when it cannot be made (see cgGetLastListing).
CG_API CGprogram cgCreateProgram( CGcontext p_context, CGenum p_eType, char const * p_szProgram, CGprofile p_eProfile, char const * p_szEntry, char const ** p_pszArgs );
CG_API void cgDestroyProgram( CGprogram p_program );
CG_API CGbool cgIsProgram( CGprogram p_program );
//! The program's parameter of that name, or null.
CG_API CGparameter cgGetNamedParameter( CGprogram p_program, char const * p_szName );
CG_API CGbool cgIsParameter( CGparameter p_parameter );

CG_API void cgSetParameter1fv( CGparameter p_parameter, float const * p_pValues );
CG_API void cgSetParameter2fv( CGparameter p_parameter, float const * p_pValues );
CG_API void cgSetParameter3fv( CGparameter p_parameter, float const * p_pValues );
CG_API void cgSetParameter4fv( CGparameter p_parameter, float const * p_pValues );
CG_API void cgSetParameter1dv( CGparameter p_parameter, double const * p_pValues );
CG_API void cgSetParameter2dv( CGparameter p_parameter, double const * p_pValues );
CG_API void cgSetParameter3dv( CGparameter p_parameter, double const * p_pValues );
CG_API void cgSetParameter4dv( CGparameter p_parameter, double const * p_pValues );
//! p_iCount values filling the parameter from its start: every element's components, matrices in row order.
CG_API void cgSetParameterValuefr( CGparameter p_parameter, int p_iCount, float const * p_pValues );
CG_API void cgSetParameterValuedr( CGparameter p_parameter, int p_iCount, double const * p_pValues );
//! The values in row order.
CG_API void cgSetMatrixParameterfr( CGparameter p_parameter, float const * p_pMatrix );
CG_API void cgSetMatrixParameterdr( CGparameter p_parameter, double const * p_pMatrix );

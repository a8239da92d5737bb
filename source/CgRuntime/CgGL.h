#pragma once

#include "CgRuntime/Cg.h"

//! The Cg runtime's OpenGL layer: profiles, program loading and binding, parameter setters.
/*!
The same handle rules as the core calls: anything but a live handle makes a call do nothing. Loading
makes a separable GL program of the stage; binding and enabling put it in the current GL context's
program pipeline. GL is called only while a context is current.
*/

typedef enum : int
{
	CG_GL_VERTEX = 8,
	CG_GL_FRAGMENT = 9,
	CG_GL_GEOMETRY = 10,
} CGGLenum;

//! The best profile of the stage class, CG_PROFILE_UNKNOWN for another class.
CG_API CGprofile cgGLGetLatestProfile( CGGLenum p_eClass );
CG_API void cgGLSetOptimalOptions( CGprofile p_eProfile );
CG_API void cgGLLoadProgram( CGprogram p_program );
CG_API void cgGLUnloadProgram( CGprogram p_program );
CG_API CGbool cgGLIsProgramLoaded( CGprogram p_program );
//! The loaded program's separable GL program object, 0 when not loaded.
CG_API unsigned cgGLGetProgramID( CGprogram p_program );
CG_API void cgGLBindProgram( CGprogram p_program );
CG_API void cgGLEnableProfile( CGprofile p_eProfile );
CG_API void cgGLDisableProfile( CGprofile p_eProfile );

CG_API void cgGLSetParameter1fv( CGparameter p_parameter, float const * p_pValues );
CG_API void cgGLSetParameter2fv( CGparameter p_parameter, float const * p_pValues );
CG_API void cgGLSetParameter3fv( CGparameter p_parameter, float const * p_pValues );
CG_API void cgGLSetParameter4fv( CGparameter p_parameter, float const * p_pValues );
CG_API void cgGLSetParameter1dv( CGparameter p_parameter, double const * p_pValues );
CG_API void cgGLSetParameter2dv( CGparameter p_parameter, double const * p_pValues );
CG_API void cgGLSetParameter3dv( CGparameter p_parameter, double const * p_pValues );
CG_API void cgGLSetParameter4dv( CGparameter p_parameter, double const * p_pValues );
//! Elements p_lOffset to p_lOffset + p_lCount - 1 of an array parameter.
CG_API void cgGLSetParameterArray1f( CGparameter p_parameter, long p_lOffset, long p_lCount, float const * p_pValues );
CG_API void cgGLSetParameterArray2f( CGparameter p_parameter, long p_lOffset, long p_lCount, float const * p_pValues );
CG_API void cgGLSetParameterArray3f( CGparameter p_parameter, long p_lOffset, long p_lCount, float const * p_pValues );
CG_API void cgGLSetParameterArray4f( CGparameter p_parameter, long p_lOffset, long p_lCount, float const * p_pValues );
CG_API void cgGLSetParameterArray1d( CGparameter p_parameter, long p_lOffset, long p_lCount, double const * p_pValues );
CG_API void cgGLSetParameterArray2d( CGparameter p_parameter, long p_lOffset, long p_lCount, double const * p_pValues );
CG_API void cgGLSetParameterArray3d( CGparameter p_parameter, long p_lOffset, long p_lCount, double const * p_pValues );
CG_API void cgGLSetParameterArray4d( CGparameter p_parameter, long p_lOffset, long p_lCount, double const * p_pValues );
//! Matrices in row order.
CG_API void cgGLSetMatrixParameterfr( CGparameter p_parameter, float const * p_pMatrix );
CG_API void cgGLSetMatrixParameterdr( CGparameter p_parameter, double const * p_pMatrix );
CG_API void cgGLSetMatrixParameterArrayfr( CGparameter p_parameter, long p_lOffset, long p_lCount, float const * p_pMatrices );
CG_API void cgGLSetMatrixParameterArraydr( CGparameter p_parameter, long p_lOffset, long p_lCount, double const * p_pMatrices );

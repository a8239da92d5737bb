/*
 * Forwards the OpenGL side of the Cg runtime: program calls go to the shared GL state, parameter
 * calls to the parameter writer. Program and profile switches hold the registry's recursive mutex
 * from the log entry to the end of the work, so a handle found live cannot be destroyed by another
 * thread that takes the same lock. The call is logged before the handle is checked, which keeps
 * refused calls visible in the recorded order. Most setters are generated by two macros, as they
 * differ only in name, value type and component count.
 */
#include "CgRuntime/CgGL.h"

#include "CgRuntime/CgCallLog.h"
#include "CgRuntime/CgGlState.h"
#include "CgRuntime/CgParameterWriter.h"
#include "CgRuntime/CgRegistry.h"

using Trivet::Cg::CgCallLog;
using Trivet::Cg::CgGlState;
using Trivet::Cg::CgParameterWriter;
using Trivet::Cg::CgRegistry;

namespace
{
	// The mutex is recursive, so a thread that already holds it can enter another of these calls
	// without blocking itself.
	std::recursive_mutex & RegistryMutex()
	{
		return CgRegistry::Get().Mutex();
	}

	//! The call's name and the program's profile, for the call log.
	std::string ProgramCall( char const * p_szCall, CGprogram p_program )
	{
		// The profile is read only from a live program; for others the text ends in "invalid", as
		// in "cgGLBindProgram invalid", against "cgGLBindProgram 7007" for a live vertex program.
		return std::string( p_szCall ) + " " + ( CgRegistry::Get().IsProgram( p_program ) ? std::to_string( int( p_program->m_eProfile ) ) : std::string( "invalid" ) );
	}
}

CGprofile cgGLGetLatestProfile( CGGLenum p_eClass )
{
	// Stays the answer for a class that is none of the three below.
	CGprofile l_eResult = CG_PROFILE_UNKNOWN;

	switch ( p_eClass )
	{
	case CG_GL_VERTEX:
		l_eResult = CG_PROFILE_GLSLV;
		break;

	case CG_GL_FRAGMENT:
		l_eResult = CG_PROFILE_GLSLF;
		break;

	case CG_GL_GEOMETRY:
		l_eResult = CG_PROFILE_GLSLG;
		break;

	default:
		break;
	}

	// Logs the requested class, not the profile chosen, so an unknown class can be seen in the
	// log. No registry lock is needed, as no handle is involved.
	CgCallLog::Record( "cgGLGetLatestProfile " + std::to_string( int( p_eClass ) ) );
	return l_eResult;
}

void cgGLSetOptimalOptions( CGprofile p_eProfile )
{
	// Recording is all this call does: no option or GL state changes, so callers may leave it out
	// or repeat it freely.
	CgCallLog::Record( "cgGLSetOptimalOptions " + std::to_string( int( p_eProfile ) ) );
}

void cgGLLoadProgram( CGprogram p_program )
{
	std::lock_guard< std::recursive_mutex > l_lock( RegistryMutex() );
	CgCallLog::Record( ProgramCall( "cgGLLoadProgram", p_program ) );

	// A null, destroyed or foreign handle ends here silently, as the function has no result to
	// report it with.
	if ( CgRegistry::Get().IsProgram( p_program ) )
	{
		CgGlState::Get().Load( p_program );
	}
}

void cgGLUnloadProgram( CGprogram p_program )
{
	std::lock_guard< std::recursive_mutex > l_lock( RegistryMutex() );
	CgCallLog::Record( ProgramCall( "cgGLUnloadProgram", p_program ) );

	if ( CgRegistry::Get().IsProgram( p_program ) )
	{
		CgGlState::Get().Unload( p_program );
	}
}

CGbool cgGLIsProgramLoaded( CGprogram p_program )
{
	std::lock_guard< std::recursive_mutex > l_lock( RegistryMutex() );
	// The live check comes first and stops the test, so the loaded flag is never read through a
	// dead handle.
	return CgRegistry::Get().IsProgram( p_program ) && p_program->m_bLoaded ? CG_TRUE : CG_FALSE;
}

unsigned cgGLGetProgramID( CGprogram p_program )
{
	std::lock_guard< std::recursive_mutex > l_lock( RegistryMutex() );
	// Gives 0 for a dead handle, which OpenGL never uses as the name of a program object.
	return CgRegistry::Get().IsProgram( p_program ) ? p_program->m_uiGlProgram : 0u;
}

void cgGLBindProgram( CGprogram p_program )
{
	std::lock_guard< std::recursive_mutex > l_lock( RegistryMutex() );
	CgCallLog::Record( ProgramCall( "cgGLBindProgram", p_program ) );

	if ( CgRegistry::Get().IsProgram( p_program ) )
	{
		CgGlState::Get().Bind( p_program );
	}
}

void cgGLEnableProfile( CGprofile p_eProfile )
{
	std::lock_guard< std::recursive_mutex > l_lock( RegistryMutex() );
	CgCallLog::Record( "cgGLEnableProfile " + std::to_string( int( p_eProfile ) ) );
	// Enabling and disabling share one method, told apart by the flag; the profile is passed on
	// unchecked.
	CgGlState::Get().Enable( p_eProfile, true );
}

void cgGLDisableProfile( CGprofile p_eProfile )
{
	std::lock_guard< std::recursive_mutex > l_lock( RegistryMutex() );
	CgCallLog::Record( "cgGLDisableProfile " + std::to_string( int( p_eProfile ) ) );
	CgGlState::Get().Enable( p_eProfile, false );
}

// Defines one setter for a single vector. #p_name turns the function's name into text, so the name
// given to the writer cannot drift from the real one.
#define TRIVET_CGGL_SETTER( p_name, p_type, p_count ) \
	void p_name( CGparameter p_parameter, p_type const * p_pValues ) \
	{ \
		CgParameterWriter::WriteVector( #p_name, p_parameter, p_count, p_pValues ); \
	}

// The array form adds an offset and a count, handed on as given. For example,
// cgGLSetParameterArray3f with offset 2 and count 4 calls WriteVectorArray with 3 components,
// offset 2 and count 4.
#define TRIVET_CGGL_ARRAY_SETTER( p_name, p_type, p_count ) \
	void p_name( CGparameter p_parameter, long p_lOffset, long p_lCount, p_type const * p_pValues ) \
	{ \
		CgParameterWriter::WriteVectorArray( #p_name, p_parameter, p_count, p_lOffset, p_lCount, p_pValues ); \
	}

// The last argument must match the digit in the name: it tells the writer how many components a
// vector has, so cgGLSetParameter3fv passes 3.
TRIVET_CGGL_SETTER( cgGLSetParameter1fv, float, 1 )
TRIVET_CGGL_SETTER( cgGLSetParameter2fv, float, 2 )
TRIVET_CGGL_SETTER( cgGLSetParameter3fv, float, 3 )
TRIVET_CGGL_SETTER( cgGLSetParameter4fv, float, 4 )
TRIVET_CGGL_SETTER( cgGLSetParameter1dv, double, 1 )
TRIVET_CGGL_SETTER( cgGLSetParameter2dv, double, 2 )
TRIVET_CGGL_SETTER( cgGLSetParameter3dv, double, 3 )
TRIVET_CGGL_SETTER( cgGLSetParameter4dv, double, 4 )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray1f, float, 1 )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray2f, float, 2 )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray3f, float, 3 )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray4f, float, 4 )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray1d, double, 1 )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray2d, double, 2 )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray3d, double, 3 )
TRIVET_CGGL_ARRAY_SETTER( cgGLSetParameterArray4d, double, 4 )

void cgGLSetMatrixParameterfr( CGparameter p_parameter, float const * p_pMatrix )
{
	// No size is passed with a matrix, so the pointer must lead to as many values as the
	// parameter's matrix type calls for.
	CgParameterWriter::WriteMatrix( "cgGLSetMatrixParameterfr", p_parameter, p_pMatrix );
}

void cgGLSetMatrixParameterdr( CGparameter p_parameter, double const * p_pMatrix )
{
	CgParameterWriter::WriteMatrix( "cgGLSetMatrixParameterdr", p_parameter, p_pMatrix );
}

void cgGLSetMatrixParameterArrayfr( CGparameter p_parameter, long p_lOffset, long p_lCount, float const * p_pMatrices )
{
	// Float and double arrays use the same writer method, which gets the value type from the
	// pointer.
	CgParameterWriter::WriteMatrixArray( "cgGLSetMatrixParameterArrayfr", p_parameter, p_lOffset, p_lCount, p_pMatrices );
}

void cgGLSetMatrixParameterArraydr( CGparameter p_parameter, long p_lOffset, long p_lCount, double const * p_pMatrices )
{
	CgParameterWriter::WriteMatrixArray( "cgGLSetMatrixParameterArraydr", p_parameter, p_lOffset, p_lCount, p_pMatrices );
}

/*
 * Checks how the Cg runtime's core and OpenGL calls treat their handles, using small sources
 * compiled on the spot and no GL context. A context is made first, programs are compiled in it and
 * parameters are looked up in those programs, so destroying an owner has to make its dependants'
 * handles invalid as well. Null, foreign and stale handles must give false, null or zero answers,
 * or do nothing. A refused compilation is reported through the context's listing, which therefore
 * has to be read while that context lives.
 */
#include "CgRuntime/CgGL.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	//! Handles that were never made by the runtime, or are gone.
	std::vector< std::pair< char const *, CGcontext > > BadContexts( CGcontext p_destroyed )
	{
		// Static, so the address handed out as a foreign handle still belongs to a live int after
		// this function has returned.
		static int s_notARecord = 0;
		return
		{
			{ "null", nullptr },
			{ "destroyed", p_destroyed },
			{ "foreign", reinterpret_cast< CGcontext >( &s_notARecord ) },
		};
	}
}

TEST( CgRuntime, ContextsAreValidatedHandles )
{
	CGcontext l_first = cgCreateContext();
	CGcontext l_second = cgCreateContext();
	ASSERT_NE( nullptr, l_first );
	EXPECT_NE( l_first, l_second );
	EXPECT_EQ( CG_TRUE, cgIsContext( l_first ) );
	EXPECT_EQ( CG_TRUE, cgIsContext( l_second ) );
	// The first context goes while the second is alive, which shows that destroying one leaves the
	// other's handle valid.
	cgDestroyContext( l_first );
	EXPECT_EQ( CG_FALSE, cgIsContext( l_first ) );
	EXPECT_EQ( CG_TRUE, cgIsContext( l_second ) );

	for ( auto const & l_bad : BadContexts( l_first ) )
	{
		SCOPED_TRACE( l_bad.first );
		EXPECT_EQ( CG_FALSE, cgIsContext( l_bad.second ) );
		// Destroying again or a foreign pointer is ignored: the live context stays.
		cgDestroyContext( l_bad.second );
		EXPECT_EQ( CG_TRUE, cgIsContext( l_second ) );
	}

	cgDestroyContext( l_second );
	EXPECT_EQ( CG_FALSE, cgIsContext( l_second ) );
}

TEST( CgRuntime, ProgramsCompileOrGiveTheCompilersListing )
{
	TrivetTest::LogCapture l_log;
	CGcontext l_context = cgCreateContext();
	// Every uniform takes part in the result. offsets[2] is the last of three elements, and .xyxy
	// widens its two components to the four that the sum needs.
	char const * l_szSource =
		"void main( float4 p : POSITION, out float4 o : POSITION, uniform float4x4 ModelViewMatrix, uniform float4 tint,\n"
		"  uniform float2 offsets[3] ) { o = mul( ModelViewMatrix, p ) * tint + offsets[2].xyxy; }\n";
	CGprogram l_program = cgCreateProgram( l_context, CG_SOURCE, l_szSource, cgGLGetLatestProfile( CG_GL_VERTEX ), nullptr, nullptr );
	ASSERT_NE( nullptr, l_program );
	EXPECT_EQ( CG_TRUE, cgIsProgram( l_program ) );
	// A compilation that succeeds leaves no listing, so a null listing here means success, not a
	// missing message.
	EXPECT_EQ( nullptr, cgGetLastListing( l_context ) );
	// Creating a program compiles it but does not load it; loading is a separate call.
	EXPECT_EQ( CG_FALSE, cgGLIsProgramLoaded( l_program ) );

	// The array is looked up by its bare name, without an index.
	for ( char const * l_szName : { "ModelViewMatrix", "tint", "offsets" } )
	{
		SCOPED_TRACE( l_szName );
		CGparameter l_parameter = cgGetNamedParameter( l_program, l_szName );
		EXPECT_NE( nullptr, l_parameter );
		EXPECT_EQ( CG_TRUE, cgIsParameter( l_parameter ) );
		// Built-in variables look their parameter up with no program.
		EXPECT_EQ( nullptr, cgGetNamedParameter( nullptr, l_szName ) );
	}

	// A name the source does not declare gives null, even on a valid program.
	EXPECT_EQ( nullptr, cgGetNamedParameter( l_program, "ProjectionMatrix" ) );

	struct Refused { char const * m_szName; CGenum m_eType; char const * m_szSource; CGprofile m_eProfile; char const * m_szListing; };
	// Each row has one reason to be refused. The object code row, for instance, passes the source
	// that compiled above, so the type alone is at fault. In the first row q stands on the third
	// line of the text, hence source:3 in the expected message.
	Refused const l_refused[] =
	{
		{ "compile error", CG_SOURCE, "float4 main( float4 p : POSITION ) : POSITION\n{\n  return q;\n}\n", cgGLGetLatestProfile( CG_GL_VERTEX ), "ERROR: source:3: 'q' : unknown variable" },
		{ "object code", CG_OBJECT, l_szSource, cgGLGetLatestProfile( CG_GL_VERTEX ), "only source programs are supported" },
		{ "no source", CG_SOURCE, nullptr, cgGLGetLatestProfile( CG_GL_VERTEX ), "no source was given" },
		{ "unknown profile", CG_SOURCE, l_szSource, CG_PROFILE_UNKNOWN, "the profile 6145 is not an OpenGL profile of this runtime" },
		{ "vertex source for the fragment profile", CG_SOURCE, l_szSource, cgGLGetLatestProfile( CG_GL_FRAGMENT ), "is not supported as an output of this stage" },
	};

	for ( Refused const & l_case : l_refused )
	{
		SCOPED_TRACE( l_case.m_szName );
		EXPECT_EQ( nullptr, cgCreateProgram( l_context, l_case.m_eType, l_case.m_szSource, l_case.m_eProfile, nullptr, nullptr ) );
		// Stops a null listing from reaching the std::string below, which must not be built from
		// null. The cases share one context and expect different texts, so each failure has to
		// replace the listing of the one before.
		ASSERT_NE( nullptr, cgGetLastListing( l_context ) );
		EXPECT_NE( std::string::npos, std::string( cgGetLastListing( l_context ) ).find( l_case.m_szListing ) ) << cgGetLastListing( l_context );
	}

	EXPECT_EQ( nullptr, cgCreateProgram( nullptr, CG_SOURCE, l_szSource, cgGLGetLatestProfile( CG_GL_VERTEX ), nullptr, nullptr ) );
	// The runtime itself logs nothing: the caller reads the listing.
	EXPECT_TRUE( l_log.Messages().empty() );
	cgDestroyContext( l_context );
}

TEST( CgRuntime, HandlesFreedWithTheirContextAreRefused )
{
	CGcontext l_context = cgCreateContext();
	char const * l_szSource = "float4 main( float4 c : COLOR0, uniform float4 tint, uniform float4x4 m ) : COLOR { return mul( m, c ) * tint; }\n";
	CGprogram l_program = cgCreateProgram( l_context, CG_SOURCE, l_szSource, cgGLGetLatestProfile( CG_GL_FRAGMENT ), nullptr, nullptr );
	ASSERT_NE( nullptr, l_program );
	// The parameters are fetched while the program lives, because the checks below need handles
	// that were once valid.
	CGparameter l_tint = cgGetNamedParameter( l_program, "tint" );
	CGparameter l_matrix = cgGetNamedParameter( l_program, "m" );
	ASSERT_NE( nullptr, l_tint );
	// The program is not destroyed first: the context has to free it together with its parameters.
	cgDestroyContext( l_context );

	// Each call below on a freed record would be a use after free (AddressSanitizer watches).
	EXPECT_EQ( CG_FALSE, cgIsProgram( l_program ) );
	EXPECT_EQ( CG_FALSE, cgGLIsProgramLoaded( l_program ) );
	EXPECT_EQ( CG_FALSE, cgIsParameter( l_tint ) );
	EXPECT_EQ( nullptr, cgGetNamedParameter( l_program, "tint" ) );
	// Sixteen values cover both setters: the vector one takes four, the matrix one a full 4x4.
	float const l_values[16] = { 1.0f };
	cgGLSetParameter4fv( l_tint, l_values );
	cgGLSetMatrixParameterfr( l_matrix, l_values );
	cgGLUnloadProgram( l_program );
	cgGLBindProgram( l_program );
	cgDestroyProgram( l_program );
	EXPECT_EQ( 0u, cgGLGetProgramID( l_program ) );

	// A program destroyed alone goes, its context stays.
	l_context = cgCreateContext();
	l_program = cgCreateProgram( l_context, CG_SOURCE, l_szSource, cgGLGetLatestProfile( CG_GL_FRAGMENT ), nullptr, nullptr );
	l_tint = cgGetNamedParameter( l_program, "tint" );
	// Here the program goes by itself, so the parameter handle must become invalid although the
	// context lives on.
	cgDestroyProgram( l_program );
	EXPECT_EQ( CG_FALSE, cgIsProgram( l_program ) );
	EXPECT_EQ( CG_FALSE, cgIsParameter( l_tint ) );
	EXPECT_EQ( CG_TRUE, cgIsContext( l_context ) );
	cgDestroyContext( l_context );
}

TEST( CgRuntime, CallsOnBadHandlesDoNothing )
{
	int l_notARecord = 0;
	CGprogram const l_programs[] = { nullptr, reinterpret_cast< CGprogram >( &l_notARecord ) };
	CGparameter const l_parameters[] = { nullptr, reinterpret_cast< CGparameter >( &l_notARecord ) };
	// The first element is 1 and the rest are 0, so the checks at the end can tell whether the
	// start of the buffer was overwritten.
	float l_floats[16] = { 1.0f };
	double l_doubles[16] = { 1.0 };

	for ( CGprogram l_program : l_programs )
	{
		SCOPED_TRACE( l_program ? "foreign program" : "null program" );
		EXPECT_EQ( CG_FALSE, cgIsProgram( l_program ) );
		EXPECT_EQ( nullptr, cgGetNamedParameter( l_program, "ModelViewMatrix" ) );
		// Program and name are both unusable here, and the answer is still null.
		EXPECT_EQ( nullptr, cgGetNamedParameter( l_program, nullptr ) );
		cgGLLoadProgram( l_program );
		EXPECT_EQ( CG_FALSE, cgGLIsProgramLoaded( l_program ) );
		cgGLBindProgram( l_program );
		cgGLUnloadProgram( l_program );
		cgDestroyProgram( l_program );
	}

	for ( CGparameter l_parameter : l_parameters )
	{
		SCOPED_TRACE( l_parameter ? "foreign parameter" : "null parameter" );
		EXPECT_EQ( CG_FALSE, cgIsParameter( l_parameter ) );
		cgSetParameter4fv( l_parameter, l_floats );
		cgSetParameter3dv( l_parameter, l_doubles );
		cgSetMatrixParameterfr( l_parameter, l_floats );
		cgGLSetParameter4fv( l_parameter, l_floats );
		// Eight elements of four floats would be 32 values, but the buffer holds 16: the handle
		// has to be refused before the values are read.
		cgGLSetParameterArray4f( l_parameter, 0, 8, l_floats );
		// The start index is negative as well, so a bad handle and a bad range meet in one call.
		cgGLSetParameterArray1d( l_parameter, -1, 8, l_doubles );
		cgGLSetMatrixParameterfr( l_parameter, l_floats );
		cgGLSetMatrixParameterArraydr( l_parameter, 0, 1, l_doubles );
		cgGLSetParameter1fv( l_parameter, nullptr );
	}

	// The values given were only read, never written.
	EXPECT_EQ( 1.0f, l_floats[0] );
	EXPECT_EQ( 0.0f, l_floats[1] );
}

TEST( CgRuntime, LatestProfilesPerStageClass )
{
	struct Case { char const * m_name; CGGLenum m_eClass; int m_iProfile; };
	// The expected profiles are plain numbers, so a change of an enumerator's value fails here. A
	// class outside the known ones gives 6145, the number the refused unknown profile shows in its
	// listing.
	Case const l_cases[] =
	{
		{ "vertex", CG_GL_VERTEX, 7007 },
		{ "fragment", CG_GL_FRAGMENT, 7008 },
		{ "geometry", CG_GL_GEOMETRY, 7016 },
		{ "unknown class", CGGLenum( 11 ), 6145 },
		{ "negative class", CGGLenum( -1 ), 6145 },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		CGprofile l_eProfile = cgGLGetLatestProfile( l_case.m_eClass );
		EXPECT_EQ( l_case.m_iProfile, int( l_eProfile ) );
		// Profiles need no GL here: enabling and disabling any value is harmless.
		cgGLSetOptimalOptions( l_eProfile );
		cgGLEnableProfile( l_eProfile );
		cgGLDisableProfile( l_eProfile );
	}
}

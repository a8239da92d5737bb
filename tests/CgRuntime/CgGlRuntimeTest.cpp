/*
 * Exercises the Cg runtime's GL layer in a real GL window. The fixture compiles one vertex and one
 * fragment program, and each test loads them into GL itself, because what happens before and after
 * loading is part of what is tested. Results are read back from GL as uniform values, pipeline
 * bindings and a drawn pixel, or taken from the log and the call log. Parameter values are kept
 * apart from the GL program, so they can be set before it exists and survive unloading.
 */
#include "CgRuntime/CgCallLog.h"
#include "CgRuntime/CgGL.h"

#include "support/GlWindow.h"
#include "support/LogCapture.h"

#include <GL/glew.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// Each uniform has to affect the output, or the GLSL compiler may drop it and ReadBack would
	// find no location. The factor 0.0001 keeps bones in use while hardly changing the colour. The
	// product of the three array elements turns black if one of them is left at zero.
	char const * const VertexSource =
		"void main( float4 position : POSITION, out float4 oPos : POSITION, out float4 oCol : COLOR0,\n"
		"  uniform float4x4 ModelViewProjectionMatrix, uniform float3x4 bones, uniform float4 tint, uniform float4 arr[3] )\n"
		"{\n"
		"  oPos = mul( ModelViewProjectionMatrix, position );\n"
		"  oCol = tint * arr[0] * arr[1] * arr[2] + float4( mul( bones, position ), 0 ) * 0.0001;\n"
		"}\n";
	char const * const FragmentSource =
		"fixed4 main( fixed4 col : COLOR0, uniform float4 scale ) : COLOR { return col * scale; }\n";

	class CgGlRuntime : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			// glewInit needs a current GL context, so the window comes first.
			TRIVET_REQUIRE_GL( m_window );
			// Has to be set before glewInit, which otherwise may leave out entry points in a core
			// profile context.
			glewExperimental = GL_TRUE;
			ASSERT_EQ( GLenum( GLEW_OK ), glewInit() );
			m_context = cgCreateContext();
			// The null entry name stands for "main". Creating a program only compiles it; no GL
			// program exists until cgGLLoadProgram.
			m_vertex = cgCreateProgram( m_context, CG_SOURCE, VertexSource, cgGLGetLatestProfile( CG_GL_VERTEX ), nullptr, nullptr );
			m_fragment = cgCreateProgram( m_context, CG_SOURCE, FragmentSource, cgGLGetLatestProfile( CG_GL_FRAGMENT ), nullptr, nullptr );
			ASSERT_NE( nullptr, m_vertex ) << cgGetLastListing( m_context );
			ASSERT_NE( nullptr, m_fragment ) << cgGetLastListing( m_context );
		}

		void TearDown()override
		{
			// Disabled while the programs still exist, since cgDestroyContext takes them down
			// along with the context.
			cgGLDisableProfile( cgGLGetLatestProfile( CG_GL_VERTEX ) );
			cgGLDisableProfile( cgGLGetLatestProfile( CG_GL_FRAGMENT ) );
			cgDestroyContext( m_context );
		}

		//! Reads a float uniform of a loaded program back from GL: p_uiCount values from the location of p_szName.
		std::vector< float > ReadBack( CGprogram p_program, char const * p_szGlName, size_t p_uiCount )
		{
			// Filled with -1 so that a read that writes nothing cannot pass for a uniform that is
			// still zero. p_uiCount must cover the whole uniform, 16 for a 4x4 matrix, because GL
			// writes that many floats. An array is read one element at a time, by names such as
			// arr[1].
			std::vector< float > l_result( p_uiCount, -1.0f );
			GLuint l_uiProgram = cgGLGetProgramID( p_program );
			GLint l_iLocation = glGetUniformLocation( l_uiProgram, p_szGlName );
			EXPECT_NE( -1, l_iLocation ) << p_szGlName;
			glGetUniformfv( l_uiProgram, l_iLocation, l_result.data() );
			return l_result;
		}

		TrivetTest::GlWindow m_window{ 32, 32 };
		CGcontext m_context = nullptr;
		CGprogram m_vertex = nullptr;
		CGprogram m_fragment = nullptr;
	};

	// Consecutive numbers starting at p_fFirst: Range( 4, 5 ) is 5, 6, 7, 8. Distinct values make
	// a swapped or shifted element show up.
	std::vector< float > Range( size_t p_uiCount, float p_fFirst )
	{
		std::vector< float > l_result;

		for ( size_t i = 0; i < p_uiCount; ++i )
		{
			l_result.push_back( p_fFirst + float( i ) );
		}

		return l_result;
	}
}

TEST_F( CgGlRuntime, ShadowCopiesReachAProgramLoadedAndBoundLater )
{
	CGparameter l_tint = cgGetNamedParameter( m_vertex, "tint" );
	CGparameter l_bones = cgGetNamedParameter( m_vertex, "bones" );
	CGparameter l_arr = cgGetNamedParameter( m_vertex, "arr" );
	std::vector< float > const l_tintValues = { 0.25f, 0.5f, 0.75f, 1.0f };
	std::vector< float > const l_boneRows = Range( 12, 1.0f );
	std::vector< float > const l_arrValues = Range( 8, 10.0f );
	// Set before the GL program exists.
	cgGLSetParameter4fv( l_tint, l_tintValues.data() );
	cgGLSetMatrixParameterfr( l_bones, l_boneRows.data() );
	// Starts at element 1 and sets two: arr[1] gets 10 to 13 and arr[2] gets 14 to 17, while
	// arr[0] must stay zero.
	cgGLSetParameterArray4f( l_arr, 1, 2, l_arrValues.data() );
	// An id of 0 shows that the values above were set with no GL program to receive them.
	EXPECT_EQ( 0u, cgGLGetProgramID( m_vertex ) );

	cgGLLoadProgram( m_vertex );
	ASSERT_EQ( CG_TRUE, cgGLIsProgramLoaded( m_vertex ) );
	ASSERT_NE( 0u, cgGLGetProgramID( m_vertex ) );
	EXPECT_EQ( l_tintValues, ReadBack( m_vertex, "_v0.tint", 4 ) );
	// A float3x4's rows are the columns of the GLSL mat3x4, in order.
	EXPECT_EQ( l_boneRows, ReadBack( m_vertex, "_v0.bones", 12 ) );
	EXPECT_EQ( std::vector< float >( 4, 0.0f ), ReadBack( m_vertex, "_v0.arr[0]", 4 ) );
	EXPECT_EQ( std::vector< float >( l_arrValues.begin(), l_arrValues.begin() + 4 ), ReadBack( m_vertex, "_v0.arr[1]", 4 ) );
	EXPECT_EQ( std::vector< float >( l_arrValues.begin() + 4, l_arrValues.end() ), ReadBack( m_vertex, "_v0.arr[2]", 4 ) );

	// Set while loaded but not bound: it reaches the program at once.
	std::vector< float > const l_newTint = { 1.0f, 0.0f, 0.5f, 0.25f };
	cgGLSetParameter4fv( l_tint, l_newTint.data() );
	EXPECT_EQ( l_newTint, ReadBack( m_vertex, "_v0.tint", 4 ) );

	// Unloaded and loaded again: a new GL program gets every value back.
	cgGLUnloadProgram( m_vertex );
	EXPECT_EQ( CG_FALSE, cgGLIsProgramLoaded( m_vertex ) );
	cgGLLoadProgram( m_vertex );
	// The second tint comes back, not the first: a value set while the program was loaded is kept
	// for later loads as well.
	EXPECT_EQ( l_newTint, ReadBack( m_vertex, "_v0.tint", 4 ) );
	EXPECT_EQ( l_boneRows, ReadBack( m_vertex, "_v0.bones", 12 ) );
}

TEST_F( CgGlRuntime, ArraySettersStayInsideTheParameter )
{
	TrivetTest::LogCapture l_log;
	cgGLLoadProgram( m_vertex );
	CGparameter l_arr = cgGetNamedParameter( m_vertex, "arr" );
	CGparameter l_tint = cgGetNamedParameter( m_vertex, "tint" );
	CGparameter l_matrix = cgGetNamedParameter( m_vertex, "ModelViewProjectionMatrix" );
	// Far fewer values than the huge count below asks for, so that call has to be refused before
	// the array is read.
	std::vector< float > const l_values = Range( 64, 1.0f );

	struct Case { char const * m_szName; long m_lOffset; long m_lCount; char const * m_szMessage; };
	// The message names the last element as offset + count - 1, even when that makes no sense: 0 -
	// 2 - 1 gives -3, and 2 to the 40th less 1 gives 1099511627775.
	Case const l_refused[] =
	{
		{ "past the end", 2, 2, "***WARNING*** cgGLSetParameterArray4f - elements 2 to 3 are outside 'arr' of 3 elements" },
		{ "offset past the end", 3, 1, "***WARNING*** cgGLSetParameterArray4f - elements 3 to 3 are outside 'arr' of 3 elements" },
		{ "negative offset", -1, 2, "***WARNING*** cgGLSetParameterArray4f - elements -1 to 0 are outside 'arr' of 3 elements" },
		{ "negative count", 0, -2, "***WARNING*** cgGLSetParameterArray4f - elements 0 to -3 are outside 'arr' of 3 elements" },
		{ "huge count", 0, 1L << 40, "***WARNING*** cgGLSetParameterArray4f - elements 0 to 1099511627775 are outside 'arr' of 3 elements" },
	};

	for ( Case const & l_case : l_refused )
	{
		SCOPED_TRACE( l_case.m_szName );
		l_log.Clear();
		cgGLSetParameterArray4f( l_arr, l_case.m_lOffset, l_case.m_lCount, l_values.data() );
		EXPECT_EQ( std::vector< std::string >{ l_case.m_szMessage }, l_log.Messages() );
		// A refused call writes nothing at all. "past the end" covers element 2, which does exist,
		// and even that one keeps its zero.
		EXPECT_EQ( std::vector< float >( 4, 0.0f ), ReadBack( m_vertex, "_v0.arr[0]", 4 ) );
		EXPECT_EQ( std::vector< float >( 4, 0.0f ), ReadBack( m_vertex, "_v0.arr[2]", 4 ) );
	}

	// A count of 0 runs to the end.
	l_log.Clear();
	// From offset 1 two of the three elements remain, so eight floats are used: 1 to 4 and 5 to 8.
	cgGLSetParameterArray4f( l_arr, 1, 0, l_values.data() );
	EXPECT_TRUE( l_log.Messages().empty() );
	EXPECT_EQ( std::vector< float >( 4, 0.0f ), ReadBack( m_vertex, "_v0.arr[0]", 4 ) );
	EXPECT_EQ( Range( 4, 1.0f ), ReadBack( m_vertex, "_v0.arr[1]", 4 ) );
	EXPECT_EQ( Range( 4, 5.0f ), ReadBack( m_vertex, "_v0.arr[2]", 4 ) );

	// A vector is one element: the array setter takes offset 0, count 1 only.
	cgGLSetParameterArray4f( l_tint, 0, 1, l_values.data() );
	EXPECT_EQ( Range( 4, 1.0f ), ReadBack( m_vertex, "_v0.tint", 4 ) );
	l_log.Clear();
	cgGLSetParameterArray4f( l_tint, 0, 2, l_values.data() );
	EXPECT_EQ( std::vector< std::string >{ "***WARNING*** cgGLSetParameterArray4f - elements 0 to 1 are outside 'tint' of 1 element" }, l_log.Messages() );

	// Setters of the wrong shape are refused, naming the parameter.
	l_log.Clear();
	cgGLSetParameter4fv( l_matrix, l_values.data() );
	cgGLSetMatrixParameterArrayfr( l_arr, 0, 1, l_values.data() );
	EXPECT_EQ( ( std::vector< std::string >{ "***WARNING*** cgGLSetParameter4fv - 'ModelViewProjectionMatrix' is a matrix", "***WARNING*** cgGLSetMatrixParameterArrayfr - 'arr' is not a matrix" } ), l_log.Messages() );
	// Still zero, so the refused vector setter did not write its four values into the matrix's
	// first row either.
	EXPECT_EQ( std::vector< float >( 16, 0.0f ), ReadBack( m_vertex, "_v0.ModelViewProjectionMatrix", 16 ) );
}

TEST_F( CgGlRuntime, BoundAndEnabledStagesDrawThroughTheProgramPipeline )
{
	cgGLLoadProgram( m_vertex );
	cgGLLoadProgram( m_fragment );
	CGprofile l_eVertex = cgGLGetLatestProfile( CG_GL_VERTEX );
	CGprofile l_eFragment = cgGLGetLatestProfile( CG_GL_FRAGMENT );
	cgGLBindProgram( m_vertex );
	cgGLBindProgram( m_fragment );
	// Bound but not enabled: no pipeline is shown.
	GLint l_iPipeline = -1;
	// Starting from -1 shows that the 0 really came from GL.
	glGetIntegerv( GL_PROGRAM_PIPELINE_BINDING, &l_iPipeline );
	EXPECT_EQ( 0, l_iPipeline );
	cgGLEnableProfile( l_eVertex );
	cgGLEnableProfile( l_eFragment );
	glGetIntegerv( GL_PROGRAM_PIPELINE_BINDING, &l_iPipeline );
	ASSERT_NE( 0, l_iPipeline );
	GLint l_iStage = 0;
	// Each stage of the pipeline must hold the GL program of its own Cg program, which a swap of
	// the two would break.
	glGetProgramPipelineiv( GLuint( l_iPipeline ), GL_VERTEX_SHADER, &l_iStage );
	EXPECT_EQ( GLint( cgGLGetProgramID( m_vertex ) ), l_iStage );
	glGetProgramPipelineiv( GLuint( l_iPipeline ), GL_FRAGMENT_SHADER, &l_iStage );
	EXPECT_EQ( GLint( cgGLGetProgramID( m_fragment ) ), l_iStage );

	glm::mat4 l_transform = glm::translate( glm::mat4( 1.0f ), glm::vec3( -0.25f, 0.5f, 0.0f ) ) * glm::scale( glm::mat4( 1.0f ), glm::vec3( 0.5f, 2.0f, 1.0f ) );
	// glm stores columns while the setter takes rows, hence the transpose. Without it the point
	// would land near pixel (20, 8) instead of (15, 17).
	glm::mat4 l_rows = glm::transpose( l_transform );
	cgGLSetMatrixParameterfr( cgGetNamedParameter( m_vertex, "ModelViewProjectionMatrix" ), glm::value_ptr( l_rows ) );
	// Tint and scale differ per channel but multiply to 0.5 in red, green and blue, so a missing
	// or swapped uniform shows. 0.5 of 255 is 127.5, which is why the pixel check allows a
	// difference of 1.
	float const l_tint[4] = { 1.0f, 0.5f, 0.25f, 1.0f };
	float const l_ones[12] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
	float const l_scale[4] = { 0.5f, 1.0f, 2.0f, 1.0f };
	cgGLSetParameter4fv( cgGetNamedParameter( m_vertex, "tint" ), l_tint );
	// Elements never set are zero and would turn the colour black. The bones are left at zero here
	// and add nothing.
	cgGLSetParameterArray4f( cgGetNamedParameter( m_vertex, "arr" ), 0, 3, l_ones );
	cgGLSetParameter4fv( cgGetNamedParameter( m_fragment, "scale" ), l_scale );

	glm::vec4 const l_position( 0.4f, -0.2f, 0.0f, 1.0f );
	GLuint l_vao = 0;
	GLuint l_vbo = 0;
	glGenVertexArrays( 1, &l_vao );
	// Attribute settings are stored in the bound vertex array object, so it is bound before the
	// pointer is set.
	glBindVertexArray( l_vao );
	glGenBuffers( 1, &l_vbo );
	glBindBuffer( GL_ARRAY_BUFFER, l_vbo );
	glBufferData( GL_ARRAY_BUFFER, sizeof( float ) * 4, glm::value_ptr( l_position ), GL_STATIC_DRAW );
	// The engine's attribute names.
	GLint l_iAttribute = glGetAttribLocation( cgGLGetProgramID( m_vertex ), "vertex" );
	ASSERT_EQ( 0, l_iAttribute );
	glVertexAttribPointer( GLuint( l_iAttribute ), 4, GL_FLOAT, GL_FALSE, 0, nullptr );
	glEnableVertexAttribArray( GLuint( l_iAttribute ) );
	glViewport( 0, 0, 32, 32 );
	glClearColor( 0.0f, 0.0f, 0.0f, 0.0f );
	glClear( GL_COLOR_BUFFER_BIT );
	// Three pixels wide, so the pixel read below is covered even if rounding puts the centre
	// slightly off.
	glPointSize( 3.0f );
	// No program is named here: with none current through glUseProgram, GL takes its stages from
	// the bound pipeline.
	glDrawArrays( GL_POINTS, 0, 1 );
	glFinish();

	// Repeats the shader's transform on the CPU: clip position (-0.05, 0.1) with w of 1, which in
	// a 32 pixel window is 15.2 and 17.6, so pixel (15, 17).
	glm::vec4 l_clip = l_transform * l_position;
	int l_x = int( ( l_clip.x / l_clip.w * 0.5f + 0.5f ) * 32.0f );
	int l_y = int( ( l_clip.y / l_clip.w * 0.5f + 0.5f ) * 32.0f );
	unsigned char l_pixel[4] = {};
	glReadPixels( l_x, l_y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, l_pixel );
	EXPECT_NEAR( 128, l_pixel[0], 1 );
	EXPECT_NEAR( 128, l_pixel[1], 1 );
	EXPECT_NEAR( 128, l_pixel[2], 1 );

	// Disabled: the pipeline goes.
	cgGLDisableProfile( l_eVertex );
	cgGLDisableProfile( l_eFragment );
	glGetIntegerv( GL_PROGRAM_PIPELINE_BINDING, &l_iPipeline );
	EXPECT_EQ( 0, l_iPipeline );
	glDeleteBuffers( 1, &l_vbo );
	glDeleteVertexArrays( 1, &l_vao );
}

TEST_F( CgGlRuntime, CallLogRecordsCallsAndTheirProfiles )
{
	// Started after SetUp, so the calls that created the programs are not in the expected list.
	Trivet::Cg::CgCallLog::Start();
	CGprofile l_eVertex = cgGLGetLatestProfile( CG_GL_VERTEX );
	cgGLSetOptimalOptions( l_eVertex );
	cgGLLoadProgram( m_vertex );
	cgGLBindProgram( m_vertex );
	cgGLEnableProfile( l_eVertex );
	// Logged by name only, since this setter takes neither a profile nor a program. The parameter
	// lookup inside the call leaves no entry.
	cgGLSetParameter4fv( cgGetNamedParameter( m_vertex, "tint" ), Range( 4, 0.0f ).data() );
	cgGLDisableProfile( l_eVertex );
	// A null program has no profile to write down, so the entry reads "invalid".
	cgGLUnloadProgram( nullptr );
	EXPECT_EQ( ( std::vector< std::string >{ "cgGLGetLatestProfile 8", "cgGLSetOptimalOptions 7007", "cgGLLoadProgram 7007", "cgGLBindProgram 7007",
		"cgGLEnableProfile 7007", "cgGLSetParameter4fv", "cgGLDisableProfile 7007", "cgGLUnloadProgram invalid" } ), Trivet::Cg::CgCallLog::Take() );
	Trivet::Cg::CgCallLog::Stop();
	// Neither this call nor the earlier ones may show up: recording has stopped, and the first
	// Take emptied the list.
	cgGLEnableProfile( l_eVertex );
	EXPECT_TRUE( Trivet::Cg::CgCallLog::Take().empty() );
}

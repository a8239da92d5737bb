/*
 * Exercises the OpenGL render system: start-up, version and extension checks, the light pool,
 * indexed draws, program changes, context ownership and the factories. Where a test needs GL it
 * makes a window first, because Initialise loads GLEW from the current context. Results are read
 * from captured log lines and from flags that are static, and so shared by successive render
 * systems. Other driver versions are tried by running the program again in a child process with a
 * changed environment; the child prints tagged lines and the parent parses them.
 */
#include "TestGlRenderSystem.h"

#include "GlCommon/CgGlFragmentShader.h"
#include "GlCommon/CgGlGeometryShader.h"
#include "GlCommon/CgGlShaderProgram.h"
#include "GlCommon/CgGlVertexShader.h"
#include "GlCommon/GlFragmentShader.h"
#include "GlCommon/GlGeometryShader.h"
#include "GlCommon/GlShaderProgram.h"
#include "GlCommon/GlVertexAttribsBuffer.h"
#include "GlCommon/GlVertexShader.h"

#include "GlxLayer/GlxLayer.h"
#include "GlxLayer/GlxSurface.h"

#include "support/BareXWindow.h"
#include "support/GlWindow.h"
#include "support/LogCapture.h"

#include "Trivet3D/render_system/Context.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdio>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

using TrivetTest::GlWindow;
using TrivetTest::LogCapture;
using TrivetTest::ProbeLightRenderer;
using TrivetTest::TestGlRenderSystem;

namespace
{
	std::string const Stars( 120, '*' );

	// glGetString answers null when no context is current, and a std::string cannot be built from
	// null, so that case becomes an empty string.
	std::string GlString( GLenum p_eName )
	{
		char const * l_szValue = reinterpret_cast< char const * >( glGetString( p_eName ) );
		return l_szValue ? l_szValue : "";
	}

	bool Contains( std::vector< std::string > const & p_lines, std::string const & p_strLine )
	{
		return std::find( p_lines.begin(), p_lines.end(), p_strLine ) != p_lines.end();
	}

	//! What a child process run under a driver override reports.
	struct DriverReport
	{
		std::vector< std::string > m_lines;
		std::string m_strVersion;
		bool m_bShaders = false;
		bool m_bGeometry = false;
		// Set when the last line of the report arrives, so a child that died half way does not
		// count as having run.
		bool m_bRan = false;
	};

	// Set in the child's environment to make the ladder test report instead of starting children
	// of its own, which would go on without end.
	char const * const ChildVariable = "TRIVET_GL_LADDER_CHILD";

	//! Runs this test program's ladder case in a new process with the given environment.
	DriverReport RunChild( std::string const & p_strEnvironment )
	{
		DriverReport l_report;
		char l_szSelf[4096] = { 0 };

		// readlink adds no terminating zero. The buffer starts zeroed and its last byte is
		// withheld from the call, so the text is terminated whatever its length.
		if ( readlink( "/proc/self/exe", l_szSelf, sizeof( l_szSelf ) - 1 ) <= 0 )
		{
			return l_report;
		}

		// The shell reads the overrides as assignments before the command, so they apply to the
		// child alone. The filter keeps the child to the ladder test, and stderr is dropped so
		// that its messages stay out of this run's output.
		std::string l_strCommand = p_strEnvironment + " " + ChildVariable + "=1 '" + l_szSelf + "' --gtest_filter=GlRenderSystem.VersionLadderAndExtensionWarnings 2>/dev/null";
		FILE * l_pPipe = popen( l_strCommand.c_str(), "r" );

		if ( !l_pPipe )
		{
			return l_report;
		}

		char l_szLine[1024];

		while ( std::fgets( l_szLine, sizeof( l_szLine ), l_pPipe ) )
		{
			std::string l_strLine( l_szLine );

			while ( !l_strLine.empty() && ( l_strLine.back() == '\n' || l_strLine.back() == '\r' ) )
			{
				l_strLine.pop_back();
			}

			// rfind with position 0 is a test for a prefix. The googletest lines on the same
			// stream carry none of the tags and are passed over; substr( 4 ) then drops the four
			// characters of the tag itself.
			if ( l_strLine.rfind( "LOG|", 0 ) == 0 )
			{
				l_report.m_lines.push_back( l_strLine.substr( 4 ) );
			}
			else if ( l_strLine.rfind( "VERSION|", 0 ) == 0 )
			{
				l_report.m_strVersion = l_strLine.substr( 8 );
			}
			else if ( l_strLine.rfind( "SHADERS|", 0 ) == 0 )
			{
				l_report.m_bShaders = l_strLine.substr( 8 ) == "1";
			}
			else if ( l_strLine.rfind( "GEOMETRY|", 0 ) == 0 )
			{
				l_report.m_bGeometry = l_strLine.substr( 9 ) == "1";
				l_report.m_bRan = true;
			}
		}

		// Waits for the child to end. Its exit status is not used: m_bRan tells whether the report
		// is complete.
		pclose( l_pPipe );
		return l_report;
	}

	//! The child's side: initialise under the driver the environment gives and report.
	void ReportDriver()
	{
		GlWindow l_window( 16, 16 );

		if ( !l_window.IsOk() )
		{
			// With nothing printed, m_bRan stays false in the parent, whose assertion then fails.
			return;
		}

		LogCapture l_log;
		TestGlRenderSystem l_renderSystem;
		l_renderSystem.Initialise();

		for ( std::string const & l_strLine : l_log.Messages() )
		{
			std::printf( "LOG|%s\n", l_strLine.c_str() );
		}

		std::printf( "VERSION|%d.%d\n", l_renderSystem.GetOpenGlMajor(), l_renderSystem.GetOpenGlMinor() );
		std::printf( "SHADERS|%d\n", Trivet3D::RenderSystem::UseShaders() ? 1 : 0 );
		std::printf( "GEOMETRY|%d\n", Trivet3D::RenderSystem::HasGeometryShader() ? 1 : 0 );
		// Output to a pipe is buffered in blocks, so the text is pushed out before the render
		// system and the window are torn down.
		std::fflush( stdout );
	}

	// Counts its own destruction in an int owned by the test, which must outlive it. The ownership
	// test can then tell one deletion from two or none.
	class CountedContext : public Trivet3D::Context
	{
	public:
		explicit CountedContext( int & p_iDeleted ) : Trivet3D::Context( nullptr ), m_iDeleted( p_iDeleted ) {}
		~CountedContext()override { ++m_iDeleted; }
		void SetCurrent()override {}
		void EndCurrent()override {}
		void SwapBuffers()override {}

	private:
		int & m_iDeleted;
	};
}

TEST( GlRenderSystem, InitialisesOnMesa )
{
	GlWindow l_window( 16, 16 );
	TRIVET_REQUIRE_GL( l_window );
	LogCapture l_log;
	TestGlRenderSystem l_renderSystem;
	EXPECT_EQ( 1, l_renderSystem.GetOpenGlMajor() );
	EXPECT_EQ( 0, l_renderSystem.GetOpenGlMinor() );
	l_renderSystem.Initialise();

	// Compared as a whole, so an extra, missing or reordered line fails. The vendor, renderer and
	// version texts are asked of the running driver, so the list is not tied to one build of Mesa.
	std::vector< std::string > const l_expected =
	{
		"GlRenderSystem :: Initialise",
		Stars,
		"Initialising OpenGL",
		"Vendor : " + GlString( GL_VENDOR ),
		"Renderer : " + GlString( GL_RENDERER ),
		"OpenGL Version : " + GlString( GL_VERSION ),
		"Using version 4.0 (or higher) core functions",
		"Using OpenGL Shading Language",
		"Using Multitexturing",
		"Using Vertex Buffer Objects",
		"OpenGL Initialisation Ended",
		Stars,
	};
	EXPECT_EQ( l_expected, l_log.Messages() );

	// Mesa's own answers are the oracle for the flags.
	GLint l_iMajor = 0;
	GLint l_iMinor = 0;
	glGetIntegerv( GL_MAJOR_VERSION, &l_iMajor );
	glGetIntegerv( GL_MINOR_VERSION, &l_iMinor );
	// Joins the version into one number, 4.0 as 40, and demands at least that, because the
	// expected log and the checks below belong to the top step of the version ladder.
	ASSERT_GE( l_iMajor * 10 + l_iMinor, 40 );
	// A 4.5 context also ends here: the render system reports 4.0 for anything higher.
	EXPECT_EQ( 4, l_renderSystem.GetOpenGlMajor() );
	EXPECT_EQ( 0, l_renderSystem.GetOpenGlMinor() );
	EXPECT_TRUE( Trivet3D::RenderSystem::IsInitialised() );
	EXPECT_TRUE( Trivet3D::RenderSystem::UseShaders() );
	EXPECT_TRUE( Trivet3D::RenderSystem::UseMultiTexturing() );
	EXPECT_TRUE( Trivet3D::GlRenderSystem::sm_useVertexBufferObjects );
	// OpenGL 3.2 has geometry shaders in its core.
	EXPECT_EQ( l_iMajor * 10 + l_iMinor >= 32, Trivet3D::RenderSystem::HasGeometryShader() );
	EXPECT_FALSE( Trivet3D::RenderSystem::ForceShaders() );

	l_log.Clear();
	l_renderSystem.Initialise();
	EXPECT_EQ( std::vector< std::string >{ "GlRenderSystem :: Initialise" }, l_log.Messages() );
	// Already checked: the shader check logs nothing more.
	EXPECT_TRUE( l_renderSystem.CheckShaderSupport() );
	EXPECT_TRUE( l_log.Messages().size() == 1 );

	// A render system made after this one goes starts as this one did.
	l_log.Clear();
	{
		// It is destroyed while l_renderSystem still lives, and by the end of the block the shared
		// flags are back to false.
		TestGlRenderSystem l_ended;
	}
	EXPECT_FALSE( Trivet3D::RenderSystem::IsInitialised() );
	EXPECT_FALSE( Trivet3D::RenderSystem::UseShaders() );
	EXPECT_FALSE( Trivet3D::GlRenderSystem::sm_useVertexBufferObjects );
	TestGlRenderSystem l_next;
	// The whole start-up log must appear again, which shows that no flag from the first run made
	// it skip a step.
	l_next.Initialise();
	EXPECT_EQ( l_expected, l_log.Messages() );
}

TEST( GlRenderSystem, VersionLadderAndExtensionWarnings )
{
	// In the child this is the whole test: it reports and returns without checking anything, as
	// the parent does the comparing.
	if ( std::getenv( ChildVariable ) )
	{
		ReportDriver();
		return;
	}

	char const * const FragmentWarning = "***WARNING*** OpenGL : GL_ARB_fragment_shader extension is not available";
	char const * const VertexWarning = "***WARNING*** OpenGL : GL_ARB_vertex_shader extension is not available!";
	char const * const ObjectsWarning = "***WARNING*** OpenGL : GL_ARB_shader_objects extension is not available!";
	char const * const VersionWarning = "***WARNING*** OpenGL : GLSL needs OpenGL 2.0";

	struct Case
	{
		char const * m_szEnvironment;
		// Null means that neither the version nor its message is checked; the rows that remove an
		// extension use it.
		char const * m_szVersion;
		char const * m_szMessage;
		std::vector< std::string > m_warnings;
		bool m_bShaders;
		//! -1: Mesa lowers its version when an extension is removed, so nothing is expected.
		int m_iGeometry;
	};
	// The version rows lie on both sides of the limits: geometry shaders are expected at 3.3 and
	// not at 3.1, GLSL at 2.1 and not at 1.3. The last row removes two extensions and expects two
	// warnings, fragment shader before shader objects.
	std::vector< Case > const l_cases =
	{
		{ "MESA_GL_VERSION_OVERRIDE=3.3COMPAT", "3.3", "Using version 3.3 core functions", {}, true, 1 },
		{ "MESA_GL_VERSION_OVERRIDE=3.1", "3.1", "Using version 3.1 core functions", {}, true, 0 },
		{ "MESA_GL_VERSION_OVERRIDE=2.1", "2.1", "Using version 2.1 core functions", {}, true, 0 },
		{ "MESA_GL_VERSION_OVERRIDE=1.3", "1.3", "Using version 1.3 core functions", { VersionWarning }, false, 0 },
		{ "MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_shader", nullptr, nullptr, { VertexWarning }, false, -1 },
		{ "MESA_EXTENSION_OVERRIDE='-GL_ARB_fragment_shader -GL_ARB_shader_objects'", nullptr, nullptr, { FragmentWarning, ObjectsWarning }, false, -1 },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szEnvironment );
		DriverReport l_report = RunChild( l_case.m_szEnvironment );
		ASSERT_TRUE( l_report.m_bRan ) << "the child process reported nothing";

		if ( l_case.m_szVersion )
		{
			EXPECT_EQ( l_case.m_szVersion, l_report.m_strVersion );
			EXPECT_TRUE( Contains( l_report.m_lines, l_case.m_szMessage ) );
		}

		// Picked out in log order and compared as a list, so a warning that the row does not name
		// is a failure too.
		std::vector< std::string > l_warnings;

		for ( std::string const & l_strLine : l_report.m_lines )
		{
			if ( l_strLine.rfind( "***WARNING***", 0 ) == 0 )
			{
				l_warnings.push_back( l_strLine );
			}
		}

		EXPECT_EQ( l_case.m_warnings, l_warnings );
		EXPECT_EQ( l_case.m_bShaders, l_report.m_bShaders );
		EXPECT_EQ( l_case.m_bShaders, Contains( l_report.m_lines, "Using OpenGL Shading Language" ) );
		if ( l_case.m_iGeometry >= 0 )
		{
			EXPECT_EQ( l_case.m_iGeometry == 1, l_report.m_bGeometry );
		}
	}
}

TEST( GlRenderSystem, GlewFailureThrowsAndLeavesTheFlags )
{
	LogCapture l_log;
	TestGlRenderSystem l_renderSystem;
	// No context is current: GLEW finds no OpenGL version.
	EXPECT_THROW( l_renderSystem.Initialise(), bool );
	std::vector< std::string > l_messages = l_log.Messages();
	ASSERT_FALSE( l_messages.empty() );
	// The last line logged must be GLEW's own text for the missing version, since the bool that is
	// thrown carries no reason.
	EXPECT_EQ( "***ERROR*** " + std::string( reinterpret_cast< char const * >( glewGetErrorString( GLEW_ERROR_NO_GL_VERSION ) ) ), l_messages.back() );
	EXPECT_FALSE( Trivet3D::RenderSystem::IsInitialised() );
	EXPECT_FALSE( Trivet3D::RenderSystem::UseShaders() );
	EXPECT_FALSE( Trivet3D::RenderSystem::UseMultiTexturing() );
	EXPECT_FALSE( Trivet3D::GlRenderSystem::sm_useVertexBufferObjects );

	// The same object is then given a context. Start-up has to succeed now, which it could not if
	// the failed attempt had marked the system as initialised.
	GlWindow l_window( 16, 16 );
	TRIVET_REQUIRE_GL( l_window );
	l_log.Clear();
	l_renderSystem.Initialise();
	EXPECT_TRUE( Trivet3D::RenderSystem::IsInitialised() );
	EXPECT_TRUE( Trivet3D::RenderSystem::UseShaders() );
	EXPECT_TRUE( Contains( l_log.Messages(), "OpenGL Initialisation Ended" ) );
}

// Lending and returning lights must work without a context, so no window is made. Lights are lent
// in order from GL_LIGHT0, eight in all, and -1 means that none is left.
TEST( GlRenderSystem, LightPool )
{
	TestGlRenderSystem l_renderSystem;
	std::vector< int > l_lent;

	for ( int l_i = 0; l_i < 8; ++l_i )
	{
		l_lent.push_back( l_renderSystem.LockLight() );
	}

	EXPECT_EQ( ( std::vector< int >{ GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7 } ), l_lent );
	EXPECT_EQ( -1, l_renderSystem.LockLight() );

	// Values that are no light of the pool never enter it.
	struct Case { char const * m_name; int m_iIndex; };
	Case const l_refused[] =
	{
		{ "none", -1 },
		{ "zero", 0 },
		{ "below GL_LIGHT0", GL_LIGHT0 - 1 },
		{ "GL_LIGHT7 + 1", GL_LIGHT7 + 1 },
		{ "a texture name", 3 },
	};

	for ( Case const & l_case : l_refused )
	{
		SCOPED_TRACE( l_case.m_name );
		l_renderSystem.UnlockLight( l_case.m_iIndex );
		// The pool is empty at this point, so a count of 0 and another -1 show that the value was
		// turned away.
		EXPECT_EQ( 0u, l_renderSystem.GetFreeLightCount() );
		EXPECT_EQ( -1, l_renderSystem.LockLight() );
	}

	// Lights 5, 3 and 3 again are returned. The repeated 3 is ignored, so the count is 2 and not
	// 3; otherwise the same light could be lent twice. GL_LIGHT3 then comes out before GL_LIGHT5.
	l_renderSystem.UnlockLight( GL_LIGHT5 );
	l_renderSystem.UnlockLight( GL_LIGHT3 );
	l_renderSystem.UnlockLight( GL_LIGHT3 );
	EXPECT_EQ( 2u, l_renderSystem.GetFreeLightCount() );
	EXPECT_EQ( GL_LIGHT3, l_renderSystem.LockLight() );
	EXPECT_EQ( GL_LIGHT5, l_renderSystem.LockLight() );
	EXPECT_EQ( -1, l_renderSystem.LockLight() );
}

TEST( GlRenderSystem, DrawsIndexedPrimitives )
{
	GlWindow l_window( 32, 8 );
	TRIVET_REQUIRE_GL( l_window );
	TestGlRenderSystem l_renderSystem;
	l_renderSystem.Initialise();

	// 32 vertices, one per pixel column of the bottom row; index i names vertex i.
	std::vector< float > l_vertices;
	std::vector< GLuint > l_indices;

	for ( int l_i = 0; l_i < 32; ++l_i )
	{
		// Aims at pixel centres in clip space: column 0 gives -1 + 0.5 * 2 / 32 = -0.96875, half a
		// pixel from the left edge. With 8 rows, y = -1 + 1 / 8 is the middle of the bottom one. A
		// point on a pixel border could light either neighbour.
		l_vertices.push_back( -1.0f + ( float( l_i ) + 0.5f ) * 2.0f / 32.0f );
		l_vertices.push_back( -1.0f + 1.0f / 8.0f );
		l_indices.push_back( GLuint( l_i ) );
	}

	GLuint l_buffers[2] = { 0, 0 };
	glGenBuffers( 2, l_buffers );
	glBindBuffer( GL_ARRAY_BUFFER, l_buffers[0] );
	glBufferData( GL_ARRAY_BUFFER, GLsizeiptr( l_vertices.size() * sizeof( float ) ), l_vertices.data(), GL_STATIC_DRAW );
	glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, l_buffers[1] );
	glBufferData( GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr( l_indices.size() * sizeof( GLuint ) ), l_indices.data(), GL_STATIC_DRAW );
	glEnableClientState( GL_VERTEX_ARRAY );
	// With a buffer bound, the null pointer is an offset of 0 into it. The element buffer stays
	// bound as well, because the draws read their indices from there.
	glVertexPointer( 2, GL_FLOAT, 0, nullptr );
	glViewport( 0, 0, 32, 8 );

	// Points: the lit columns show both the index count and the byte offset of the first index.
	glClearColor( 0.0f, 0.0f, 0.0f, 1.0f );
	glClear( GL_COLOR_BUFFER_BIT );
	glColor4f( 1.0f, 1.0f, 1.0f, 1.0f );
	// Asks for 7 points from index 5, so columns 5 to 11 light up. An offset passed in indices
	// instead of bytes would light other columns.
	l_renderSystem.DrawIndexedPrimitives( Trivet3D::ePoints, 0, 32, 5, 7 );
	unsigned char l_pixels[32 * 4] = { 0 };
	glReadPixels( 0, 0, 32, 1, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels );

	for ( int l_i = 0; l_i < 32; ++l_i )
	{
		SCOPED_TRACE( "column " + std::to_string( l_i ) );
		EXPECT_EQ( l_i >= 5 && l_i < 12 ? 255 : 0, int( l_pixels[l_i * 4] ) );
	}

	// The other types: GL's count of the primitives the draw made.
	struct Case { char const * m_name; Trivet3D::ePRIMITIVE_TYPE m_eType; unsigned m_uiCount; GLuint m_uiPrimitives; };
	// The count is in primitives and must be turned into indices: 4 triangles need 12, 5 lines
	// need 10, a strip of 4 needs 6 and a fan of 6 needs 8. Starting at index 2, the longest draw
	// ends at index 13, well within the 32 available. The unknown type 7 must draw nothing and
	// raise no GL error.
	Case const l_cases[] =
	{
		{ "triangles", Trivet3D::eTriangles, 4, 4 },
		{ "lines", Trivet3D::eLines, 5, 5 },
		{ "points", Trivet3D::ePoints, 9, 9 },
		{ "triangle strip", Trivet3D::eTriangleStrip, 4, 4 },
		{ "triangle fan", Trivet3D::eTriangleFan, 6, 6 },
		{ "unknown type", Trivet3D::ePRIMITIVE_TYPE( 7 ), 3, 0 },
	};
	GLuint l_query = 0;
	glGenQueries( 1, &l_query );

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		glBeginQuery( GL_PRIMITIVES_GENERATED, l_query );
		l_renderSystem.DrawIndexedPrimitives( l_case.m_eType, 0, 32, 2, l_case.m_uiCount );
		glEndQuery( GL_PRIMITIVES_GENERATED );
		GLuint l_uiGenerated = 0;
		glGetQueryObjectuiv( l_query, GL_QUERY_RESULT, &l_uiGenerated );
		EXPECT_EQ( l_case.m_uiPrimitives, l_uiGenerated );
		EXPECT_EQ( GLenum( GL_NO_ERROR ), glGetError() );
	}

	// Quads draw on a compatibility context (once dropped without a word).
	Trivet3D::ePRIMITIVE_TYPE const l_quads[] = { Trivet3D::eQuads, Trivet3D::eQuadStrip };

	for ( Trivet3D::ePRIMITIVE_TYPE l_eType : l_quads )
	{
		SCOPED_TRACE( int( l_eType ) );
		glBeginQuery( GL_PRIMITIVES_GENERATED, l_query );
		l_renderSystem.DrawIndexedPrimitives( l_eType, 0, 32, 0, 3 );
		glEndQuery( GL_PRIMITIVES_GENERATED );
		GLuint l_uiGenerated = 0;
		glGetQueryObjectuiv( l_query, GL_QUERY_RESULT, &l_uiGenerated );
		// The exact number is left open, since a driver may count a quad as one primitive or as
		// two triangles.
		EXPECT_GT( l_uiGenerated, 0u );
		EXPECT_EQ( GLenum( GL_NO_ERROR ), glGetError() );
	}

	// A count past what one draw takes is refused with a line, not wrapped.
	{
		LogCapture l_log;
		glBeginQuery( GL_PRIMITIVES_GENERATED, l_query );
		// 0x80000000 triangles need 6442450944 indices, while a GL draw takes a signed 32-bit
		// count of at most 2147483647. Cut to 32 bits the product would become 0x80000000, a
		// negative count.
		l_renderSystem.DrawIndexedPrimitives( Trivet3D::eTriangles, 0, 32, 0, 0x80000000u );
		glEndQuery( GL_PRIMITIVES_GENERATED );
		// Starts at 1, so the 0 has to come from the query.
		GLuint l_uiGenerated = 1;
		glGetQueryObjectuiv( l_query, GL_QUERY_RESULT, &l_uiGenerated );
		EXPECT_EQ( 0u, l_uiGenerated );
		EXPECT_EQ( std::vector< std::string >{ "***ERROR*** GlRenderSystem :: DrawIndexedPrimitives - 2147483648 primitives of type 0 are more than one draw can take" }, l_log.Messages() );
	}

	glDeleteQueries( 1, &l_query );
	glDisableClientState( GL_VERTEX_ARRAY );
	glDeleteBuffers( 2, l_buffers );
}

// A change of program has two parts, and their order is fixed here: the light renderers are
// initialised while the old matrix functions are still installed, and the new functions follow.
TEST( GlRenderSystem, NewProgramReinitialisesLightsBeforeTheMatrixFunctions )
{
	GlWindow l_window( 16, 16 );
	TRIVET_REQUIRE_GL( l_window );
	TestGlRenderSystem l_renderSystem;
	l_renderSystem.Initialise();
	std::shared_ptr< Trivet3D::LightRenderer > l_pFirst = Trivet3D::RenderSystem::CreateRenderer< Trivet3D::LightRenderer >();
	std::shared_ptr< Trivet3D::LightRenderer > l_pSecond = Trivet3D::RenderSystem::CreateRenderer< Trivet3D::LightRenderer >();
	ProbeLightRenderer & l_first = dynamic_cast< ProbeLightRenderer & >( *l_pFirst );
	ProbeLightRenderer & l_second = dynamic_cast< ProbeLightRenderer & >( *l_pSecond );

	// Before the reinstall the fixed-function path drives Mesa's stack, after it the software stack alone.
	std::vector< std::string > l_order;
	// Tells which path is installed. Mesa's model-view is reset by hand, then the engine
	// translates by 1 along x. In GL's column order element 12 is the x translation: 1.0 means the
	// call reached Mesa, 0.0 means it stayed in the software stack. The final LoadIdentity takes
	// the translation off the engine's stack again.
	auto l_probe = [&l_order]( char const * p_szName )
	{
		glMatrixMode( GL_MODELVIEW );
		glLoadIdentity();
		Trivet3D::Pipeline::MatrixMode( Trivet3D::Pipeline::eModelView );
		Trivet3D::Pipeline::Translate( Trivet3D::Pipeline::Point3( 1.0f, 0.0f, 0.0f ) );
		float l_matrix[16] = { 0 };
		glGetFloatv( GL_MODELVIEW_MATRIX, l_matrix );
		Trivet3D::Pipeline::LoadIdentity();
		l_order.push_back( std::string( p_szName ) + ( l_matrix[12] == 1.0f ? " fixed" : " shader" ) );
	};
	l_first.m_probe = [&l_probe]() { l_probe( "first" ); };
	l_second.m_probe = [&l_probe]() { l_probe( "second" ); };

	std::shared_ptr< Trivet3D::GlShaderProgram > l_pProgram = std::make_shared< Trivet3D::GlShaderProgram >();
	l_renderSystem.SetCurrentShaderProgram( l_pProgram.get() );
	EXPECT_EQ( l_pProgram.get(), l_renderSystem.GetCurrentShaderProgram() );
	EXPECT_EQ( ( std::vector< std::string >{ "first fixed", "second fixed" } ), l_order );

	// The same program again: nothing.
	l_renderSystem.SetCurrentShaderProgram( l_pProgram.get() );
	EXPECT_EQ( 1u, l_first.m_uiInitialised );
	EXPECT_EQ( 1u, l_second.m_uiInitialised );

	l_order.clear();
	l_renderSystem.SetCurrentShaderProgram( nullptr );
	// On the way back the lights still find the shader path, since that is the old one at this
	// moment.
	EXPECT_EQ( ( std::vector< std::string >{ "first shader", "second shader" } ), l_order );
	EXPECT_EQ( 2u, l_first.m_uiInitialised );

	// A program that dies while current stops being current.
	l_renderSystem.SetCurrentShaderProgram( l_pProgram.get() );
	// Drops the last reference, so the program is destroyed while it is current; the render system
	// must not keep a pointer to it.
	l_pProgram.reset();
	EXPECT_EQ( nullptr, l_renderSystem.GetCurrentShaderProgram() );
}

TEST( GlRenderSystem, DeleteReleasesContextsOnce )
{
	int l_iDeleted = 0;
	{
		TestGlRenderSystem l_renderSystem;
		Trivet3D::RenderWindow * const l_pWindows[] = { reinterpret_cast< Trivet3D::RenderWindow * >( 0x10 ), reinterpret_cast< Trivet3D::RenderWindow * >( 0x20 ) };
		CountedContext * l_pMain = new CountedContext( l_iDeleted );
		// The same context is registered as the main one and for the first window. It must be
		// deleted once, so the total after Delete is 2 and not 3.
		l_renderSystem.SetMainContext( l_pMain );
		l_renderSystem.AddContext( l_pMain, l_pWindows[0] );
		l_renderSystem.AddContext( new CountedContext( l_iDeleted ), l_pWindows[1] );
		// Held here so that the renderer outlives Delete; the render system's list must be emptied
		// all the same.
		std::shared_ptr< Trivet3D::LightRenderer > l_pLight = Trivet3D::RenderSystem::CreateRenderer< Trivet3D::LightRenderer >();
		ASSERT_EQ( 1u, l_renderSystem.GetRenderers< Trivet3D::LightRenderer >().size() );

		l_renderSystem.Delete();
		EXPECT_EQ( 2, l_iDeleted );
		EXPECT_EQ( nullptr, l_renderSystem.GetContext( l_pWindows[0] ) );
		EXPECT_EQ( nullptr, l_renderSystem.GetContext( l_pWindows[1] ) );
		// A later context must not share with a deleted one.
		EXPECT_EQ( nullptr, l_renderSystem.GetMainContext() );
		EXPECT_TRUE( l_renderSystem.GetRenderers< Trivet3D::LightRenderer >().empty() );

		l_renderSystem.Delete();
		EXPECT_EQ( 2, l_iDeleted );
		// Added after the last Delete, so it is left to the end of the block to bring the count to
		// 3.
		l_renderSystem.AddContext( new CountedContext( l_iDeleted ), l_pWindows[0] );
	}
	// The destructor deletes what is left.
	EXPECT_EQ( 3, l_iDeleted );
}

TEST( GlRenderSystem, Factories )
{
	LogCapture l_log;
	TestGlRenderSystem l_renderSystem;

	// GLSL and Cg stages of the layer; no HLSL; nothing logged.
	EXPECT_TRUE( std::dynamic_pointer_cast< Trivet3D::GlVertexShader >( l_renderSystem._createGlslVertexShader() ) );
	EXPECT_TRUE( std::dynamic_pointer_cast< Trivet3D::GlFragmentShader >( l_renderSystem._createGlslFragmentShader() ) );
	EXPECT_TRUE( std::dynamic_pointer_cast< Trivet3D::GlGeometryShader >( l_renderSystem._createGlslGeometryShader() ) );
	EXPECT_FALSE( l_renderSystem._createHlslVertexShader() );
	EXPECT_FALSE( l_renderSystem._createHlslShaderProgram( "a", "b", "" ) );
	auto l_pCgVertex = l_renderSystem._createCgVertexShader();
	auto l_pCgFragment = l_renderSystem._createCgFragmentShader();
	auto l_pCgGeometry = l_renderSystem._createCgGeometryShader();
	EXPECT_TRUE( std::dynamic_pointer_cast< Trivet3D::CgGlVertexShader >( l_pCgVertex ) );
	EXPECT_TRUE( std::dynamic_pointer_cast< Trivet3D::CgGlFragmentShader >( l_pCgFragment ) );
	EXPECT_TRUE( std::dynamic_pointer_cast< Trivet3D::CgGlGeometryShader >( l_pCgGeometry ) );
	ASSERT_TRUE( l_pCgVertex && l_pCgFragment && l_pCgGeometry );
	EXPECT_EQ( Trivet3D::eVertexShader, l_pCgVertex->GetShaderType() );
	EXPECT_EQ( Trivet3D::eFragmentShader, l_pCgFragment->GetShaderType() );
	EXPECT_EQ( Trivet3D::eGeometryShader, l_pCgGeometry->GetShaderType() );
	EXPECT_TRUE( l_log.Messages().empty() );
	EXPECT_TRUE( std::dynamic_pointer_cast< Trivet3D::CgGlShaderProgram >( l_renderSystem._createCgShaderProgram( "", "", "" ) ) );
	EXPECT_TRUE( l_log.Messages().empty() ) << l_log.Text();

	// Attribute buffers need buffer objects and shaders.
	struct Case { char const * m_name; bool m_bVbo; bool m_bShaders; bool m_bMade; };
	Case const l_cases[] =
	{
		{ "neither", false, false, false },
		{ "no shaders", true, false, false },
		{ "no buffer objects", false, true, false },
		{ "both", true, true, true },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		// No Initialise has run in this test, so the flags are set by hand. They are static and
		// keep the last row's values, which is why each row sets both.
		Trivet3D::GlRenderSystem::sm_useVertexBufferObjects = l_case.m_bVbo;
		TestGlRenderSystem::SetShaders( l_case.m_bShaders );
		// Different component types and sizes are sampled, and an empty pointer is the expected
		// answer unless both flags are true. The float version is also checked for its concrete
		// type.
		EXPECT_EQ( l_case.m_bMade, bool( l_renderSystem._create1BoolVertexAttribsBuffer( "vertex" ) ) );
		EXPECT_EQ( l_case.m_bMade, bool( l_renderSystem._create2IntVertexAttribsBuffer( "texture" ) ) );
		auto l_pFloat3 = l_renderSystem._create3FloatVertexAttribsBuffer( "normal" );
		EXPECT_EQ( l_case.m_bMade, bool( std::dynamic_pointer_cast< Trivet3D::GlVertexAttribsBuffer< float, 3 > >( l_pFloat3 ) ) );
		EXPECT_EQ( l_case.m_bMade, bool( l_renderSystem._create4UIntVertexAttribsBuffer( "tangent" ) ) );
		EXPECT_EQ( l_case.m_bMade, bool( l_renderSystem._create4DoubleVertexAttribsBuffer( "x" ) ) );
	}
}

TEST( GlRenderSystem, CoreContextRefusesQuadsOnce )
{
	TrivetTest::BareXWindow l_host( 16, 16 );
	ASSERT_TRUE( l_host.IsOk() );
	std::string l_strError;
	std::unique_ptr< Trivet::Glx::GlxSurface > l_pSurface = Trivet::Glx::GlxSurface::FromNative( l_host.GetWindow(), l_strError );
	ASSERT_TRUE( l_pSurface && l_pSurface->ChooseConfig( Trivet::Resources::eA8R8G8B8, l_strError ) ) << l_strError;
	int const l_attribs[] = { 0x2091, 3, 0x2092, 3, 0x2094, 2, 0 };
	GLXContext l_context = Trivet::Glx::GlxLayer::CreateWithAttribs( *l_pSurface, nullptr, l_attribs );
	ASSERT_NE( nullptr, l_context );
	// Initialise loads GLEW from the current context, so the new context has to be current before
	// the render system starts up.
	ASSERT_TRUE( Trivet::Glx::GlxLayer::MakeCurrent( *l_pSurface, l_context ) );

	{
		// The inner block ends the render system while its context is still current, before that
		// context is released and destroyed.
		LogCapture l_log;
		TestGlRenderSystem l_renderSystem;
		l_renderSystem.Initialise();
		// GLEW loads on a core context too, and reads the context's version (Mesa may give more than asked).
		GLint l_iMajor = 0;
		GLint l_iMinor = 0;
		glGetIntegerv( GL_MAJOR_VERSION, &l_iMajor );
		glGetIntegerv( GL_MINOR_VERSION, &l_iMinor );
		ASSERT_GE( l_iMajor * 10 + l_iMinor, 33 );
		// The version is reported in steps: 4.0 for any 4.x context and 3.3 for the one below, so
		// the checks choose by the major number.
		bool const l_bFour = l_iMajor >= 4;
		EXPECT_TRUE( Contains( l_log.Messages(), l_bFour ? "Using version 4.0 (or higher) core functions" : "Using version 3.3 core functions" ) );
		EXPECT_EQ( l_bFour ? 4 : 3, l_renderSystem.GetOpenGlMajor() );
		EXPECT_EQ( l_bFour ? 0 : 3, l_renderSystem.GetOpenGlMinor() );
		EXPECT_TRUE( Trivet3D::RenderSystem::HasGeometryShader() );
		l_log.Clear();

		GLuint l_vao = 0;
		glGenVertexArrays( 1, &l_vao );
		// A core profile has no default vertex array object to draw from, so one must be bound for
		// a draw to be valid.
		glBindVertexArray( l_vao );

		// Three requests over both quad types must give a single warning, so the second and third
		// are refused in silence.
		for ( Trivet3D::ePRIMITIVE_TYPE l_eType : { Trivet3D::eQuads, Trivet3D::eQuadStrip, Trivet3D::eQuads } )
		{
			l_renderSystem.DrawIndexedPrimitives( l_eType, 0, 4, 0, 1 );
		}

		EXPECT_EQ( std::vector< std::string >{ "***WARNING*** GlRenderSystem :: DrawIndexedPrimitives - Quads cannot be drawn by a core profile context" }, l_log.Messages() );
		// GL_QUADS is not an accepted draw mode in a core profile, so the lack of an error means
		// that the draw was refused before it reached GL.
		EXPECT_EQ( GLenum( GL_NO_ERROR ), glGetError() );
		glBindVertexArray( 0 );
		glDeleteVertexArrays( 1, &l_vao );
	}

	// Released before it is destroyed, since GLX puts off destroying a context that is still
	// current.
	Trivet::Glx::GlxLayer::Release();
	Trivet::Glx::GlxLayer::Destroy( l_context );
}

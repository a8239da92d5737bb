/*
 * Checks the OpenGL shader layer against a live driver: how stages compile and attach, how
 * programs link, bind and fail, and how engine variables reach their uniforms. The tests share a
 * fixture with a GL window, the capability flags plus GLEW, and a log capture. A typical test
 * makes a program from source texts, adds variables, calls Initialise to compile and link and
 * Begin to bind and upload, then compares the wrapper's state with raw GL queries. Two tests
 * replace GLEW's global function pointers for a moment and must put them back.
 */
#include "GlTestHelpers.h"

#include "GlCommon/GlGeometryShader.h"

#include "support/GlWindow.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace Trivet3D;

namespace
{
	// Declares no uniform, so with this vertex stage whatever a test uploads belongs to the
	// fragment stage.
	std::string const VertexSource =
		"#version 130\n"
		"in vec3 vertex;\n"
		"void main() { gl_Position = vec4( vertex, 1.0 ); }\n";

	// The output depends on colour, so the linker keeps it active and its location can be looked
	// up. A uniform that is declared but has no effect may be optimised away and report location
	// -1.
	std::string const FragmentSource =
		"#version 130\n"
		"uniform vec4 colour;\n"
		"void main() { gl_FragColor = colour; }\n";

	// The two stages declare one uniform with two types: the link fails.
	std::string const ClashingVertexSource =
		"#version 130\n"
		"in vec3 vertex;\n"
		"uniform vec4 colour;\n"
		"uniform float clash;\n"
		"void main() { gl_Position = vec4( vertex, clash ) + colour; }\n";

	// Each stage has to compile on its own for the failure to come from the link: clash is a float
	// in the vertex stage and a vec2 here, while colour has the same type in both and causes no
	// conflict.
	std::string const ClashingFragmentSource =
		"#version 130\n"
		"uniform vec4 colour;\n"
		"uniform vec2 clash;\n"
		"void main() { gl_FragColor = colour + vec4( clash, 0.0, 0.0 ); }\n";

	// The undeclared name doubles as a search key: the test looks for it in the driver's log and
	// in the captured messages.
	std::string const BrokenSource =
		"#version 130\n"
		"void main() { gl_Position = undeclaredThing; }\n";

	// Counts the messages that contain the text, not its occurrences: a message holding it twice
	// adds one.
	std::size_t CountLines( std::vector< std::string > const & p_lines, std::string const & p_strText )
	{
		return std::size_t( std::count_if( p_lines.begin(), p_lines.end(), [&p_strText]( std::string const & p_strLine )
		{
			return p_strLine.find( p_strText ) != std::string::npos;
		} ) );
	}

	GLint CurrentProgram()
	{
		// Starts at -1, which is no program name, so a query that writes nothing cannot pass for
		// "no program bound", which is 0.
		GLint l_iProgram = -1;
		glGetIntegerv( GL_CURRENT_PROGRAM, &l_iProgram );
		return l_iProgram;
	}

	class GlslFixture : public ::testing::Test
	{
	protected:
		// The members are already built when this runs, so GLEW has been loaded and only its
		// result is checked here. A fatal failure in SetUp makes gtest skip the test body, which
		// keeps it from calling entry points that were not loaded.
		void SetUp()override
		{
			TRIVET_REQUIRE_GL( m_window );
			ASSERT_TRUE( m_capabilities.IsGlewOk() );
		}

		// The declaration order matters: members are built from top to bottom, and the
		// capabilities call glewInit, which needs a current GL context. Destruction runs the other
		// way, so the window goes last.
		TrivetTest::GlWindow m_window{ 16, 16 };
		TrivetTest::GlCapabilities m_capabilities;
		TrivetTest::LogCapture m_log;
	};

	// gtest names a suite after its fixture class; these empty classes split the tests into three
	// groups with one common set-up.
	class GlShaderObjectTest : public GlslFixture {};
	class GlShaderProgramTest : public GlslFixture {};
	class GlFrameVariableTest : public GlslFixture {};

	TEST_F( GlShaderObjectTest, CompilesOnMesaAndAttachesWhenLinked )
	{
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( VertexSource, FragmentSource );
		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() ) << m_log.Text();

		// The cast gives null for any other kind of stage object, hence the assertion before the
		// first use.
		std::shared_ptr< GlShaderObject > l_pVertex = std::dynamic_pointer_cast< GlShaderObject >( l_pProgram->GetVertexProgram() );
		std::shared_ptr< GlShaderObject > l_pFragment = std::dynamic_pointer_cast< GlShaderObject >( l_pProgram->GetFragmentProgram() );
		ASSERT_TRUE( l_pVertex && l_pFragment );
		EXPECT_TRUE( l_pVertex->IsCompiled() );
		EXPECT_FALSE( l_pVertex->HasError() );
		GLint l_iStatus = 0;
		// Asks the driver itself, so that IsCompiled is checked against a second source.
		glGetShaderiv( l_pVertex->GetShaderName(), GL_COMPILE_STATUS, &l_iStatus );
		EXPECT_EQ( l_iStatus, GL_TRUE );
		GLint l_iType = 0;
		glGetShaderiv( l_pFragment->GetShaderName(), GL_SHADER_TYPE, &l_iType );
		EXPECT_EQ( l_iType, GL_FRAGMENT_SHADER );

		// Four slots for two expected shaders, so a surplus attachment would show up. Comparing as
		// sets leaves out the order, which GL does not promise.
		GLuint l_attached[4] = { 0 };
		GLsizei l_iCount = 0;
		glGetAttachedShaders( l_pProgram->GetProgramObject(), 4, &l_iCount, l_attached );
		std::set< GLuint > l_setAttached( l_attached, l_attached + l_iCount );
		EXPECT_EQ( l_setAttached, ( std::set< GLuint >{ l_pVertex->GetShaderName(), l_pFragment->GetShaderName() } ) );

		// Detach has to update both sides: the driver's list falls from two shaders to one, and
		// the stage forgets its program.
		l_pVertex->Detach();
		glGetAttachedShaders( l_pProgram->GetProgramObject(), 4, &l_iCount, l_attached );
		EXPECT_EQ( l_iCount, 1 );
		EXPECT_EQ( l_pVertex->GetAttachedProgram(), nullptr );
	}

	TEST_F( GlShaderObjectTest, EmptySourceChangesNothing )
	{
		GlVertexShader l_shader;
		EXPECT_TRUE( l_shader.CreateProgram() );
		// Having nothing to compile is not an error: Compile returns false, yet the error flag and
		// the log stay untouched.
		EXPECT_FALSE( l_shader.Compile() );
		EXPECT_FALSE( l_shader.IsCompiled() );
		EXPECT_FALSE( l_shader.HasError() );
		EXPECT_TRUE( l_shader.GetCompilerLog().empty() );
	}

	TEST_F( GlShaderObjectTest, GeometryStageWithoutSupportFailsWithoutAnObject )
	{
		// Precondition of the test: the fixture turns on shaders and multi-texturing but no
		// geometry support. On a system that reports it, the refusals below would not be expected.
		ASSERT_FALSE( RenderSystem::HasGeometryShader() );
		GlGeometryShader l_shader;
		EXPECT_FALSE( l_shader.CreateProgram() );
		EXPECT_EQ( l_shader.GetShaderName(), 0u );
		// With a source present the refusal does count as an error, unlike the empty source of the
		// previous test, where HasError stays false.
		l_shader.SetSource( "#version 150\nlayout( points ) in;\nlayout( points, max_vertices = 1 ) out;\nvoid main() {}\n" );
		EXPECT_FALSE( l_shader.Compile() );
		EXPECT_TRUE( l_shader.HasError() );
	}

	// A failed stage is built once: no new GL object and no new log line at the following frames, until
	// its source changes; the failed attempt's objects are released.
	TEST_F( GlShaderObjectTest, BrokenSourceLogsTheDriverLogOnceAndIsNotRebuiltEachFrame )
	{
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( BrokenSource, FragmentSource );
		l_pProgram->Initialise();
		EXPECT_TRUE( l_pProgram->HasError() );
		std::shared_ptr< GlShaderObject > l_pVertex = std::dynamic_pointer_cast< GlShaderObject >( l_pProgram->GetVertexProgram() );
		ASSERT_TRUE( l_pVertex );
		EXPECT_TRUE( l_pVertex->HasError() );
		std::string l_strDriverLog = l_pVertex->GetCompilerLog();
		EXPECT_NE( l_strDriverLog.find( "undeclaredThing" ), std::string::npos ) << l_strDriverLog;
		// Kept to prove that the repeated calls below leave the same program object in place.
		GLuint l_uiProgram = l_pProgram->GetProgramObject();

		// Ten more calls play the part of ten frames. Without a memory of the failure, each would
		// compile the same text and log the same error again.
		for ( int i = 0; i < 10; ++i )
		{
			l_pProgram->Initialise();
		}

		std::vector< std::string > l_lines = m_log.Messages();
		EXPECT_EQ( CountLines( l_lines, "ShaderProgram :: LoadfromMemory - ***COMPILER ERROR" ), 1u ) << m_log.Text();
		EXPECT_EQ( CountLines( l_lines, "undeclaredThing" ), 1u ) << m_log.Text();
		EXPECT_EQ( l_pProgram->GetProgramObject(), l_uiProgram );
		EXPECT_EQ( l_pVertex->GetShaderName(), 0u );

		// Every name the driver handed out until now is accounted for: nothing created per frame.
		GLuint l_uiNext = glCreateShader( GL_VERTEX_SHADER );
		EXPECT_LE( l_uiNext, l_uiProgram + 3 );
		glDeleteShader( l_uiNext );

		// A new source text lifts the remembered failure, so this Initialise builds again and
		// links.
		l_pProgram->SetVertexText( VertexSource );
		l_pProgram->Initialise();
		EXPECT_TRUE( l_pProgram->IsLinked() ) << m_log.Text();
		// Two outcomes are accepted: the rebuild keeps the old program name, or it makes a new one
		// and the old one must then be deleted.
		EXPECT_FALSE( glIsProgram( l_uiProgram ) && l_pProgram->GetProgramObject() != l_uiProgram );
	}

	TEST_F( GlShaderProgramTest, BeginAndEndBindAndUnbindTheProgram )
	{
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( VertexSource, FragmentSource );
		// End has to cope with a program that was never built, and leave nothing bound.
		l_pProgram->End();
		EXPECT_EQ( CurrentProgram(), 0 );
		l_pProgram->Begin();
		EXPECT_EQ( CurrentProgram(), 0 ) << "not linked yet";
		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() );
		EXPECT_NE( CountLines( m_log.Messages(), "ShaderProgram :: LoadfromMemory - ***Program Linked successfully" ), 0u );
		l_pProgram->Begin();
		EXPECT_EQ( CurrentProgram(), GLint( l_pProgram->GetProgramObject() ) );
		l_pProgram->End();
		EXPECT_EQ( CurrentProgram(), 0 );
		// A disabled program remains linked, but Begin no longer binds it.
		l_pProgram->Disable();
		l_pProgram->Begin();
		EXPECT_EQ( CurrentProgram(), 0 );
	}

	TEST_F( GlShaderProgramTest, LinkFailureSetsTheErrorAndIsNotRetriedEachFrame )
	{
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( ClashingVertexSource, ClashingFragmentSource );
		l_pProgram->Initialise();
		EXPECT_FALSE( l_pProgram->IsLinked() );
		EXPECT_TRUE( l_pProgram->HasError() );
		// Both stages compile here, so the reason for the failure has to be found in the linker's
		// log.
		EXPECT_FALSE( l_pProgram->GetLinkerLog().empty() );
		GLuint l_uiProgram = l_pProgram->GetProgramObject();

		for ( int i = 0; i < 10; ++i )
		{
			l_pProgram->Initialise();
		}

		// Initialise has run eleven times by now, and the error must have been logged by the first
		// call alone.
		EXPECT_EQ( CountLines( m_log.Messages(), "ShaderProgram :: LoadfromMemory - **LINKER ERROR" ), 1u ) << m_log.Text();
		EXPECT_EQ( l_pProgram->GetProgramObject(), l_uiProgram );
		// Begin on a failed program binds nothing, so the current program stays 0.
		l_pProgram->Begin();
		EXPECT_EQ( CurrentProgram(), 0 );
	}

	// The driver's log wins over its status: a log naming an "ERROR" fails the link.
	TEST_F( GlShaderProgramTest, ErrorInTheLinkerLogFailsTheLink )
	{
		// The replacements below must be lambdas without captures to convert to plain function
		// pointers. Static variables can be used without being captured, so the real entry points
		// are kept in them.
		static PFNGLGETPROGRAMIVPROC s_pfnGetProgramiv;
		static PFNGLGETPROGRAMINFOLOGPROC s_pfnGetProgramInfoLog;
		s_pfnGetProgramiv = __glewGetProgramiv;
		s_pfnGetProgramInfoLog = __glewGetProgramInfoLog;
		// Passes each query on first, so the link status remains the driver's own, a success. Only
		// the log length is overridden: a clean link may report an empty log, which would give the
		// program no reason to fetch the made-up text. The 19 characters and their terminator fit
		// in 32.
		__glewGetProgramiv = []( GLuint p_uiProgram, GLenum p_eName, GLint * p_piValue )
		{
			s_pfnGetProgramiv( p_uiProgram, p_eName, p_piValue );

			if ( p_eName == GL_INFO_LOG_LENGTH )
			{
				*p_piValue = 32;
			}
		};
		// Respects the caller's buffer as the real function does: with a size of 32 it copies min(
		// 31, 19 ) = 19 characters and puts the terminator at index 19. The size must be at least
		// 1.
		__glewGetProgramInfoLog = []( GLuint, GLsizei p_iSize, GLsizei * p_piLength, GLchar * p_szLog )
		{
			std::string l_strLog = "ERROR: 0:1: made up";
			std::size_t l_uiCount = std::min( std::size_t( p_iSize - 1 ), l_strLog.size() );
			std::copy_n( l_strLog.c_str(), l_uiCount, p_szLog );
			p_szLog[l_uiCount] = 0;

			// GL lets the caller pass null when the written length is of no interest.
			if ( p_piLength )
			{
				*p_piLength = GLsizei( l_uiCount );
			}
		};

		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( VertexSource, FragmentSource );
		l_pProgram->Initialise();
		// Restored before the first expectation, because the pointers are global: the queries of
		// later tests would otherwise get the forged log too.
		__glewGetProgramiv = s_pfnGetProgramiv;
		__glewGetProgramInfoLog = s_pfnGetProgramInfoLog;

		EXPECT_FALSE( l_pProgram->IsLinked() );
		EXPECT_TRUE( l_pProgram->HasError() );
		EXPECT_EQ( l_pProgram->GetLinkerLog(), "ERROR: 0:1: made up" );
		EXPECT_EQ( CountLines( m_log.Messages(), "ERROR: 0:1: made up" ), 1u ) << m_log.Text();
	}

	TEST_F( GlShaderProgramTest, LinkerLogMessages )
	{
		GlShaderProgram l_program;
		Trivet::String l_strLog = "kept";
		// Nothing has been initialised, so there is no GL object to ask and the old text is
		// replaced by the message.
		l_program.RetrieveLinkerLog( l_strLog );
		EXPECT_EQ( l_strLog, "[e02] Not a valid object!" );
		// The availability of shaders is tested before the object: the same program without an
		// object now reports e00 instead of e02. Initialise then creates no GL object and Link
		// refuses.
		TrivetTest::GlCapabilities::SetShaders( false );
		l_program.RetrieveLinkerLog( l_strLog );
		EXPECT_EQ( l_strLog, "[e00] GLSL is not available!" );
		l_program.Initialise();
		EXPECT_EQ( l_program.GetProgramObject(), 0u );
		EXPECT_FALSE( l_program.Link() );
		// Must be switched on again by hand, since the second half of the test needs a program
		// that really links.
		TrivetTest::GlCapabilities::SetShaders( true );

		// A successful link leaves an empty driver log: the text stays as it was.
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( VertexSource, FragmentSource );
		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() );
		l_strLog = "kept";
		l_pProgram->RetrieveLinkerLog( l_strLog );
		EXPECT_EQ( l_strLog, "kept" );
	}

	// Without stage objects nothing is attached; the program builds (or fails) without touching a stage.
	TEST_F( GlShaderProgramTest, ProgramWithoutStagesBuildsWithoutStages )
	{
		GlShaderProgram l_program;
		l_program.Initialise();
		EXPECT_NE( l_program.GetProgramObject(), 0u );
		// Exactly one of the two must hold. Whether a program without stages links is left to the
		// driver, so the test accepts either result but not both or neither.
		EXPECT_NE( l_program.IsLinked(), l_program.HasError() );
		l_program.Begin();
		l_program.End();
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	TEST_F( GlShaderProgramTest, DestroyingTheCurrentProgramClearsIt )
	{
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( VertexSource, FragmentSource );
		std::shared_ptr< GlShaderProgram > l_pOther = TrivetTest::MakeGlProgram( VertexSource, FragmentSource );
		// Registers a raw pointer, which does not keep the program alive. Destroying the other
		// program must leave it alone; destroying this one must reset it to null, or it would
		// dangle.
		m_capabilities.SetCurrentShaderProgram( l_pProgram.get() );
		l_pOther.reset();
		EXPECT_EQ( m_capabilities.GetCurrentShaderProgram(), l_pProgram.get() );
		l_pProgram.reset();
		EXPECT_EQ( m_capabilities.GetCurrentShaderProgram(), nullptr );
	}

	// Each uniform adds to s and s makes up the output, so the linker has to keep them all.
	// Reading lights[7], the highest index, keeps the array at its full eight elements.
	std::string const UniformsSource =
		"#version 130\n"
		"uniform int i0; uniform int i1; uniform ivec2 i2; uniform ivec3 i3; uniform ivec4 i4;\n"
		"uniform uint u0; uniform uint u1; uniform uvec2 u2; uniform uvec3 u3; uniform uvec4 u4;\n"
		"uniform float f0; uniform float f1; uniform vec2 f2; uniform vec3 f3; uniform vec4 f4;\n"
		"uniform mat2 m22; uniform mat2x3 m23; uniform mat2x4 m24; uniform mat3x2 m32; uniform mat3 m33;\n"
		"uniform mat3x4 m34; uniform mat4x2 m42; uniform mat4x3 m43; uniform mat4 m44;\n"
		"uniform vec4 lights[8];\n"
		"uniform float dropped0; uniform float dropped1; uniform float dropped2;\n"
		"void main()\n"
		"{\n"
		"  float s = float( i0 + i1 + i2.x + i3.x + i4.x ) + float( u0 + u1 + u2.x + u3.x + u4.x );\n"
		"  s += f0 + f1 + f2.x + f3.x + f4.x;\n"
		"  s += m22[0][0] + m23[0][0] + m24[0][0] + m32[0][0] + m33[0][0] + m34[0][0] + m42[0][0] + m43[0][0] + m44[0][0];\n"
		"  s += lights[0].x + lights[7].w + dropped0 + dropped1 + dropped2;\n"
		"  gl_FragColor = vec4( s );\n"
		"}\n";

	//! Values 1, 2, 3 ... in storage order.
	template< class V >
	void FillValues( V & p_variable, std::size_t p_uiCount )
	{
		// Writes straight into the storage and calls no SetChanged, so the tests fill a variable
		// before the first Begin, which sends it.
		for ( std::size_t i = 0; i < p_uiCount; ++i )
		{
			p_variable.GetValues()[i] = typename V::value_type( i + 1 );
		}
	}

	// One row of the upload table: count is the number of scalars to compare, kind selects the
	// glGetUniform variant ('i', 'u', anything else is float), and make builds the variable,
	// hiding its concrete type.
	struct UniformCase
	{
		std::string name;
		std::size_t count;
		char kind;
		std::function< FrameVariablePtr() > make;
	};

	template< class V >
	UniformCase Case( std::string const & p_strName, std::size_t p_uiCount, char p_cKind )
	{
		// The name and the count are captured by copy because the returned function outlives this
		// call and its arguments.
		return UniformCase{ p_strName, p_uiCount, p_cKind, [p_strName, p_uiCount]()
		{
			std::shared_ptr< V > l_pVariable = std::make_shared< V >( 1u );
			l_pVariable->SetName( p_strName );
			FillValues( *l_pVariable, p_uiCount );
			return FrameVariablePtr( l_pVariable );
		} };
	}

	//! A variable of the unused type code 5.
	class CodeFiveVariable : public OneFrameVariable< float >
	{
	public:
		CodeFiveVariable() : OneFrameVariable< float >( 1 ) {}
		// The element type is an ordinary float and only the type code is odd, so a dispatcher has
		// to reject it by the code.
		eTYPE GetType()const override { return eTYPE( 5 ); }
	};

	// Every (type code, element type) pair of the dispatcher reaches its uniform, checked against what Mesa
	// holds; the pairs without a GL variable are dropped.
	TEST_F( GlFrameVariableTest, EveryTypeUploadsAndTheRestIsDropped )
	{
		// The number is the count of scalars. For matrices it is columns times rows, in GLSL's
		// naming order: m23 is a mat2x3, two columns of three rows, so 6.
		std::vector< UniformCase > const l_cases =
		{
			Case< OneFrameVariable< int > >( "i0", 1, 'i' ),
			Case< PointFrameVariable< int, 1 > >( "i1", 1, 'i' ),
			Case< PointFrameVariable< int, 2 > >( "i2", 2, 'i' ),
			Case< PointFrameVariable< int, 3 > >( "i3", 3, 'i' ),
			Case< PointFrameVariable< int, 4 > >( "i4", 4, 'i' ),
			Case< OneFrameVariable< unsigned int > >( "u0", 1, 'u' ),
			Case< PointFrameVariable< unsigned int, 1 > >( "u1", 1, 'u' ),
			Case< PointFrameVariable< unsigned int, 2 > >( "u2", 2, 'u' ),
			Case< PointFrameVariable< unsigned int, 3 > >( "u3", 3, 'u' ),
			Case< PointFrameVariable< unsigned int, 4 > >( "u4", 4, 'u' ),
			Case< OneFrameVariable< float > >( "f0", 1, 'f' ),
			Case< PointFrameVariable< float, 1 > >( "f1", 1, 'f' ),
			Case< PointFrameVariable< float, 2 > >( "f2", 2, 'f' ),
			Case< PointFrameVariable< float, 3 > >( "f3", 3, 'f' ),
			Case< PointFrameVariable< float, 4 > >( "f4", 4, 'f' ),
			Case< MatrixFrameVariable< float, 2, 2 > >( "m22", 4, 'f' ),
			Case< MatrixFrameVariable< float, 2, 3 > >( "m23", 6, 'f' ),
			Case< MatrixFrameVariable< float, 2, 4 > >( "m24", 8, 'f' ),
			Case< MatrixFrameVariable< float, 3, 2 > >( "m32", 6, 'f' ),
			Case< MatrixFrameVariable< float, 3, 3 > >( "m33", 9, 'f' ),
			Case< MatrixFrameVariable< float, 3, 4 > >( "m34", 12, 'f' ),
			Case< MatrixFrameVariable< float, 4, 2 > >( "m42", 8, 'f' ),
			Case< MatrixFrameVariable< float, 4, 3 > >( "m43", 12, 'f' ),
			Case< MatrixFrameVariable< float, 4, 4 > >( "m44", 16, 'f' ),
		};

		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( VertexSource, UniformsSource );
		std::vector< FrameVariablePtr > l_variables;

		// Variables are stored at the same index as their case; the checking loop below relies on
		// it.
		for ( UniformCase const & l_case : l_cases )
		{
			l_variables.push_back( l_case.make() );
			l_pProgram->AddFrameVariable( l_variables.back(), eFragmentShader );
		}

		// Three pairs without a GL variable: a double, an integer matrix and type code 5. The
		// shader declares a float uniform for each name, so their absence below comes from the
		// type and not from a missing uniform.
		std::shared_ptr< OneFrameVariable< double > > l_pDouble = std::make_shared< OneFrameVariable< double > >( 1u );
		l_pDouble->SetName( "dropped0" );
		std::shared_ptr< MatrixFrameVariable< int, 2, 2 > > l_pIntMatrix = std::make_shared< MatrixFrameVariable< int, 2, 2 > >( 1u );
		l_pIntMatrix->SetName( "dropped1" );
		std::shared_ptr< CodeFiveVariable > l_pCodeFive = std::make_shared< CodeFiveVariable >();
		l_pCodeFive->SetName( "dropped2" );
		l_pProgram->AddFrameVariable( l_pDouble, eFragmentShader );
		l_pProgram->AddFrameVariable( l_pIntMatrix, eFragmentShader );
		l_pProgram->AddFrameVariable( l_pCodeFive, eFragmentShader );
		// Checked before Initialise: the decision falls when the variable is added, not at the
		// link.
		EXPECT_FALSE( l_pProgram->GetGlFrameVariable( "dropped0" ) );
		EXPECT_FALSE( l_pProgram->GetGlFrameVariable( "dropped1" ) );
		EXPECT_FALSE( l_pProgram->GetGlFrameVariable( "dropped2" ) );

		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() ) << m_log.Text();
		// Begin both binds the program and sends the variables, which is why their changed flags
		// are expected to be clear in the loop.
		l_pProgram->Begin();
		GLuint l_uiProgram = l_pProgram->GetProgramObject();

		for ( std::size_t c = 0; c < l_cases.size(); ++c )
		{
			UniformCase const & l_case = l_cases[c];
			SCOPED_TRACE( l_case.name );
			ASSERT_TRUE( l_pProgram->GetGlFrameVariable( l_case.name ) );
			EXPECT_FALSE( l_variables[c]->IsChanged() );
			GLint l_iLocation = glGetUniformLocation( l_uiProgram, l_case.name.c_str() );
			ASSERT_NE( l_iLocation, -1 );
			// Sixteen scalars hold the largest case, a mat4. The values go up to 16 and convert to
			// double exactly, so they can be compared for equality.
			std::vector< double > l_read( 16, 0.0 );

			if ( l_case.kind == 'i' )
			{
				GLint l_values[16] = { 0 };
				glGetUniformiv( l_uiProgram, l_iLocation, l_values );
				std::copy_n( l_values, 16, l_read.begin() );
			}
			else if ( l_case.kind == 'u' )
			{
				GLuint l_values[16] = { 0 };
				glGetUniformuiv( l_uiProgram, l_iLocation, l_values );
				std::copy_n( l_values, 16, l_read.begin() );
			}
			else
			{
				GLfloat l_values[16] = { 0 };
				glGetUniformfv( l_uiProgram, l_iLocation, l_values );
				std::copy_n( l_values, 16, l_read.begin() );
			}

			// Equal order also rules out a transposed matrix: m23 is filled with 1 to 6 and must
			// read back as 1, 2, 3, 4, 5, 6, whereas a transposed upload would give 1, 3, 5, 2, 4,
			// 6.
			for ( std::size_t i = 0; i < l_case.count; ++i )
			{
				EXPECT_EQ( l_read[i], double( i + 1 ) ) << "element " << i;
			}
		}

		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		l_pProgram->End();
	}

	TEST_F( GlFrameVariableTest, ArrayOfEightVectorsGoesUpInOneVariable )
	{
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( VertexSource, UniformsSource );
		std::shared_ptr< PointFrameVariable< float, 4 > > l_pLights = std::make_shared< PointFrameVariable< float, 4 > >( 8u );
		l_pLights->SetName( "lights" );
		// Eight occurrences of four floats make 32 values in one block.
		FillValues( *l_pLights, 32 );
		l_pProgram->AddFrameVariable( l_pLights, eFragmentShader );
		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() );
		l_pProgram->Begin();

		// Each element is looked up by its own name, so a shifted or shortened upload shows.
		// lights[2] must hold 9, 10, 11, 12: for k = 2 and i = 0 the formula gives 2 * 4 + 0 + 1 =
		// 9.
		for ( int k = 0; k < 8; ++k )
		{
			SCOPED_TRACE( k );
			std::string l_strName = "lights[" + std::to_string( k ) + "]";
			GLfloat l_values[4] = { 0 };
			glGetUniformfv( l_pProgram->GetProgramObject(), glGetUniformLocation( l_pProgram->GetProgramObject(), l_strName.c_str() ), l_values );

			for ( int i = 0; i < 4; ++i )
			{
				EXPECT_EQ( l_values[i], float( k * 4 + i + 1 ) );
			}
		}

		l_pProgram->End();
	}

	// The GL variable stays bound to the engine variable: an edit made through it (as the editor does)
	// reaches the uniform once flagged, and only then; the values survive a rebuild of the program.
	TEST_F( GlFrameVariableTest, EditsOfTheEngineVariableReachTheUniformAndSurviveARelink )
	{
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( VertexSource, FragmentSource );
		std::shared_ptr< PointFrameVariable< float, 4 > > l_pColour = std::make_shared< PointFrameVariable< float, 4 > >( 1u );
		l_pColour->SetName( "colour" );
		// These fractions are exact in binary floating point, so the read-back can be tested for
		// equality.
		l_pColour->SetValue( "0.25 0.5 0.75 1", 0 );
		l_pProgram->AddFrameVariable( l_pColour, eFragmentShader );
		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() );

		// Looks up the program and the location at each call, because the rebuild further down may
		// change both. The -1 start values reveal a read that wrote nothing.
		auto l_read = [&l_pProgram]()
		{
			std::vector< float > l_values( 4, -1.0f );
			glGetUniformfv( l_pProgram->GetProgramObject(), glGetUniformLocation( l_pProgram->GetProgramObject(), "colour" ), l_values.data() );
			return l_values;
		};

		l_pProgram->Begin();
		EXPECT_EQ( l_read(), ( std::vector< float >{ 0.25f, 0.5f, 0.75f, 1.0f } ) );
		l_pProgram->End();

		// Written without the changed flag: not sent.
		l_pColour->GetValue( 0 )[0] = 0.125f;
		l_pProgram->Begin();
		EXPECT_EQ( l_read()[0], 0.25f );
		l_pProgram->End();

		// SetValue replaces the whole vector and flags it, so the next Begin sends it; the 0.125
		// written above is overwritten before it can reach the uniform.
		l_pColour->SetValue( "1 0 0 1", 0 );
		l_pProgram->Begin();
		EXPECT_EQ( l_read(), ( std::vector< float >{ 1.0f, 0.0f, 0.0f, 1.0f } ) );
		l_pProgram->End();

		// A live shader edit builds a new GL program: the variable finds its uniform there and sends its value.
		GLuint l_uiOld = l_pProgram->GetProgramObject();
		// The added uniform may move colour to another location. Linking also resets uniforms to
		// zero, so the red expected below can only appear if the variable is sent again, though
		// nobody has changed it since the last Begin.
		l_pProgram->SetFragmentText( "#version 130\nuniform float unused;\nuniform vec4 colour;\nvoid main() { gl_FragColor = colour + vec4( unused ); }\n" );
		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() ) << m_log.Text();
		EXPECT_FALSE( l_pProgram->GetProgramObject() != l_uiOld && glIsProgram( l_uiOld ) );
		l_pProgram->Begin();
		EXPECT_EQ( l_read(), ( std::vector< float >{ 1.0f, 0.0f, 0.0f, 1.0f } ) );
		l_pProgram->End();
	}

	TEST_F( GlFrameVariableTest, MissingUniformIsDisabledAndItsFlagCleared )
	{
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( VertexSource, FragmentSource );
		std::shared_ptr< OneFrameVariable< float > > l_pAbsent = std::make_shared< OneFrameVariable< float > >( 1u );
		l_pAbsent->SetName( "absent" );
		l_pAbsent->SetValue( "3", 0 );
		l_pProgram->AddFrameVariable( l_pAbsent, eFragmentShader );
		// A second variable with the same name, to see which of the two the program keeps.
		std::shared_ptr< OneFrameVariable< float > > l_pSecond = std::make_shared< OneFrameVariable< float > >( 1u );
		l_pSecond->SetName( "absent" );
		l_pProgram->AddFrameVariable( l_pSecond, eFragmentShader );
		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() );

		std::shared_ptr< GlFrameVariableBase > l_pGlVariable = l_pProgram->GetGlFrameVariable( "absent" );
		ASSERT_TRUE( l_pGlVariable );
		// The first of a name wins.
		EXPECT_EQ( std::dynamic_pointer_cast< GlOneFrameVariable< float > >( l_pGlVariable )->GetVariable(), l_pAbsent );
		l_pProgram->Begin();
		EXPECT_FALSE( l_pGlVariable->IsEnabled() );
		EXPECT_FALSE( l_pAbsent->IsChanged() );
		// Flagged again after the uniform was found missing: the next Begin must still clear the
		// flag, without raising a GL error for the absent location.
		l_pAbsent->SetChanged();
		l_pProgram->Begin();
		EXPECT_FALSE( l_pAbsent->IsChanged() );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		l_pProgram->End();
	}

	// Variables go up in ascending byte order of their names: upper case before lower case.
	TEST_F( GlFrameVariableTest, VariablesAreAppliedInByteOrderOfTheirNames )
	{
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( VertexSource,
			"#version 130\nuniform float beta; uniform float Beta; uniform float alpha; uniform float Alpha;\n"
			"void main() { gl_FragColor = vec4( beta + Beta + alpha + Alpha ); }\n" );
		// Added in an order that differs from the expected one, so upload in insertion order would
		// fail. Upper case letters have the smaller codes ('B' is 66, 'a' is 97), which gives
		// Alpha, Beta, alpha, beta.
		char const * const l_names[] = { "beta", "Beta", "alpha", "Alpha" };

		for ( char const * l_szName : l_names )
		{
			std::shared_ptr< OneFrameVariable< float > > l_pVariable = std::make_shared< OneFrameVariable< float > >( 1u );
			l_pVariable->SetName( l_szName );
			l_pProgram->AddFrameVariable( l_pVariable, eFragmentShader );
		}

		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() );
		static std::vector< GLint > s_locations;
		static PFNGLUNIFORM1FVPROC s_pfnUniform1fv;
		// Static data outlives the test body, so a repeated run in the same process would find the
		// old entries.
		s_locations.clear();
		s_pfnUniform1fv = __glewUniform1fv;
		// Records the location, then forwards the call so that the upload still takes place.
		__glewUniform1fv = []( GLint p_iLocation, GLsizei p_iCount, GLfloat const * p_pValues )
		{
			s_locations.push_back( p_iLocation );
			s_pfnUniform1fv( p_iLocation, p_iCount, p_pValues );
		};
		// The recorder is in place for this one call only, so the list holds just what Begin
		// sends. The exact comparison at the end also catches a variable sent twice or left out.
		l_pProgram->Begin();
		__glewUniform1fv = s_pfnUniform1fv;
		l_pProgram->End();

		std::vector< GLint > l_expected;

		// Locations are handed out by the driver in an order of its own, so the expected list is
		// looked up by name and not assumed to ascend.
		for ( char const * l_szName : { "Alpha", "Beta", "alpha", "beta" } )
		{
			l_expected.push_back( glGetUniformLocation( l_pProgram->GetProgramObject(), l_szName ) );
		}

		EXPECT_EQ( s_locations, l_expected );
	}
}

/*
 * Drives a Cg shader program through build, bind, variable upload, rebuild and destruction on a
 * real GL window, and judges it by three traces: the recorded Cg runtime calls, the captured log
 * lines and the pixels read back. A test sets the source texts, adds frame variables if it needs
 * them, then calls Initialise, Begin and End in that order. The call log is static state shared by
 * the tests: Start opens it, Take hands over the calls and empties it, and the fixture stops it
 * after each test. The places of Start and Take therefore decide which calls an expectation sees.
 */
#include "GlTestHelpers.h"

#include "GlCommon/CgGlFragmentShader.h"
#include "GlCommon/CgGlGeometryShader.h"
#include "GlCommon/CgGlShaderProgram.h"
#include "GlCommon/CgGlVertexShader.h"

#include "CgRuntime/CgCallLog.h"
#include "CgRuntime/CgGL.h"

#include "support/GlWindow.h"
#include "support/LogCapture.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace Trivet3D;
using Trivet::Cg::CgCallLog;

namespace
{
	//! The capability flags of a GL back-end, with the layer's Cg stages.
	class CgCapabilities : public TrivetTest::GlCapabilities
	{
	protected:
		std::shared_ptr< CgShaderObject > _createCgVertexShader()override { return std::make_shared< CgGlVertexShader >(); }
		std::shared_ptr< CgShaderObject > _createCgFragmentShader()override { return std::make_shared< CgGlFragmentShader >(); }
		std::shared_ptr< CgShaderObject > _createCgGeometryShader()override { return std::make_shared< CgGlGeometryShader >(); }
	};

	// All three weights are multiplied into the colour, so an array element that fails to arrive
	// changes the pixel. The product mul( transform, position ) takes the position as a column
	// vector.
	char const * const VertexSource =
		"void main( float4 position : POSITION, out float4 oPos : POSITION, out float4 oCol : COLOR0,\n"
		"  uniform float4x4 transform, uniform float4 weights[3], uniform float4 in_MatDiffuse )\n"
		"{\n"
		"  oPos = mul( transform, position );\n"
		"  oCol = weights[0] * weights[1] * weights[2] * in_MatDiffuse;\n"
		"}\n";
	// The product with 0.0 leaves the colour alone but makes this stage declare in_MatDiffuse too,
	// which the tests rely on when they count two uploads of it.
	char const * const FragmentSource =
		"fixed4 main( fixed4 col : COLOR0, uniform float4 tint, uniform float4 in_MatDiffuse ) : COLOR { return col * tint + in_MatDiffuse * 0.0; }\n";

	// Kept in alphabetical order, because the test compares it element by element with the names
	// in the order GetFrameVariables yields them.
	std::vector< std::string > const BuiltIns =
	{
		"in_AmbientLight", "in_LightsAmbient", "in_LightsAttenuation", "in_LightsCutOff", "in_LightsDiffuse", "in_LightsExponent", "in_LightsOrientation",
		"in_LightsPosition", "in_LightsSpecular", "in_MatAmbient", "in_MatDiffuse", "in_MatEmissive", "in_MatShininess", "in_MatSpecular",
	};

	// Members are destroyed in reverse order, so the window outlives the capabilities. The
	// programs are locals of the tests and are gone before either.
	class CgGlShaderProgramTest : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			TRIVET_REQUIRE_GL( m_window );
			ASSERT_TRUE( m_capabilities.IsGlewOk() );
		}

		void TearDown()override
		{
			// GoogleTest runs this even when an ASSERT has left the test body early, so recording
			// does not run on into the next test.
			CgCallLog::Stop();
		}

		// Only stores the two texts; nothing is compiled before Initialise, which leaves the
		// caller room to add variables or start the call log first.
		std::shared_ptr< CgGlShaderProgram > MakeProgram( char const * p_szVertex, char const * p_szFragment )
		{
			auto l_pProgram = std::make_shared< CgGlShaderProgram >( "", "", "" );
			l_pProgram->SetVertexText( p_szVertex );
			l_pProgram->SetFragmentText( p_szFragment );
			return l_pProgram;
		}

		TrivetTest::GlWindow m_window{ 32, 32 };
		CgCapabilities m_capabilities;
		TrivetTest::LogCapture m_log;
	};

	//! The calls of the log whose names start with one of the prefixes, in order.
	std::vector< std::string > Only( std::vector< std::string > const & p_calls, std::vector< std::string > const & p_prefixes )
	{
		std::vector< std::string > l_result;

		for ( std::string const & l_call : p_calls )
		{
			for ( std::string const & l_prefix : p_prefixes )
			{
				// A search from the right that may begin no later than position 0 can only match
				// at the start: "cgCreateProgram" matches "cgCreateProgram 7007", but not a call
				// with that text further in.
				if ( l_call.rfind( l_prefix, 0 ) == 0 )
				{
					l_result.push_back( l_call );
					// Without the break, a call matching two prefixes would be listed twice.
					break;
				}
			}
		}

		return l_result;
	}
}

// Follows one program through its whole life. The entries with 7007 belong to the vertex stage and
// those with 7008 to the fragment stage.
TEST_F( CgGlShaderProgramTest, BuildBindAndRebuildFollowTheRuntimesCallOrder )
{
	auto l_pProgram = MakeProgram( VertexSource, FragmentSource );
	CgCallLog::Start();
	l_pProgram->Initialise();
	ASSERT_TRUE( l_pProgram->IsLinked() ) << m_log.Text();
	std::vector< std::string > l_calls = CgCallLog::Take();
	// The filter also lets cgGLUnloadProgram through although the list has none: a first build
	// must unload nothing.
	EXPECT_EQ( ( std::vector< std::string >
	{
		"cgCreateContext", "cgGLGetLatestProfile 8", "cgGLSetOptimalOptions 7007", "cgCreateProgram 7007", "cgGLLoadProgram 7007",
		"cgGLGetLatestProfile 9", "cgGLSetOptimalOptions 7008", "cgCreateProgram 7008", "cgGLLoadProgram 7008",
	} ), Only( l_calls, { "cgCreateContext", "cgGLGetLatestProfile", "cgGLSetOptimalOptions", "cgCreateProgram", "cgGLLoadProgram", "cgGLUnloadProgram" } ) );
	EXPECT_NE( nullptr, l_pProgram->GetContext() );

	// The fourteen built-ins, once, with their counts.
	auto l_variables = l_pProgram->GetFrameVariables();
	std::vector< std::string > l_names;

	for ( auto const & l_pair : l_variables )
	{
		l_names.push_back( l_pair.first );
		// in_LightsAmbient starts with the prefix and must have 8 occurrences; in_AmbientLight
		// does not and must have 1.
		bool l_bLightTable = l_pair.first.rfind( "in_Lights", 0 ) == 0;
		EXPECT_EQ( l_bLightTable ? 8u : 1u, l_pair.second->GetOccurrences() ) << l_pair.first;
	}

	EXPECT_EQ( BuiltIns, l_names );
	// Linking again must not add the built-ins a second time.
	EXPECT_TRUE( l_pProgram->Link() );
	EXPECT_EQ( BuiltIns.size(), l_pProgram->GetFrameVariables().size() );

	// Begin: current program, then vertex and fragment bound and enabled, then the variables.
	l_pProgram->Begin();
	EXPECT_EQ( l_pProgram.get(), m_capabilities.GetCurrentShaderProgram() );
	l_calls = CgCallLog::Take();
	std::vector< std::string > l_binds = Only( l_calls, { "cgGLBindProgram", "cgGLEnableProfile" } );
	EXPECT_EQ( ( std::vector< std::string >{ "cgGLBindProgram 7007", "cgGLEnableProfile 7007", "cgGLBindProgram 7008", "cgGLEnableProfile 7008" } ), l_binds );
	// The prefix also fits cgGLSetOptimalOptions, so this search finds a variable upload only
	// because the build's calls were taken out of the log earlier.
	auto l_firstSetter = std::find_if( l_calls.begin(), l_calls.end(), []( std::string const & p_call ) { return p_call.rfind( "cgGLSet", 0 ) == 0; } );
	auto l_lastBind = std::find( l_calls.begin(), l_calls.end(), "cgGLEnableProfile 7008" );
	// If no setter was found the iterator would be the end, and the order check below would pass
	// without proving anything.
	ASSERT_NE( l_calls.end(), l_firstSetter );
	EXPECT_LT( l_lastBind, l_firstSetter );
	// The built-in material colour goes to both stages that declare it.
	EXPECT_EQ( 2, std::count( l_calls.begin(), l_calls.end(), "cgGLSetParameter4fv" ) );

	// End disables the stages and the program stops being current.
	l_pProgram->End();
	// Compared without a filter, so End may make no other recorded call than these two.
	EXPECT_EQ( ( std::vector< std::string >{ "cgGLDisableProfile 7007", "cgGLDisableProfile 7008" } ), CgCallLog::Take() );
	EXPECT_EQ( nullptr, m_capabilities.GetCurrentShaderProgram() );

	// A new source: the old stage is unloaded before the new one is made, in the same context.
	CGcontext l_context = l_pProgram->GetContext();
	// The added newline makes the text differ while the shader means the same. Only the vertex
	// text is set, yet the fragment stage is expected to be unloaded and built again as well.
	l_pProgram->SetVertexText( std::string( VertexSource ) + "\n" );
	l_pProgram->Initialise();
	ASSERT_TRUE( l_pProgram->IsLinked() );
	EXPECT_EQ( l_context, l_pProgram->GetContext() );
	l_calls = CgCallLog::Take();
	EXPECT_EQ( ( std::vector< std::string >
	{
		"cgGLGetLatestProfile 8", "cgGLUnloadProgram 7007", "cgGLSetOptimalOptions 7007", "cgCreateProgram 7007", "cgGLLoadProgram 7007",
		"cgGLGetLatestProfile 9", "cgGLUnloadProgram 7008", "cgGLSetOptimalOptions 7008", "cgCreateProgram 7008", "cgGLLoadProgram 7008",
	} ), Only( l_calls, { "cgCreateContext", "cgGLGetLatestProfile", "cgGLSetOptimalOptions", "cgCreateProgram", "cgGLLoadProgram", "cgGLUnloadProgram" } ) );
	EXPECT_EQ( BuiltIns.size(), l_pProgram->GetFrameVariables().size() );

	// The stages go before the context; nothing is called on a freed handle.
	l_pProgram.reset();
	l_calls = CgCallLog::Take();
	std::vector< std::string > l_teardown = Only( l_calls, { "cgGLUnloadProgram", "cgDestroyContext" } );
	EXPECT_EQ( ( std::vector< std::string >{ "cgGLUnloadProgram 7007", "cgGLUnloadProgram 7008", "cgDestroyContext" } ), l_teardown );

	// Goes through the unfiltered calls, so a bad handle in a call outside the teardown list is
	// caught too.
	for ( std::string const & l_call : l_calls )
	{
		EXPECT_EQ( std::string::npos, l_call.find( "invalid" ) ) << l_call;
	}
}

// The undeclared q stands on the third line of the vertex text, which is where the expected
// "source:3" comes from.
TEST_F( CgGlShaderProgramTest, AFailedCompileLogsOnceAndIsNotRetriedEachFrame )
{
	auto l_pProgram = MakeProgram( "float4 main( float4 p : POSITION ) : POSITION\n{\n  return q;\n}\n", FragmentSource );
	CgCallLog::Start();
	l_pProgram->Initialise();
	size_t const l_uiFirstLines = m_log.Messages().size();

	// Stands for five frames. With the call above, Initialise runs six times on the same failing
	// text, but the log must show one compile and no bind, and the message count must stay as it
	// was.
	for ( int i = 0; i < 5; ++i )
	{
		l_pProgram->Initialise();
		l_pProgram->Begin();
		l_pProgram->End();
	}

	EXPECT_FALSE( l_pProgram->IsLinked() );
	EXPECT_TRUE( l_pProgram->HasError() );
	std::vector< std::string > l_lines = m_log.Messages();
	// The message and the listing, once.
	ASSERT_LE( 2u, l_lines.size() ) << m_log.Text();
	EXPECT_EQ( l_uiFirstLines, l_lines.size() );
	EXPECT_EQ( "***ERROR*** ShaderProgram :: LoadfromMemory - ***COMPILER ERROR", l_lines[0] );
	// Only the start of the message is compared; what follows the error text is left open.
	EXPECT_EQ( 0u, l_lines[1].rfind( "CgGlShaderProgram :: Initialise - ERROR: source:3: 'q' : unknown variable", 0 ) ) << l_lines[1];
	EXPECT_NE( std::string::npos, m_log.Text().find( "HLSL parsing failed" ) );
	std::vector< std::string > l_calls = CgCallLog::Take();
	EXPECT_EQ( 1, std::count( l_calls.begin(), l_calls.end(), "cgCreateContext" ) );
	EXPECT_EQ( 1, std::count( l_calls.begin(), l_calls.end(), "cgCreateProgram 7007" ) );
	EXPECT_EQ( 0, std::count( l_calls.begin(), l_calls.end(), "cgGLBindProgram 7007" ) );

	// A new source builds again.
	size_t l_uiLines = m_log.Messages().size();
	// Setting a text lifts the failed state, so the next Initialise compiles again, and success
	// adds exactly one line.
	l_pProgram->SetVertexText( VertexSource );
	l_pProgram->Initialise();
	EXPECT_TRUE( l_pProgram->IsLinked() );
	EXPECT_EQ( l_uiLines + 1, m_log.Messages().size() );
	EXPECT_EQ( "ShaderProgram :: LoadfromMemory - ***Program Linked successfully", m_log.Messages().back() );
}

// Checks the whole way of a variable: which wrapper its type gets, which runtime call uploads it,
// and what colour and position come out on screen.
TEST_F( CgGlShaderProgramTest, VariablesDispatchByTypeStayBoundAndReachThePixels )
{
	auto l_pProgram = MakeProgram( VertexSource, FragmentSource );
	// Variables as a scene script declares them: the engine's two-argument form, before the build.
	auto l_pTint = std::make_shared< CgPointFrameVariable< float, 4 > >( nullptr, 1u );
	l_pTint->SetName( "tint" );
	l_pTint->GetValue( 0 ) = Trivet::Math::Point< float, 4 >( 1.0f, 0.5f, 0.25f, 1.0f );
	auto l_pWeights = std::make_shared< CgPointFrameVariable< float, 4 > >( nullptr, 3u );
	l_pWeights->SetName( "weights" );

	for ( unsigned i = 0; i < 3; ++i )
	{
		l_pWeights->GetValue( i ) = Trivet::Math::Point< float, 4 >( 1.0f, 1.0f, 1.0f, 1.0f );
	}

	// Elements 0 and 2 stay at one, so the product of the weights is this element: (0.5, 1, 2).
	// Its values are chosen to even out the tint, giving 0.5 in red, green and blue.
	l_pWeights->GetValue( 1 ) = Trivet::Math::Point< float, 4 >( 0.5f, 1.0f, 2.0f, 1.0f );
	glm::mat4 l_transform = glm::translate( glm::mat4( 1.0f ), glm::vec3( 0.25f, -0.5f, 0.0f ) ) * glm::scale( glm::mat4( 1.0f ), glm::vec3( 2.0f, 0.5f, 1.0f ) );
	// glm stores columns one after the other. The transpose puts rows in sequence, so the x
	// translation 0.25 moves from index 12 to index 3, as the row-order upload expects.
	glm::mat4 l_rows = glm::transpose( l_transform );
	auto l_pTransform = std::make_shared< CgMatrixFrameVariable< float, 4, 4 > >( nullptr, 1u );
	l_pTransform->SetName( "transform" );
	std::copy( glm::value_ptr( l_rows ), glm::value_ptr( l_rows ) + 16, l_pTransform->GetValues() );
	// Neither shader text declares this name, so it gets a wrapper here but must be disabled once
	// the program is built.
	auto l_pDouble = std::make_shared< CgPointFrameVariable< double, 3 > >( nullptr, 1u );
	l_pDouble->SetName( "unused" );
	// Held by base pointer, so AddFrameVariable has to find the concrete type itself. The stages
	// below pair with these by index.
	FrameVariablePtr l_pVariables[] = { l_pTint, l_pWeights, l_pTransform, l_pDouble };
	eSHADER_PROGRAM_TYPE const l_eStages[] = { eFragmentShader, eVertexShader, eVertexShader, eVertexShader };

	for ( size_t i = 0; i < 4; ++i )
	{
		l_pProgram->AddFrameVariable( l_pVariables[i], l_eStages[i] );
	}

	// The same name again is dropped; a type Cg variables do not take is refused with a line.
	auto l_pAgain = std::make_shared< CgPointFrameVariable< float, 4 > >( nullptr, 1u );
	l_pAgain->SetName( "tint" );
	l_pProgram->AddFrameVariable( l_pAgain, eFragmentShader );
	auto l_pInt = std::make_shared< OneFrameVariable< int > >( 1u );
	l_pInt->SetName( "count" );
	l_pProgram->AddFrameVariable( l_pInt, eVertexShader );
	// The log must hold exactly this line, so the dropped duplicate of tint leaves no message. The
	// check of the wrapper's variable further down shows that the first tint is the one kept.
	EXPECT_EQ( std::vector< std::string >{ "***WARNING*** CgGlShaderProgram :: AddFrameVariable - count is of type int, which Cg variables do not take" }, m_log.Messages() );
	EXPECT_TRUE( ( std::dynamic_pointer_cast< CgGlPointFrameVariable< double, 3 > >( l_pProgram->GetCgGLFrameVariable( "unused" ) ) ) );
	EXPECT_TRUE( ( std::dynamic_pointer_cast< CgGlMatrixFrameVariable< float, 4, 4 > >( l_pProgram->GetCgGLFrameVariable( "transform" ) ) ) );
	EXPECT_FALSE( l_pProgram->GetCgGLFrameVariable( "count" ) );
	auto l_pTintWrapper = std::dynamic_pointer_cast< CgGlPointFrameVariable< float, 4 > >( l_pProgram->GetCgGLFrameVariable( "tint" ) );
	ASSERT_TRUE( l_pTintWrapper );
	EXPECT_EQ( l_pTint, l_pTintWrapper->GetVariable() );

	l_pProgram->Initialise();
	ASSERT_TRUE( l_pProgram->IsLinked() ) << m_log.Text();
	// White is neutral in the vertex shader's product; another colour would scale the expected
	// pixel.
	l_pProgram->SetMaterialDiffuse( Trivet::Math::Point< float, 4 >( 1.0f, 1.0f, 1.0f, 1.0f ) );
	CgCallLog::Start();
	l_pProgram->Begin();
	std::vector< std::string > l_calls = CgCallLog::Take();
	// The array goes up in one call; the matrix in row order.
	EXPECT_EQ( 1, std::count( l_calls.begin(), l_calls.end(), "cgGLSetParameterArray4f" ) );
	EXPECT_EQ( 1, std::count( l_calls.begin(), l_calls.end(), "cgGLSetMatrixParameterfr" ) );
	// A variable no stage declares is disabled, silently.
	EXPECT_FALSE( l_pProgram->GetCgGLFrameVariable( "unused" )->IsEnabled() );
	EXPECT_EQ( 0, std::count( l_calls.begin(), l_calls.end(), "cgGLSetParameter3dv" ) );

	GLuint l_vao = 0;
	GLuint l_vbo = 0;
	glm::vec4 const l_position( 0.2f, 0.4f, 0.0f, 1.0f );
	glGenVertexArrays( 1, &l_vao );
	glBindVertexArray( l_vao );
	glGenBuffers( 1, &l_vbo );
	glBindBuffer( GL_ARRAY_BUFFER, l_vbo );
	glBufferData( GL_ARRAY_BUFFER, sizeof( float ) * 4, glm::value_ptr( l_position ), GL_STATIC_DRAW );
	// The linked GL program exposes the Cg input position as "vertex". A name that is not active
	// gives -1, which the ASSERT stops before it is cast to an unsigned index.
	GLint l_iAttribute = glGetAttribLocation( l_pProgram->GetVertexProgramObject(), "vertex" );
	ASSERT_LE( 0, l_iAttribute );
	glVertexAttribPointer( GLuint( l_iAttribute ), 4, GL_FLOAT, GL_FALSE, 0, nullptr );
	glEnableVertexAttribArray( GLuint( l_iAttribute ) );
	glViewport( 0, 0, 32, 32 );
	// Three pixels wide, so rounding at a pixel edge does not make the read miss the point.
	glPointSize( 3.0f );

	auto l_readAt = [&]( glm::vec4 const & p_clip )
	{
		// Cleared to zero before each draw, so a point drawn elsewhere reads as black instead of a
		// colour left from the previous draw.
		glClearColor( 0.0f, 0.0f, 0.0f, 0.0f );
		glClear( GL_COLOR_BUFFER_BIT );
		glDrawArrays( GL_POINTS, 0, 1 );
		glFinish();
		std::array< int, 4 > l_pixel = {};
		unsigned char l_bytes[4] = {};
		// Maps clip space to the 32 by 32 viewport: x 0.65 gives 26.4 and y -0.3 gives 11.2, so
		// pixel (26, 11) is read, counted from the bottom left as GL does.
		glReadPixels( int( ( p_clip.x / p_clip.w * 0.5f + 0.5f ) * 32.0f ), int( ( p_clip.y / p_clip.w * 0.5f + 0.5f ) * 32.0f ), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, l_bytes );
		std::copy( l_bytes, l_bytes + 4, l_pixel.begin() );
		return l_pixel;
	};

	// The position is worked out on the CPU as (0.65, -0.3). A transposed upload would put the
	// point near pixel (23, 19), and the read would find black.
	glm::vec4 l_clip = l_transform * l_position;
	std::array< int, 4 > l_pixel = l_readAt( l_clip );
	// tint × weights: (1 × 0.5, 0.5 × 1, 0.25 × 2).
	EXPECT_NEAR( 128, l_pixel[0], 1 );
	// Half of 255 is 127.5, which may round either way; the tolerance of 1 takes both.
	EXPECT_NEAR( 128, l_pixel[1], 1 );
	EXPECT_NEAR( 128, l_pixel[2], 1 );

	// An edit of the engine variable reaches the parameter at the next apply.
	l_pTint->GetValue( 0 ) = Trivet::Math::Point< float, 4 >( 0.0f, 1.0f, 0.0f, 1.0f );
	l_pTint->SetChanged();
	// Runs between Begin and End, with the stages still bound. The new tint times the weights is
	// (0 × 0.5, 1 × 1, 0 × 2), pure green.
	l_pProgram->ApplyAllVariables();
	l_pixel = l_readAt( l_clip );
	EXPECT_NEAR( 0, l_pixel[0], 1 );
	EXPECT_NEAR( 255, l_pixel[1], 1 );
	EXPECT_NEAR( 0, l_pixel[2], 1 );

	l_pProgram->End();
	glDeleteBuffers( 1, &l_vbo );
	glDeleteVertexArrays( 1, &l_vao );
}

namespace
{
	//! A Cg variable whose type code no wrapper takes.
	class CodeFiveVariable : public CgOneFrameVariable< float >
	{
	public:
		// One occurrence, as for an ordinary variable, so that the type code is the only thing out
		// of the ordinary.
		CodeFiveVariable() : CgOneFrameVariable< float >( nullptr, 1u ) {}
		eTYPE GetType()const override { return eTYPE( 5 ); }
	};
}

// Sets two cases apart: a variable without values is accepted and enabled but sends nothing, while
// one with an unknown type code is not taken at all.
TEST_F( CgGlShaderProgramTest, NoOccurrenceUploadsNothingAndCodeFiveIsDropped )
{
	auto l_pProgram = MakeProgram( VertexSource, FragmentSource );
	// Declared by the fragment stage, but with no value to send.
	auto l_pEmpty = std::make_shared< CgPointFrameVariable< float, 4 > >( nullptr, 0u );
	l_pEmpty->SetName( "tint" );
	l_pProgram->AddFrameVariable( l_pEmpty, eFragmentShader );
	auto l_pCodeFive = std::make_shared< CodeFiveVariable >();
	// A uniform the vertex shader does declare, so the refusal can only come from the type code.
	// It happens on adding, before the build.
	l_pCodeFive->SetName( "weights" );
	l_pProgram->AddFrameVariable( l_pCodeFive, eVertexShader );
	EXPECT_TRUE( l_pProgram->GetCgGLFrameVariable( "tint" ) );
	EXPECT_FALSE( l_pProgram->GetCgGLFrameVariable( "weights" ) );

	l_pProgram->Initialise();
	ASSERT_TRUE( l_pProgram->IsLinked() );
	CgCallLog::Start();
	l_pProgram->Begin();
	std::vector< std::string > l_calls = CgCallLog::Take();
	l_pProgram->End();
	// Only the built-in material colour, in its two stages: nothing for the empty variable.
	EXPECT_EQ( 2, std::count( l_calls.begin(), l_calls.end(), "cgGLSetParameter4fv" ) );
	EXPECT_EQ( 0, std::count( l_calls.begin(), l_calls.end(), "cgGLSetParameterArray4f" ) );
	// Enabling depends on a stage declaring the name, not on there being a value to send.
	EXPECT_TRUE( l_pProgram->GetCgGLFrameVariable( "tint" )->IsEnabled() );
}

// HLSL programs of the Direct3D 9 back-end without a device: which variables the program wraps, the
// built-in variables and their setters.
#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9ShaderObject.h"
#include "D3d9Backend/Dx9ShaderProgram.h"

#include "BuiltInChecks.h"
#include "support/LogCapture.h"

#include "trivetutils/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
	//! Turns the shader switch the device would turn on at initialisation.
	struct ShaderSwitch : public Trivet3D::RenderSystem
	{
		// The flag is a static of RenderSystem, reached here by deriving from it, so a change
		// holds for the whole process and not just for one test object.
		static void Set( bool p_bOn ) { sm_useShaders = p_bOn; }
	};

	// The log capture is declared ahead of the back-end, so it exists before the back-end is built
	// and is destroyed after it.
	class Dx9ShaderProgramTest : public ::testing::Test
	{
	protected:
		void TearDown()override
		{
			// The static flag outlives the fixture. Left on, it would break the next test that
			// expects Link to refuse while shaders are off.
			ShaderSwitch::Set( false );
		}

		TrivetTest::LogCapture m_log;
		Trivet3D::D3d9Backend m_backend{ nullptr };
	};

	template< class V >
	Trivet3D::FrameVariablePtr Make( char const * p_szName, unsigned p_uiCount = 1 )
	{
		// The count goes to the variable's constructor. The name is set before the pointer is
		// handed out because the stages find their variables by name.
		auto l_pVariable = std::make_shared< V >( p_uiCount );
		l_pVariable->SetName( p_szName );
		return l_pVariable;
	}
}

TEST_F( Dx9ShaderProgramTest, VariablesAreWrappedByShapeAndNumberType )
{
	using namespace Trivet3D;
	struct WrapCase
	{
		char const * m_szName;
		std::function< FrameVariablePtr() > m_make;
		//! Empty when the variable is wrapped.
		std::string m_strError;
	};
	std::vector< WrapCase > const l_cases =
	{
		{ "int", [] { return Make< OneFrameVariable< int > >( "v" ); }, "" },
		{ "float", [] { return Make< OneFrameVariable< float > >( "v" ); }, "" },
		{ "vec1i", [] { return Make< PointFrameVariable< int, 1 > >( "v" ); }, "" },
		{ "vec4i", [] { return Make< PointFrameVariable< int, 4 > >( "v" ); }, "" },
		{ "vec2f", [] { return Make< PointFrameVariable< float, 2 > >( "v" ); }, "" },
		{ "vec3f", [] { return Make< PointFrameVariable< float, 3 > >( "v" ); }, "" },
		{ "vec4f", [] { return Make< PointFrameVariable< float, 4 > >( "v" ); }, "" },
		{ "mat4x4f", [] { return Make< MatrixFrameVariable< float, 4, 4 > >( "v" ); }, "" },
		{ "uint", [] { return Make< OneFrameVariable< unsigned int > >( "v" ); }, "Unsupported variable subtype" },
		{ "vec3ui", [] { return Make< PointFrameVariable< unsigned int, 3 > >( "v" ); }, "Unsupported variable subtype" },
		{ "mat2x2f", [] { return Make< MatrixFrameVariable< float, 2, 2 > >( "v" ); }, "Unsupported variable type" },
		{ "mat3x4f", [] { return Make< MatrixFrameVariable< float, 3, 4 > >( "v" ); }, "Unsupported variable type" },
		{ "mat4x3f", [] { return Make< MatrixFrameVariable< float, 4, 3 > >( "v" ); }, "Unsupported variable type" },
	};
	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		// A fresh program for each case: all the variables are called "v", and a stage that
		// already held one would not take the next.
		Dx9ShaderProgram l_program( "", "", "" );
		auto l_pStage = std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetFragmentProgram() );
		ASSERT_TRUE( l_pStage );
		FrameVariablePtr l_pVariable = l_case.m_make();
		std::string l_strError;
		try
		{
			// A refused variable is reported by an exception, whose text is compared below; on
			// success the string stays empty. The "uint" case, for instance, must give the subtype
			// message, the "mat2x2f" case the type message.
			l_program.AddFrameVariable( l_pVariable, eFragmentShader );
		}
		catch ( Trivet::Utils::Exception const & p_exc )
		{
			l_strError = p_exc.what();
		}
		EXPECT_EQ( l_case.m_strError, l_strError );
		EXPECT_EQ( l_case.m_strError.empty(), bool( l_pStage->GetD3dFrameVariable( "v" ) ) );
		// A refusal must leave no trace: the variable is missing from the stage's own map as well
		// as from its Direct3D wrappers.
		EXPECT_EQ( l_case.m_strError.empty(), l_pStage->GetFrameVariables().count( "v" ) == 1u );
	}
	// A second variable of a name already there is not taken.
	Dx9ShaderProgram l_program( "", "", "" );
	auto l_pStage = std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetVertexProgram() );
	ASSERT_TRUE( l_pStage );
	FrameVariablePtr l_pFirst = Make< PointFrameVariable< float, 4 > >( "tint" );
	l_program.AddFrameVariable( l_pFirst, eVertexShader );
	// The newcomer differs in type, one float against a vec4, yet no exception is expected.
	// Comparing the pointers shows that the first object stayed in place.
	l_program.AddFrameVariable( Make< OneFrameVariable< float > >( "tint" ), eVertexShader );
	EXPECT_EQ( l_pFirst, l_pStage->GetFrameVariables().at( "tint" ) );
}

TEST_F( Dx9ShaderProgramTest, LinkDeclaresTheBuiltInsInTheVertexStageAndTheSettersWriteThem )
{
	using namespace Trivet3D;
	Dx9ShaderProgram l_program( "", "", "" );
	float const l_colour[4] = { 0.1f, 0.2f, 0.3f, 1.0f };
	// Not linked: nothing is declared or written.
	l_program.SetLightDiffuse( 0, l_colour );
	auto l_pVertex = std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetVertexProgram() );
	ASSERT_TRUE( l_pVertex );
	EXPECT_TRUE( l_pVertex->GetFrameVariables().empty() );
	// The shader switch is still off here, and that alone makes Link fail: the same program links
	// as soon as the switch is turned on.
	EXPECT_FALSE( l_program.Link() );
	ShaderSwitch::Set( true );
	ASSERT_TRUE( l_program.Link() );
	auto const & l_variables = l_pVertex->GetFrameVariables();
	// The shared check walks the built-in variables; the callback adds what is particular to this
	// back-end, that each one also has its Direct3D wrapper.
	TrivetTest::BuiltIns::ExpectTheBuiltIns( l_variables, [&l_pVertex]( char const * p_szName, FrameVariablePtr const & )
	{
		EXPECT_TRUE( l_pVertex->GetD3dFrameVariable( p_szName ) );
	} );
	EXPECT_TRUE( std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetFragmentProgram() )->GetFrameVariables().empty() );
	TrivetTest::BuiltIns::ExpectTheSettersWrite< PointFrameVariable< float, 4 >, OneFrameVariable< float > >( l_program, l_variables, l_colour );
	// A second Link declares nothing more.
	ASSERT_TRUE( l_program.Link() );
	// Comparing with the size of the table catches a second Link that adds entries.
	EXPECT_EQ( std::size( TrivetTest::BuiltIns::Table ), l_pVertex->GetFrameVariables().size() );
	// Light slots: the smallest free one; -1 given back is logged.
	EXPECT_EQ( 0, l_program.AssignLight() );
	EXPECT_EQ( 1, l_program.AssignLight() );
	l_program.FreeLight( 0 );
	// Slots 0 and 1 were taken and 0 was given back, so the next light gets 0 again and not 2.
	EXPECT_EQ( 0, l_program.AssignLight() );
	l_program.FreeLight( -1 );
	auto const l_lines = m_log.Messages();
	EXPECT_TRUE( std::any_of( l_lines.begin(), l_lines.end(), []( std::string const & p_line ) { return p_line.find( "coin" ) != std::string::npos; } ) );
}

TEST_F( Dx9ShaderProgramTest, AStageWithoutSourceOrDeviceDoesNotCompile )
{
	using namespace Trivet3D;
	// With the switch on, the failure of Compile below cannot be put down to shaders being turned
	// off.
	ShaderSwitch::Set( true );
	Dx9ShaderProgram l_program( "", "", "" );
	auto l_pVertex = std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetVertexProgram() );
	ASSERT_TRUE( l_pVertex );
	// Empty source: false, and no error latched.
	EXPECT_FALSE( l_pVertex->Compile() );
	EXPECT_FALSE( l_pVertex->HasError() );
	EXPECT_EQ( "mainVS", std::string( l_pVertex->GetEntryPoint() ) );
	EXPECT_EQ( "mainPS", std::string( std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetFragmentProgram() )->GetEntryPoint() ) );
	// The text passed in is also the result: with no compiler output to add, the call just strips
	// the trailing line break, so "abc\n" becomes "abc".
	Trivet::String l_strLog = "abc\n";
	l_pVertex->RetrieveCompilerLog( l_strLog );
	EXPECT_EQ( "abc", std::string( l_strLog ) );
	Trivet::String l_strLinker = "kept";
	// While shaders are on, the linker log leaves the caller's string alone; once they are off,
	// the same call replaces it with the error text.
	l_program.RetrieveLinkerLog( l_strLinker );
	EXPECT_EQ( "kept", std::string( l_strLinker ) );
	ShaderSwitch::Set( false );
	l_program.RetrieveLinkerLog( l_strLinker );
	EXPECT_EQ( "[e00] GLSL is not available!", std::string( l_strLinker ) );
}

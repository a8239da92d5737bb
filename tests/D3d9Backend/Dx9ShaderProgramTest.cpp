// HLSL programs of the Direct3D 9 back-end without a device: which variables the program wraps, the
// built-in variables and their setters.
#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9ShaderObject.h"
#include "D3d9Backend/Dx9ShaderProgram.h"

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
		static void Set( bool p_bOn ) { sm_useShaders = p_bOn; }
	};

	class Dx9ShaderProgramTest : public ::testing::Test
	{
	protected:
		void TearDown()override
		{
			ShaderSwitch::Set( false );
		}

		TrivetTest::LogCapture m_log;
		Trivet3D::D3d9Backend m_backend{ nullptr };
	};

	template< class V >
	Trivet3D::FrameVariablePtr Make( char const * p_szName, unsigned p_uiCount = 1 )
	{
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
		Dx9ShaderProgram l_program( "", "", "" );
		auto l_pStage = std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetFragmentProgram() );
		ASSERT_TRUE( l_pStage );
		FrameVariablePtr l_pVariable = l_case.m_make();
		std::string l_strError;
		try
		{
			l_program.AddFrameVariable( l_pVariable, eFragmentShader );
		}
		catch ( Trivet::Utils::Exception const & p_exc )
		{
			l_strError = p_exc.what();
		}
		EXPECT_EQ( l_case.m_strError, l_strError );
		EXPECT_EQ( l_case.m_strError.empty(), bool( l_pStage->GetD3dFrameVariable( "v" ) ) );
		EXPECT_EQ( l_case.m_strError.empty(), l_pStage->GetFrameVariables().count( "v" ) == 1u );
	}
	// A second variable of a name already there is not taken.
	Dx9ShaderProgram l_program( "", "", "" );
	auto l_pStage = std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetVertexProgram() );
	ASSERT_TRUE( l_pStage );
	FrameVariablePtr l_pFirst = Make< PointFrameVariable< float, 4 > >( "tint" );
	l_program.AddFrameVariable( l_pFirst, eVertexShader );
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
	EXPECT_FALSE( l_program.Link() );
	ShaderSwitch::Set( true );
	ASSERT_TRUE( l_program.Link() );
	struct BuiltIn
	{
		char const * m_szName;
		FrameVariable::eTYPE m_eType;
		unsigned m_uiCount;
	};
	BuiltIn const l_builtIns[] =
	{
		{ "in_AmbientLight", FrameVariable::ePoint4, 1 }, { "in_LightsAmbient", FrameVariable::ePoint4, 8 }, { "in_LightsDiffuse", FrameVariable::ePoint4, 8 },
		{ "in_LightsSpecular", FrameVariable::ePoint4, 8 }, { "in_LightsPosition", FrameVariable::ePoint4, 8 }, { "in_LightsOrientation", FrameVariable::eMat4x4, 8 },
		{ "in_LightsAttenuation", FrameVariable::ePoint3, 8 }, { "in_LightsExponent", FrameVariable::eOne, 8 }, { "in_LightsCutOff", FrameVariable::eOne, 8 },
		{ "in_MatAmbient", FrameVariable::ePoint4, 1 }, { "in_MatDiffuse", FrameVariable::ePoint4, 1 }, { "in_MatEmissive", FrameVariable::ePoint4, 1 },
		{ "in_MatSpecular", FrameVariable::ePoint4, 1 }, { "in_MatShininess", FrameVariable::eOne, 1 },
	};
	auto const & l_variables = l_pVertex->GetFrameVariables();
	EXPECT_EQ( std::size( l_builtIns ), l_variables.size() );
	for ( BuiltIn const & l_builtIn : l_builtIns )
	{
		SCOPED_TRACE( l_builtIn.m_szName );
		auto l_it = l_variables.find( l_builtIn.m_szName );
		ASSERT_NE( l_variables.end(), l_it );
		EXPECT_EQ( l_builtIn.m_eType, l_it->second->GetType() );
		EXPECT_EQ( "float", std::string( l_it->second->GetTypeName() ) );
		EXPECT_EQ( l_builtIn.m_uiCount, l_it->second->GetOccurrences() );
		EXPECT_TRUE( l_pVertex->GetD3dFrameVariable( l_builtIn.m_szName ) );
	}
	EXPECT_TRUE( std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetFragmentProgram() )->GetFrameVariables().empty() );
	// A light setter writes its element; an index outside the eight slots writes nothing.
	auto l_pDiffuse = std::dynamic_pointer_cast< PointFrameVariable< float, 4 > >( l_variables.at( "in_LightsDiffuse" ) );
	ASSERT_TRUE( l_pDiffuse );
	l_pDiffuse->SetChanged( false );
	l_program.SetLightDiffuse( 2, l_colour );
	EXPECT_TRUE( l_pDiffuse->IsChanged() );
	EXPECT_FLOAT_EQ( 0.2f, l_pDiffuse->GetValues()[2 * 4 + 1] );
	EXPECT_FLOAT_EQ( 0.0f, l_pDiffuse->GetValues()[1 * 4 + 1] );
	l_pDiffuse->SetChanged( false );
	l_program.SetLightDiffuse( 8, l_colour );
	l_program.SetLightDiffuse( -1, l_colour );
	EXPECT_FALSE( l_pDiffuse->IsChanged() );
	// Material setters skip values equal to the stored ones.
	auto l_pShininess = std::dynamic_pointer_cast< OneFrameVariable< float > >( l_variables.at( "in_MatShininess" ) );
	ASSERT_TRUE( l_pShininess );
	l_program.SetMaterialShininess( 4.0f );
	EXPECT_TRUE( l_pShininess->IsChanged() );
	l_pShininess->SetChanged( false );
	l_program.SetMaterialShininess( 4.0f );
	EXPECT_FALSE( l_pShininess->IsChanged() );
	auto l_pMatDiffuse = std::dynamic_pointer_cast< PointFrameVariable< float, 4 > >( l_variables.at( "in_MatDiffuse" ) );
	ASSERT_TRUE( l_pMatDiffuse );
	l_program.SetMaterialDiffuse( l_colour );
	l_pMatDiffuse->SetChanged( false );
	float const l_near[4] = { 0.1f, 0.2f, 0.3f + 1e-8f, 1.0f };
	l_program.SetMaterialDiffuse( l_near );
	EXPECT_FALSE( l_pMatDiffuse->IsChanged() );
	// A second Link declares nothing more.
	ASSERT_TRUE( l_program.Link() );
	EXPECT_EQ( std::size( l_builtIns ), l_pVertex->GetFrameVariables().size() );
	// Light slots: the smallest free one; -1 given back is logged.
	EXPECT_EQ( 0, l_program.AssignLight() );
	EXPECT_EQ( 1, l_program.AssignLight() );
	l_program.FreeLight( 0 );
	EXPECT_EQ( 0, l_program.AssignLight() );
	l_program.FreeLight( -1 );
	auto const l_lines = m_log.Messages();
	EXPECT_TRUE( std::any_of( l_lines.begin(), l_lines.end(), []( std::string const & p_line ) { return p_line.find( "coin" ) != std::string::npos; } ) );
}

TEST_F( Dx9ShaderProgramTest, AStageWithoutSourceOrDeviceDoesNotCompile )
{
	using namespace Trivet3D;
	ShaderSwitch::Set( true );
	Dx9ShaderProgram l_program( "", "", "" );
	auto l_pVertex = std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetVertexProgram() );
	ASSERT_TRUE( l_pVertex );
	// Empty source: false, and no error latched.
	EXPECT_FALSE( l_pVertex->Compile() );
	EXPECT_FALSE( l_pVertex->HasError() );
	EXPECT_EQ( "mainVS", std::string( l_pVertex->GetEntryPoint() ) );
	EXPECT_EQ( "mainPS", std::string( std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetFragmentProgram() )->GetEntryPoint() ) );
	Trivet::String l_strLog = "abc\n";
	l_pVertex->RetrieveCompilerLog( l_strLog );
	EXPECT_EQ( "abc", std::string( l_strLog ) );
	Trivet::String l_strLinker = "kept";
	l_program.RetrieveLinkerLog( l_strLinker );
	EXPECT_EQ( "kept", std::string( l_strLinker ) );
	ShaderSwitch::Set( false );
	l_program.RetrieveLinkerLog( l_strLinker );
	EXPECT_EQ( "[e00] GLSL is not available!", std::string( l_strLinker ) );
}

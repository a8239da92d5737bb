// Cg programs of the Direct3D 9 back-end without a device: the wrapping of their variables, the upload
// rules of the wrappers, the built-in variables, the setters and slots, and a failed build.
#include "D3d9Backend/CgDx9FragmentShader.h"
#include "D3d9Backend/CgDx9GeometryShader.h"
#include "D3d9Backend/CgDx9ShaderObject.h"
#include "D3d9Backend/CgDx9ShaderProgram.h"
#include "D3d9Backend/CgDx9VertexShader.h"
#include "D3d9Backend/D3d9Backend.h"

#include "CgRuntime/CgCallLog.h"
#include "CgRuntime/CgD3D9.h"

#include "BuiltInChecks.h"
#include "support/LogCapture.h"

#include "trivetutils/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Trivet3D;

namespace
{
	//! Turns the shader switch the device would turn on at initialisation.
	struct ShaderSwitch : public RenderSystem
	{
		// The switch is a static of the base class, so a value set in one test would carry over
		// into the next; the fixture's TearDown puts it back.
		static void Set( bool p_bOn ) { sm_useShaders = p_bOn; }
	};

	//! A Cg variable of a type code no wrapper takes, or of an element type Cg variables do not have.
	class OddVariable : public CgFrameVariable
	{
	public:
		// The type code and the type name are taken separately and unchecked, so a case can pair a
		// valid code with a wrong name or the reverse. No Cg program is given, since these
		// variables are meant to be refused before one is needed.
		OddVariable( eTYPE p_eType, char const * p_szTypeName )
			: CgFrameVariable( nullptr, 1 )
			, m_eType( p_eType )
			, m_strTypeName( p_szTypeName )
		{
		}

		eTYPE GetType()const override { return m_eType; }
		Trivet::String GetTypeName()const override { return m_strTypeName; }
		void SetValue( Trivet::String const &, unsigned int )override {}

	private:
		eTYPE m_eType;
		Trivet::String m_strTypeName;
	};

	class CgDx9ShaderProgramTest : public ::testing::Test
	{
	protected:
		// Runs even when a fatal assertion has left the test early, so neither the call recording
		// nor the shader switch leaks into the next test.
		void TearDown()override
		{
			Trivet::Cg::CgCallLog::Stop();
			ShaderSwitch::Set( false );
		}

		// Declared before the back-end, so it is made first and destroyed last: messages logged
		// while the back-end is made or destroyed fall within its life.
		TrivetTest::LogCapture m_log;
		// No test calls it by name. It has to be alive while the render system's static factories
		// are expected to make the Direct3D 9 stages.
		D3d9Backend m_backend{ nullptr };
	};

	struct WrapCase
	{
		std::string m_strName;
		// A factory instead of a finished variable: each case makes its own when its turn comes.
		std::function< FrameVariablePtr() > m_make;
		//! Whether the program's wrapper is of the class expected for the variable.
		std::function< bool( CgDx9FrameVariableBase const * ) > m_isExpected;
	};

	// Builds the case for one variable class. The type V lives on inside the two lambdas, so cases
	// of different classes fit in one vector. The expected wrapper comes from
	// CgDx9FrameVariableOf, and the dynamic_cast gives null, thus false, for a wrapper of another
	// class. The variable is called v, the name the test looks up afterwards.
	template< class V >
	WrapCase Case( std::string const & p_strName )
	{
		return { p_strName, []() { auto l_p = std::make_shared< V >( nullptr, 1 ); l_p->SetName( "v" ); return FrameVariablePtr( l_p ); }
			, []( CgDx9FrameVariableBase const * p_pWrapper ) { return dynamic_cast< typename CgDx9FrameVariableOf< V >::type const * >( p_pWrapper ) != nullptr; } };
	}

	// Adds fourteen cases for one element type: the single value, four vector sizes and the nine
	// matrix shapes from 2x2 to 4x4. The suffix keeps the float and double cases apart in a
	// failure's trace.
	template< typename T >
	void AddCases( std::vector< WrapCase > & p_cases, std::string const & p_strSuffix )
	{
		p_cases.push_back( Case< CgOneFrameVariable< T > >( "one" + p_strSuffix ) );
		p_cases.push_back( Case< CgPointFrameVariable< T, 1 > >( "vec1" + p_strSuffix ) );
		p_cases.push_back( Case< CgPointFrameVariable< T, 2 > >( "vec2" + p_strSuffix ) );
		p_cases.push_back( Case< CgPointFrameVariable< T, 3 > >( "vec3" + p_strSuffix ) );
		p_cases.push_back( Case< CgPointFrameVariable< T, 4 > >( "vec4" + p_strSuffix ) );
		p_cases.push_back( Case< CgMatrixFrameVariable< T, 2, 2 > >( "mat2x2" + p_strSuffix ) );
		p_cases.push_back( Case< CgMatrixFrameVariable< T, 2, 3 > >( "mat2x3" + p_strSuffix ) );
		p_cases.push_back( Case< CgMatrixFrameVariable< T, 2, 4 > >( "mat2x4" + p_strSuffix ) );
		p_cases.push_back( Case< CgMatrixFrameVariable< T, 3, 2 > >( "mat3x2" + p_strSuffix ) );
		p_cases.push_back( Case< CgMatrixFrameVariable< T, 3, 3 > >( "mat3x3" + p_strSuffix ) );
		p_cases.push_back( Case< CgMatrixFrameVariable< T, 3, 4 > >( "mat3x4" + p_strSuffix ) );
		p_cases.push_back( Case< CgMatrixFrameVariable< T, 4, 2 > >( "mat4x2" + p_strSuffix ) );
		p_cases.push_back( Case< CgMatrixFrameVariable< T, 4, 3 > >( "mat4x3" + p_strSuffix ) );
		p_cases.push_back( Case< CgMatrixFrameVariable< T, 4, 4 > >( "mat4x4" + p_strSuffix ) );
	}

	// Compares whole entries, so a call whose name merely contains p_strCall is not counted.
	std::size_t Count( std::vector< std::string > const & p_calls, std::string const & p_strCall )
	{
		return std::size_t( std::count( p_calls.begin(), p_calls.end(), p_strCall ) );
	}
}

TEST_F( CgDx9ShaderProgramTest, EveryTypeCodeOfFloatAndDoubleGetsItsWrapper )
{
	std::vector< WrapCase > l_cases;
	// With fourteen cases for each element type, 28 are run.
	AddCases< float >( l_cases, "f" );
	AddCases< double >( l_cases, "d" );
	for ( WrapCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strName );
		// A fresh program for each case, because the variables share the name v and a program
		// ignores a second variable of a name it has already wrapped.
		CgDx9ShaderProgram l_program( "", "", "" );
		FrameVariablePtr l_pVariable = l_case.m_make();
		l_program.AddFrameVariable( l_pVariable, l_program.GetFragmentProgram() );
		CgDx9ShaderProgram::CgDx9FrameVariablePtr l_pWrapper = l_program.GetCgGLFrameVariable( "v" );
		ASSERT_TRUE( l_pWrapper );
		EXPECT_TRUE( l_case.m_isExpected( l_pWrapper.get() ) );
		// Wrapping also registers the variable with the stage it was added for, not just with the
		// program.
		EXPECT_EQ( 1u, l_program.GetFragmentProgram()->GetFrameVariables().count( "v" ) );
	}
}

TEST_F( CgDx9ShaderProgramTest, OtherCodesAndTypesThrowAndAddNothing )
{
	struct RejectCase
	{
		char const * m_szName;
		std::function< FrameVariablePtr() > m_make;
		char const * m_szError;
	};
	// The first two rows carry a valid type name, so the code alone is refused; the others carry a
	// valid code and fail on the element type or the class behind it.
	RejectCase const l_cases[] =
	{
		{ "code 5", [] { return std::make_shared< OddVariable >( FrameVariable::eTYPE( 5 ), "float" ); }, "Unsupported variable type" },
		{ "code 15", [] { return std::make_shared< OddVariable >( FrameVariable::eTYPE( 15 ), "double" ); }, "Unsupported variable type" },
		{ "int", [] { return std::make_shared< OddVariable >( FrameVariable::eOne, "int" ); }, "Unsupported variable subtype" },
		// The compiler's own type name for float is not taken for it.
		{ "typeid name", [] { return std::make_shared< OddVariable >( FrameVariable::eOne, typeid( float ).name() ); }, "Unsupported variable subtype" },
		// The right code and name, but not the engine's Cg class of that code.
		{ "another class", [] { return std::make_shared< OddVariable >( FrameVariable::ePoint2, "float" ); }, "Unsupported variable subtype" },
	};
	for ( RejectCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		CgDx9ShaderProgram l_program( "", "", "" );
		FrameVariablePtr l_pVariable = l_case.m_make();
		l_pVariable->SetName( "v" );
		// Stays empty when nothing is thrown, so a variable accepted by mistake fails the
		// comparison with the expected message.
		std::string l_strError;
		try
		{
			l_program.AddFrameVariable( l_pVariable, l_program.GetFragmentProgram() );
		}
		catch ( Trivet::Utils::Exception const & p_exc )
		{
			l_strError = p_exc.what();
		}
		EXPECT_EQ( l_case.m_szError, l_strError );
		// The refusal must come before anything is stored: neither the program's wrappers nor the
		// stage's variables may keep a trace of it.
		EXPECT_FALSE( l_program.GetCgGLFrameVariable( "v" ) );
		EXPECT_EQ( 0u, l_program.GetFragmentProgram()->GetFrameVariables().count( "v" ) );
	}
}

TEST_F( CgDx9ShaderProgramTest, AWrapperUploadsWhenChangedAndADisabledOneDropsItsChanges )
{
	CGcontext l_context = cgCreateContext();
	// The profile is named directly because no device is set from which the newest one could be
	// asked. Compiling needs no device; loading would.
	CGprogram l_cgProgram = cgCreateProgram( l_context, CG_SOURCE, "float4 main( uniform float3 tint ) : COLOR { return float4( tint, 1 ); }\n", CG_PROFILE_PS_3_0, nullptr, nullptr );
	ASSERT_NE( nullptr, l_cgProgram ) << cgGetLastListing( l_context );
	CgDx9ShaderProgram l_program( "", "", "" );
	// A three-component double of the program, unchanged when wrapped: a new wrapper still sends it.
	auto l_pTint = std::make_shared< CgPointFrameVariable< double, 3 > >( l_cgProgram, 1 );
	l_pTint->SetName( "tint" );
	l_pTint->SetChanged( false );
	// The source declares no such parameter, so this variable's wrapper is the one that ends up
	// disabled.
	auto l_pMissing = std::make_shared< CgPointFrameVariable< float, 4 > >( l_cgProgram, 1 );
	l_pMissing->SetName( "missing" );
	l_program.AddFrameVariable( l_pTint, l_program.GetFragmentProgram() );
	l_program.AddFrameVariable( l_pMissing, l_program.GetFragmentProgram() );
	// A second variable of a wrapped name is ignored.
	auto l_pSecond = std::make_shared< CgOneFrameVariable< float > >( l_cgProgram, 1 );
	l_pSecond->SetName( "tint" );
	l_program.AddFrameVariable( l_pSecond, l_program.GetFragmentProgram() );
	auto l_pWrapper = std::dynamic_pointer_cast< CgDx9PointFrameVariable< double, 3 > >( l_program.GetCgGLFrameVariable( "tint" ) );
	ASSERT_TRUE( l_pWrapper );
	// The wrapper and the stage share the caller's own object, which is why changing l_pTint later
	// is enough to cause an upload.
	EXPECT_EQ( l_pTint, l_pWrapper->GetVariable() );
	EXPECT_EQ( l_pTint, l_program.GetFragmentProgram()->GetFrameVariables().at( "tint" ) );
	// Recording starts after the wrapping, so the counts below cover the uploads alone.
	Trivet::Cg::CgCallLog::Start();
	l_program.ApplyAllVariables();
	// Take also empties the log; without that, the first upload would be counted again after the
	// next ApplyAllVariables.
	std::vector< std::string > l_calls = Trivet::Cg::CgCallLog::Take();
	EXPECT_EQ( 1u, Count( l_calls, "cgSetParameter3dv" ) );
	EXPECT_EQ( 0u, Count( l_calls, "cgSetParameter4fv" ) );
	EXPECT_TRUE( l_program.GetCgGLFrameVariable( "tint" )->IsEnabled() );
	// A four-component float would go up through cgSetParameter4fv, so the zero count above and
	// the disabled state here belong together.
	EXPECT_FALSE( l_program.GetCgGLFrameVariable( "missing" )->IsEnabled() );
	// Nothing changed: nothing goes up.
	l_program.ApplyAllVariables();
	EXPECT_EQ( 0u, Count( Trivet::Cg::CgCallLog::Take(), "cgSetParameter3dv" ) );
	// Changed: the enabled one goes up; the disabled one is not sent and its flag is cleared.
	l_pTint->SetChanged();
	l_pMissing->SetChanged();
	l_program.ApplyAllVariables();
	l_calls = Trivet::Cg::CgCallLog::Take();
	EXPECT_EQ( 1u, Count( l_calls, "cgSetParameter3dv" ) );
	EXPECT_EQ( 0u, Count( l_calls, "cgSetParameter4fv" ) );
	EXPECT_FALSE( l_pMissing->IsChanged() );
	EXPECT_FALSE( l_pTint->IsChanged() );
	Trivet::Cg::CgCallLog::Stop();
	// Frees l_cgProgram too, so it has to come after the last upload that uses its parameters.
	cgDestroyContext( l_context );
}

TEST_F( CgDx9ShaderProgramTest, LinkDeclaresTheBuiltInsInTheVertexStageAndTheSettersWriteThem )
{
	CgDx9ShaderProgram l_program( "", "", "" );
	float const l_colour[4] = { 0.1f, 0.2f, 0.3f, 1.0f };
	// Called before any built-in exists: the setter has to cope with the missing variable and must
	// not create it.
	l_program.SetAmbientLight( l_colour );
	EXPECT_TRUE( l_program.GetVertexProgram()->GetFrameVariables().empty() );
	// Shaders off: nothing is built.
	l_program.Initialise();
	EXPECT_FALSE( l_program.Link() );
	EXPECT_EQ( nullptr, l_program.GetContext() );
	ShaderSwitch::Set( true );
	// The Initialise made with shaders off must not count as a build attempt, or this one would be
	// skipped.
	l_program.Initialise();
	ASSERT_TRUE( l_program.IsLinked() );
	ASSERT_NE( nullptr, l_program.GetContext() );
	// A reference, not a copy, so the size check after the second Link sees the stage's current
	// variables.
	auto const & l_variables = l_program.GetVertexProgram()->GetFrameVariables();
	EXPECT_EQ( std::size( TrivetTest::BuiltIns::Table ), l_program.GetCgDx9FrameVariables().size() );
	TrivetTest::BuiltIns::ExpectTheBuiltIns( l_variables, [&l_program]( char const * p_szName, FrameVariablePtr const & p_pVariable )
	{
		EXPECT_TRUE( std::dynamic_pointer_cast< CgFrameVariable >( p_pVariable ) );
		EXPECT_TRUE( l_program.GetCgGLFrameVariable( p_szName ) );
	} );
	// The built-ins are declared in the vertex stage alone; this stage has no source and gets
	// none.
	EXPECT_TRUE( l_program.GetFragmentProgram()->GetFrameVariables().empty() );
	// The template arguments name the Cg classes the shared checks cast to. For light 2, for
	// example, the green 0.2 must land at index 2 * 4 + 1 = 9 of the diffuse values, while index
	// 5, the green of light 1, stays 0.
	TrivetTest::BuiltIns::ExpectTheSettersWrite< CgPointFrameVariable< float, 4 >, CgOneFrameVariable< float > >( l_program, l_variables, l_colour );
	auto l_pOrientation = std::dynamic_pointer_cast< CgMatrixFrameVariable< float, 4, 4 > >( l_variables.at( "in_LightsOrientation" ) );
	ASSERT_TRUE( l_pOrientation );
	float l_matrix[16] = {};
	l_matrix[5] = 3.0f;
	// Light 7 is the last slot. Entry 5 of its matrix lands at 7 * 16 + 5 = 117 of the 128 stored
	// floats, so a wrong stride or an early bound would show.
	l_program.SetLightOrientation( 7, l_matrix );
	EXPECT_FLOAT_EQ( 3.0f, l_pOrientation->GetValues()[7 * 16 + 5] );
	// A second Link declares nothing more.
	ASSERT_TRUE( l_program.Link() );
	EXPECT_EQ( std::size( TrivetTest::BuiltIns::Table ), l_variables.size() );
	// Light slots: 0 to 7, then -1; -1 given back is logged.
	for ( int l_i = 0; l_i < 8; ++l_i )
	{
		EXPECT_EQ( l_i, l_program.AssignLight() );
	}
	EXPECT_EQ( -1, l_program.AssignLight() );
	l_program.FreeLight( 3 );
	// Slot 3 is the one free slot at this point, so it must be handed out again.
	EXPECT_EQ( 3, l_program.AssignLight() );
	l_program.FreeLight( -1 );
	auto const l_lines = m_log.Messages();
	EXPECT_TRUE( std::any_of( l_lines.begin(), l_lines.end(), []( std::string const & p_line ) { return p_line.find( "coin" ) != std::string::npos; } ) );
}

TEST_F( CgDx9ShaderProgramTest, AFailedBuildKeepsItsOneContextAndIsNotRetried )
{
	ShaderSwitch::Set( true );
	CgDx9ShaderProgram l_program( "", "", "" );
	// Without a device the stage has no profile: it does not compile.
	l_program.SetVertexText( "float4 main( float4 p : POSITION ) : POSITION { return p; }\n" );
	l_program.Initialise();
	// The failure is latched in the program, and the next Initialise relies on that to leave the
	// build alone.
	EXPECT_TRUE( l_program.HasError() );
	EXPECT_FALSE( l_program.IsLinked() );
	// The context outlives the failed build and is kept here to compare with the one after the
	// rebuild.
	CGcontext l_context = l_program.GetContext();
	ASSERT_NE( nullptr, l_context );
	l_program.Initialise();
	// Built again on request: the same context, not a second one.
	l_program.ResetBuildState();
	l_program.Initialise();
	EXPECT_EQ( l_context, l_program.GetContext() );
	EXPECT_EQ( CG_TRUE, cgIsContext( l_context ) );
	auto const l_lines = m_log.Messages();
	// Three Initialise calls give two compiler errors: the first fails, the second is skipped
	// because of the latched error, and the third compiles again after ResetBuildState.
	EXPECT_EQ( 2, std::count_if( l_lines.begin(), l_lines.end(), []( std::string const & p_line ) { return p_line.find( "ShaderProgram :: LoadfromMemory - ***COMPILER ERROR" ) != std::string::npos; } ) );
}

TEST_F( CgDx9ShaderProgramTest, TheGeometryStageAndAStageWithoutProfileDoNotCompile )
{
	ShaderSwitch::Set( true );
	// The render system's factories make the three stage classes.
	CgDx9ShaderProgram l_program( "", "", "" );
	EXPECT_TRUE( std::dynamic_pointer_cast< CgDx9VertexShader >( l_program.GetVertexProgram() ) );
	EXPECT_TRUE( std::dynamic_pointer_cast< CgDx9FragmentShader >( l_program.GetFragmentProgram() ) );
	EXPECT_TRUE( std::dynamic_pointer_cast< CgDx9GeometryShader >( RenderSystem::CreateGeometryShader< CgShaderObject >() ) );
	// Made directly, not through a program: creating its Cg program fails and its profile stays
	// unknown.
	CgDx9GeometryShader l_geometry;
	EXPECT_FALSE( l_geometry.CreateProgram() );
	EXPECT_EQ( CG_PROFILE_UNKNOWN, l_geometry.GetProfile() );
	// A bare stage with no source text and no owning program, so its own answers are tested
	// without the program's build logic.
	CgDx9ShaderObject l_vertex( eVertexShader );
	// No device was handed to the Cg layer: no profile, no compilation, no error latched.
	EXPECT_FALSE( l_vertex.CreateProgram() );
	EXPECT_FALSE( l_vertex.Compile() );
	EXPECT_FALSE( l_vertex.HasError() );
	// Binding a stage without a program does nothing.
	Trivet::Cg::CgCallLog::Start();
	// The recording starts just before this call, so an empty log shows that Bind made no recorded
	// Cg call. TearDown stops the recording.
	l_vertex.Bind();
	EXPECT_TRUE( Trivet::Cg::CgCallLog::Take().empty() );
}

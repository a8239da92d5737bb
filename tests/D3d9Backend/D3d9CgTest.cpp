// Cg programs from the scene script on the Direct3D 9 back-end: the same pictures as on OpenGL, the script's
// variables and the engine's built-ins in the pixels, a broken program reported once.
#include "support/CgCubeCases.h"
#include "ProgramPictures.h"

#include "CgRuntime/CgD3D9.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

using TrivetTest::BackendEngine;
using TrivetTest::Rgb;
using TrivetTest::ProgramPictures::CountLines;
using TrivetTest::ProgramPictures::Draw;
using TrivetTest::ProgramPictures::Picture;
using TrivetTest::ProgramPictures::Variable;

namespace
{
	//! The off-centre cube of the Cg cases, through the cube's Cg vertex stage and the pixel stage given,
	//! which holds the variables.
	Picture Render( std::string const & p_strPixel, std::string const & p_strVariables, std::string const & p_strPrefix = "" )
	{
		return Draw( [&]( BackendEngine & p_engine )
		{
			std::string l_strVertex = p_engine.GetFolder().Write( "cube.vcg", TrivetTest::CgCube::Vertex );
			std::string l_strPixel = p_engine.GetFolder().Write( "cube.fcg", p_strPixel );
			std::string l_strProgram = "\t\tcg_shader_program\n\t\t{\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile " + l_strVertex + "\n\t\t\t}\n"
				"\t\t\tpixel_program\n\t\t\t{\n\t\t\t\tfile " + l_strPixel + "\n" + p_strVariables + "\t\t\t}\n\t\t}\n";
			return p_strPrefix + TrivetTest::CgCube::Script( l_strProgram );
		} );
	}

	class D3d9Cg : public ::testing::Test
	{
	protected:
		static void SetUpTestSuite()
		{
			// The plug-ins stay mapped for the whole program, as the X connection does.
			ASSERT_NE( nullptr, dlopen( ( TrivetTest::BinaryFolder() + "/D3d9Backend.so" ).c_str(), RTLD_NOW | RTLD_NODELETE ) ) << dlerror();
			ASSERT_NE( nullptr, dlopen( ( TrivetTest::BinaryFolder() + "/OglCompatBackend.so" ).c_str(), RTLD_NOW | RTLD_NODELETE ) ) << dlerror();
		}

		//! Every pixel the fixed-function cube covers, and only those (edge pixels aside), has the colour.
		static void ExpectCubeIn( std::vector< Rgb > const & p_image, int p_r, int p_g, int p_b )
		{
			static std::vector< Rgb > const s_reference = TrivetTest::CgCube::Render( Trivet3D::RendererDriver::eDirect3D9, "", false );
			TrivetTest::ProgramPictures::ExpectCubeIn( s_reference, p_image, p_r, p_g, p_b );
		}
	};
}

TEST_F( D3d9Cg, TheCgPairDrawsWhereFixedFunctionDoesInItsUniformsColour )
{
	TrivetTest::CheckCgProgramDrawsWhereTheBackEndDoes( Trivet3D::RendererDriver::eDirect3D9 );
	// The render system handed its device to the Cg layer (the programs compiled) and took it back.
	EXPECT_EQ( nullptr, cgD3D9GetDevice() );
}

TEST_F( D3d9Cg, TheCgPairGivesTheOpenGlPictureOfASceneSymmetricInDepth )
{
	// The cube is symmetric in z: Direct3D's left-handed view and OpenGL's right-handed one see the same.
	std::string const l_strVariables = Variable( "vec4f", "tint", "1 0.5 0.25 1" ) + Variable( "mat4x4f", "swizzle", "0 0 1 0;1 0 0 0;0 1 0 0;0 0 0 1" );
	std::vector< Rgb > const l_gl = TrivetTest::CgCube::Render( Trivet3D::RendererDriver::eOpenGl2, l_strVariables, true );
	std::vector< Rgb > const l_d3d = TrivetTest::CgCube::Render( Trivet3D::RendererDriver::eDirect3D9, l_strVariables, true );
	ASSERT_EQ( std::size_t( 64 * 64 ), l_d3d.size() );
	ASSERT_EQ( l_gl.size(), l_d3d.size() );
	std::size_t l_uiCovered = 0;
	std::size_t l_uiDiffering = 0;
	for ( std::size_t l_i = 0; l_i < l_d3d.size(); ++l_i )
	{
		l_uiCovered += TrivetTest::CgCube::IsBackground( l_d3d[l_i] ) ? 0u : 1u;
		int l_iDifference = std::max( { std::abs( l_d3d[l_i].r - l_gl[l_i].r ), std::abs( l_d3d[l_i].g - l_gl[l_i].g ), std::abs( l_d3d[l_i].b - l_gl[l_i].b ) } );
		l_uiDiffering += l_iDifference > 3 ? 1u : 0u;
	}
	EXPECT_LT( 50u, l_uiCovered );
	// Edge pixels may round to either side.
	EXPECT_LE( l_uiDiffering, 8u ) << "pixels differing by more than 3, of " << l_d3d.size();
}

TEST_F( D3d9Cg, ScriptVariablesReachThePixelStage )
{
	struct FamilyCase
	{
		char const * m_szName;
		char const * m_szSource;
		std::string m_strVariables;
		int m_r, m_g, m_b;
	};
	FamilyCase const l_cases[] =
	{
		// Three doubles go up with cgSetParameter3dv.
		{ "vec3d", "float4 main( uniform float3 k ) : COLOR { return float4( k, 1 ); }\n", Variable( "vec3d", "k", "0.2 0.4 0.6" ), 51, 102, 153 },
		// A float variable into an int parameter: the constant table converts.
		{ "int parameter", "float4 main( uniform int k ) : COLOR { return k == 3 ? float4( 0, 1, 0, 1 ) : float4( 1, 0, 0, 1 ); }\n", Variable( "float", "k", "3" ), 0, 255, 0 },
		// The engine keeps the matrix by columns and the setter reads rows: row 1 is the text's column 1.
		{ "mat3x3f", "float4 main( uniform float3x3 k ) : COLOR { return float4( k[1], 1 ); }\n", Variable( "mat3x3f", "k", "1 0.2 0;1 0.4 0;1 0.6 0" ), 51, 102, 153 },
		{ "mat4x4d", "float4 main( uniform float4x4 k ) : COLOR { return mul( float4( 1, 0.5, 0.25, 1 ), k ); }\n", Variable( "mat4x4d", "k", "0 0 1 0;1 0 0 0;0 1 0 0;0 0 0 1" ), 64, 255, 128 },
	};
	for ( FamilyCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		Picture const l_picture = Render( l_case.m_szSource, l_case.m_strVariables );
		ExpectCubeIn( l_picture.m_pixels, l_case.m_r, l_case.m_g, l_case.m_b );
	}
}

TEST_F( D3d9Cg, TheAmbientLightReachesTheBuiltInOfTheProgram )
{
	Picture const l_picture = Render( "float4 main( uniform float4 in_AmbientLight ) : COLOR { return in_AmbientLight; }\n", "", "ambient_light 0.25 0.5 0.75 1\n" );
	ExpectCubeIn( l_picture.m_pixels, 64, 128, 191 );
}

TEST_F( D3d9Cg, ABrokenProgramLogsTheCompilersMessageOnceAndIsNotRetried )
{
	Picture const l_picture = Render( "float4 main() : COLOR { return undeclared; }\n", "" );
	EXPECT_EQ( 1u, CountLines( l_picture.m_log, "ShaderProgram :: LoadfromMemory - ***COMPILER ERROR" ) );
	EXPECT_EQ( 1u, CountLines( l_picture.m_log, "CgDx9ShaderProgram :: Initialise - " ) );
	EXPECT_EQ( 1u, CountLines( l_picture.m_log, "undeclared" ) );
	EXPECT_EQ( 0u, CountLines( l_picture.m_log, "***Program Linked successfully" ) );
}

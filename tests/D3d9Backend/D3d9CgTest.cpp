// Cg programs from the scene script on the Direct3D 9 back-end: the same pictures as on OpenGL, the script's
// variables and the engine's built-ins in the pixels, a broken program reported once.
#include "support/CgCubeCases.h"
#include "support/LogCapture.h"

#include "CgRuntime/CgD3D9.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

using TrivetTest::BackendEngine;
using TrivetTest::Rgb;

namespace
{
	std::string Variable( char const * p_szType, char const * p_szName, char const * p_szValue )
	{
		return std::string( "\t\t\t\tvariable\n\t\t\t\t{\n\t\t\t\t\ttype " ) + p_szType + "\n\t\t\t\t\tname " + p_szName + "\n\t\t\t\t\tvalue " + p_szValue + "\n\t\t\t\t}\n";
	}

	struct Picture
	{
		std::vector< Rgb > m_pixels;
		std::vector< std::string > m_log;
	};

	//! The off-centre cube of the Cg cases, through the cube's Cg vertex stage and the pixel stage given,
	//! which holds the variables.
	Picture Render( std::string const & p_strPixel, std::string const & p_strVariables, std::string const & p_strPrefix = "" )
	{
		TrivetTest::LogCapture l_log;
		BackendEngine l_engine( Trivet3D::RendererDriver::eDirect3D9 );
		EXPECT_TRUE( l_engine.IsLoaded() );
		std::string l_strVertex = l_engine.GetFolder().Write( "cube.vcg", TrivetTest::CgCube::Vertex );
		std::string l_strPixel = l_engine.GetFolder().Write( "cube.fcg", p_strPixel );
		std::string l_strProgram = "\t\tcg_shader_program\n\t\t{\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile " + l_strVertex + "\n\t\t\t}\n"
			"\t\t\tpixel_program\n\t\t\t{\n\t\t\t\tfile " + l_strPixel + "\n" + p_strVariables + "\t\t\t}\n\t\t}\n";
		Picture l_picture;
		EXPECT_TRUE( l_engine.Parse( p_strPrefix + TrivetTest::CgCube::Script( l_strProgram ) ) );
		l_engine.AddWindow();
		EXPECT_TRUE( l_engine.WaitFrames( 4 ) );
		int l_iWidth = 0;
		int l_iHeight = 0;
		l_picture.m_pixels = l_engine.Image( 0, l_iWidth, l_iHeight );
		l_engine.Stop();
		l_picture.m_log = l_log.Messages();
		return l_picture;
	}

	std::size_t CountLines( std::vector< std::string > const & p_lines, std::string const & p_strText )
	{
		return std::size_t( std::count_if( p_lines.begin(), p_lines.end(), [&p_strText]( std::string const & p_line ) { return p_line.find( p_strText ) != std::string::npos; } ) );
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
			ASSERT_EQ( std::size_t( 64 * 64 ), s_reference.size() );
			ASSERT_EQ( s_reference.size(), p_image.size() );
			std::size_t l_uiCovered = 0;
			std::size_t l_uiDifferent = 0;
			std::size_t l_uiWrong = 0;
			for ( std::size_t l_i = 0; l_i < p_image.size(); ++l_i )
			{
				bool l_bReference = !TrivetTest::CgCube::IsBackground( s_reference[l_i] );
				bool l_bDrawn = !TrivetTest::CgCube::IsBackground( p_image[l_i] );
				l_uiCovered += l_bReference ? 1u : 0u;
				l_uiDifferent += l_bReference != l_bDrawn ? 1u : 0u;
				if ( l_bReference && l_bDrawn && ( std::abs( p_image[l_i].r - p_r ) > 2 || std::abs( p_image[l_i].g - p_g ) > 2 || std::abs( p_image[l_i].b - p_b ) > 2 ) && ++l_uiWrong < 4 )
				{
					ADD_FAILURE() << "pixel " << l_i << ": " << TrivetTest::Describe( p_image[l_i] );
				}
			}
			EXPECT_LT( 50u, l_uiCovered );
			EXPECT_TRUE( TrivetTest::CgCube::IsBackground( p_image[32 * 64 + 32] ) ) << TrivetTest::Describe( p_image[32 * 64 + 32] );
			EXPECT_LE( l_uiDifferent, 8u );
			EXPECT_EQ( 0u, l_uiWrong );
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

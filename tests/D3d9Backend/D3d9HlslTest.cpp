// HLSL programs from the scene script on the Direct3D 9 back-end: constants from the script and the engine's
// matrices in the pixels, against the fixed-function picture of the same scene.
#include "ProgramPictures.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

using TrivetTest::BackendEngine;
using TrivetTest::Rgb;
using TrivetTest::ProgramPictures::Draw;
using TrivetTest::ProgramPictures::Picture;
using TrivetTest::ProgramPictures::Variable;

namespace
{
	//! The engine's matrices reach HLSL as Direct3D keeps them: row vectors, mul( v, M ).
	char const * const HlslVertex =
		"float4x4 ProjectionModelViewMatrix;\n"
		"float4 mainVS( float4 position : POSITION ) : POSITION { return mul( position, ProjectionModelViewMatrix ); }\n";

	//! A cube off the centre (x = -1.5), drawn with the program text given (none: fixed function).
	std::string Script( std::string const & p_strProgram )
	{
		return "ambient_light 0.25 0.5 0.75 1\n"
			"material CubeMat\n{\n\tpass\n\t{\n\t\tambient 1 1 1 1\n\t\tdiffuse 1 1 1 1\n\t\temissive 1 1 1 1\n\t\tspecular 0 0 0 1\n\t\tdouble_face true\n" + p_strProgram + "\t}\n}\n"
			"scene_node CubeNode\n{\n\tposition -1.5 0.5 0\n}\n"
			"object Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n";
	}

	//! Draws the script's cube; with a pixel source, through an HLSL program whose pixel stage has the variables.
	Picture Render( std::string const & p_strPixel, std::string const & p_strVariables )
	{
		return Draw( [&]( BackendEngine & p_engine )
		{
			std::string l_strProgram;
			if ( !p_strPixel.empty() )
			{
				std::string l_strVertex = p_engine.GetFolder().Write( "cube.vhlsl", HlslVertex );
				std::string l_strFragment = p_engine.GetFolder().Write( "cube.phlsl", p_strPixel );
				l_strProgram = "\t\thl_shader_program\n\t\t{\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile " + l_strVertex + "\n\t\t\t}\n"
					"\t\t\tpixel_program\n\t\t\t{\n\t\t\t\tfile " + l_strFragment + "\n" + p_strVariables + "\t\t\t}\n\t\t}\n";
			}
			return Script( l_strProgram );
		} );
	}

	class D3d9Hlsl : public ::testing::Test
	{
	protected:
		static void SetUpTestSuite()
		{
			// The plug-in stays mapped for the whole program, as the X connection does.
			ASSERT_NE( nullptr, dlopen( ( TrivetTest::BinaryFolder() + "/D3d9Backend.so" ).c_str(), RTLD_NOW | RTLD_NODELETE ) ) << dlerror();
			sm_reference = Render( "", "" ).m_pixels;
		}

		static void ExpectCubeIn( std::vector< Rgb > const & p_image, int p_r, int p_g, int p_b )
		{
			TrivetTest::ProgramPictures::ExpectCubeIn( sm_reference, p_image, p_r, p_g, p_b );
		}

		static std::vector< Rgb > sm_reference;
	};

	std::vector< Rgb > D3d9Hlsl::sm_reference;
}

TEST_F( D3d9Hlsl, ColourConstantAndMatrixFromTheScriptShowWhereFixedFunctionDraws )
{
	// tint (1, 0.5, 0.25) through a permutation written as its rows: (b, r, g) = (0.25, 1, 0.5).
	Picture const l_picture = Render( "float4 tint;\nfloat4x4 swizzle;\nfloat4 mainPS() : COLOR0 { return mul( tint, swizzle ); }\n"
		, Variable( "vec4f", "tint", "1 0.5 0.25 1" ) + Variable( "mat4x4f", "swizzle", "0 0 1 0;1 0 0 0;0 1 0 0;0 0 0 1" ) );
	ExpectCubeIn( l_picture.m_pixels, 64, 255, 128 );
}

TEST_F( D3d9Hlsl, EveryScriptVariableFamilyReachesThePixelStage )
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
		{ "int", "int k;\nfloat4 mainPS() : COLOR0 { return float4( k / 255.0, 0.0, 1.0, 1.0 ); }\n", Variable( "int", "k", "51" ), 51, 0, 255 },
		{ "vec3i", "int3 k;\nfloat4 mainPS() : COLOR0 { return float4( k / 255.0, 1.0 ); }\n", Variable( "vec3i", "k", "10 100 200" ), 10, 100, 200 },
		{ "float", "float k;\nfloat4 mainPS() : COLOR0 { return float4( k, 1.0 - k, 0.0, 1.0 ); }\n", Variable( "float", "k", "0.2" ), 51, 204, 0 },
		{ "vec2f", "float2 k;\nfloat4 mainPS() : COLOR0 { return float4( k.y, k.x, 0.0, 1.0 ); }\n", Variable( "vec2f", "k", "0.4 0.8" ), 204, 102, 0 },
		// As on the Cg path, mul( M, v ) applies the matrix as the script writes it: mul( M, e3 ) is the last
		// written row (0.9, 0.1, 0.5); the last column would be (0.4, 0.8, 0.2).
		{ "mat4x4f", "float4x4 k;\nfloat4 mainPS() : COLOR0 { return float4( mul( k, float4( 0, 0, 0, 1 ) ).xyz, 1.0 ); }\n"
			, Variable( "mat4x4f", "k", "0.1 0.2 0.3 0.4;0.5 0.6 0.7 0.8;0.2 0.2 0.2 0.2;0.9 0.1 0.5 0.0" ), 230, 26, 128 },
		// A pixel stage declaring a built-in gets its value too: the script's ambient light (0.25, 0.5, 0.75).
		{ "built-in", "float4 in_AmbientLight;\nfloat4 mainPS() : COLOR0 { return float4( in_AmbientLight.rgb, 1.0 ) + float4( 0.2, 0.2, 0.2, 0.0 ); }\n", "", 115, 179, 242 },
	};
	for ( FamilyCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		ExpectCubeIn( Render( l_case.m_szSource, l_case.m_strVariables ).m_pixels, l_case.m_r, l_case.m_g, l_case.m_b );
	}
}

TEST_F( D3d9Hlsl, ABrokenShaderLogsTheCompilersMessageOnceAndDrawsNothingOfIt )
{
	Picture const l_picture = Render( "float4 mainPS() : COLOR0 { return undeclared_colour; }\n", "" );
	std::size_t l_uiMessages = std::count_if( l_picture.m_log.begin(), l_picture.m_log.end(), []( std::string const & p_line ) { return p_line.find( "undeclared_colour" ) != std::string::npos; } );
	EXPECT_EQ( 1u, l_uiMessages );
	// The program is not used: the cube is drawn by fixed function, in its colours.
	ASSERT_EQ( sm_reference.size(), l_picture.m_pixels.size() );
	std::size_t l_uiDifferent = 0;
	for ( std::size_t l_i = 0; l_i < sm_reference.size(); ++l_i )
	{
		l_uiDifferent += std::abs( sm_reference[l_i].r - l_picture.m_pixels[l_i].r ) > 2 ? 1u : 0u;
	}
	EXPECT_LE( l_uiDifferent, 8u );
}

TEST_F( D3d9Hlsl, UnsupportedScriptVariablesAreLoggedAndSkipped )
{
	// An unsigned and a 3x3 matrix variable are refused by the program; the script goes on and the tint arrives.
	Picture const l_picture = Render( "float4 tint;\nfloat4 mainPS() : COLOR0 { return tint; }\n"
		, Variable( "uint", "u", "3" ) + Variable( "mat3x3f", "m", "1 0 0;0 1 0;0 0 1" ) + Variable( "vec4f", "tint", "0.2 0.4 0.6 1" ) );
	ExpectCubeIn( l_picture.m_pixels, 51, 102, 153 );
	for ( char const * l_szText : { "Unsupported variable subtype", "Unsupported variable type" } )
	{
		EXPECT_TRUE( std::any_of( l_picture.m_log.begin(), l_picture.m_log.end(), [l_szText]( std::string const & p_line ) { return p_line.find( l_szText ) != std::string::npos; } ) ) << l_szText;
	}
}

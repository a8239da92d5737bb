#include "CoreEngine.h"

#include <string>
#include <vector>

using TrivetTest::CoreEngine;
using TrivetTest::Rgb;

namespace
{
	// The engine's matrices reach a Cg program in row order, so it writes mul( v, M ).
	char const * const CgVertex =
		"void main( float4 position : POSITION, out float4 oPos : POSITION, out float4 oCol : COLOR0,\n"
		"  uniform float4x4 ProjectionModelViewMatrix, uniform float4 tint, uniform float4x4 swizzle )\n"
		"{\n"
		"  oPos = mul( position, ProjectionModelViewMatrix );\n"
		"  oCol = mul( tint, swizzle );\n"
		"}\n";
	char const * const CgFragment =
		"fixed4 main( fixed4 col : COLOR0 ) : COLOR { return col; }\n";

	//! A cube at x = -1.5, drawn with the program text given (none: the default program).
	std::string Script( std::string const & p_strProgram )
	{
		return "material CubeMat\n{\n\tpass\n\t{\n\t\tambient 1 1 1 1\n\t\tdiffuse 1 1 1 1\n\t\temissive 1 1 1 1\n\t\tspecular 0 0 0 1\n" + p_strProgram + "\t}\n}\n"
			"scene_node CubeNode\n{\n\tposition -1.5 0.5 0\n}\n"
			"object Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n";
	}

	bool IsBackground( Rgb const & p_pixel )
	{
		return std::abs( p_pixel.r - 128 ) <= 2 && std::abs( p_pixel.g - 128 ) <= 2 && std::abs( p_pixel.b - 128 ) <= 2;
	}

	std::vector< Rgb > Render( std::string const & p_strProgramText, bool p_bCg )
	{
		CoreEngine l_engine;
		EXPECT_TRUE( l_engine.IsLoaded() );
		std::string l_strProgram;

		if ( p_bCg )
		{
			std::string l_strVertex = l_engine.GetFolder().Write( "cube.vcg", CgVertex );
			std::string l_strFragment = l_engine.GetFolder().Write( "cube.fcg", CgFragment );
			l_strProgram = "\t\tcg_shader_program\n\t\t{\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile " + l_strVertex + "\n" + p_strProgramText + "\t\t\t}\n"
				"\t\t\tpixel_program\n\t\t\t{\n\t\t\t\tfile " + l_strFragment + "\n\t\t\t}\n\t\t}\n";
		}

		EXPECT_TRUE( l_engine.Parse( Script( l_strProgram ) ) );
		l_engine.AddWindow();
		EXPECT_TRUE( l_engine.WaitFrames( 4 ) );
		int l_iWidth = 0;
		int l_iHeight = 0;
		return l_engine.Image( 0, l_iWidth, l_iHeight );
	}
}

TEST( CoreCg, ACgProgramFromTheScriptDrawsWhereTheDefaultProgramDoesInItsUniformsColour )
{
	// tint (1, 0.5, 0.25) through a permutation written as its rows: (b, r, g) = (0.25, 1, 0.5). The
	// engine keeps the matrix by columns and the setter reads rows, so mul( v, M ) applies it as written.
	std::string const l_strVariables =
		"\t\t\t\tvariable\n\t\t\t\t{\n\t\t\t\t\ttype vec4f\n\t\t\t\t\tname tint\n\t\t\t\t\tvalue 1 0.5 0.25 1\n\t\t\t\t}\n"
		"\t\t\t\tvariable\n\t\t\t\t{\n\t\t\t\t\ttype mat4x4f\n\t\t\t\t\tname swizzle\n\t\t\t\t\tvalue 0 0 1 0;1 0 0 0;0 1 0 0;0 0 0 1\n\t\t\t\t}\n";
	std::vector< Rgb > const l_reference = Render( "", false );
	std::vector< Rgb > const l_cg = Render( l_strVariables, true );
	ASSERT_EQ( size_t( 64 * 64 ), l_reference.size() );
	ASSERT_EQ( l_reference.size(), l_cg.size() );

	// The node's translation and the camera's projection: the same pixels as the default program's.
	size_t l_uiCovered = 0;
	size_t l_uiDifferent = 0;

	for ( size_t i = 0; i < l_cg.size(); ++i )
	{
		bool l_bReference = !IsBackground( l_reference[i] );
		l_uiCovered += l_bReference ? 1u : 0u;
		l_uiDifferent += l_bReference != !IsBackground( l_cg[i] ) ? 1u : 0u;

		if ( l_bReference && !IsBackground( l_cg[i] ) )
		{
			EXPECT_NEAR( 64, l_cg[i].r, 2 ) << i;
			EXPECT_NEAR( 255, l_cg[i].g, 2 ) << i;
			EXPECT_NEAR( 128, l_cg[i].b, 2 ) << i;
		}
	}

	EXPECT_LT( 50u, l_uiCovered );
	// The cube is off the centre: the translation reached the program.
	EXPECT_TRUE( IsBackground( l_cg[32 * 64 + 32] ) );
	EXPECT_EQ( 0u, l_uiDifferent );
}

TEST( CoreCg, TheFramesLightMaterialAndAmbientReachACgProgramsBuiltIns )
{
	CoreEngine l_engine;
	ASSERT_TRUE( l_engine.IsLoaded() );
	std::string const l_strVertex = l_engine.GetFolder().Write( "lit.vcg",
		"void main( float4 position : POSITION, out float4 oPos : POSITION, uniform float4x4 ProjectionModelViewMatrix ) { oPos = mul( position, ProjectionModelViewMatrix ); }\n" );
	// The first light's diffuse colour by the material's, plus the ambient light.
	std::string const l_strFragment = l_engine.GetFolder().Write( "lit.fcg",
		"float4 main( uniform float4 in_LightsDiffuse[8], uniform float4 in_MatDiffuse, uniform float4 in_AmbientLight ) : COLOR\n"
		"{ return float4( in_LightsDiffuse[0].rgb * in_MatDiffuse.rgb + in_AmbientLight.rgb, 1 ); }\n" );
	ASSERT_TRUE( l_engine.Parse( "ambient_light 0.25 0.25 0.25 1\n"
		"material CubeMat\n{\n\tpass\n\t{\n\t\tambient 0 0 0 1\n\t\tdiffuse 0.5 1 1 1\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n"
		"\t\tcg_shader_program\n\t\t{\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile " + l_strVertex + "\n\t\t\t}\n"
		"\t\t\tpixel_program\n\t\t\t{\n\t\t\t\tfile " + l_strFragment + "\n\t\t\t}\n\t\t}\n\t}\n}\n"
		"scene_node CubeNode\n{\n}\n"
		"object Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n"
		"scene_node LightNode\n{\n}\n"
		"light Sun\n{\n\tparent LightNode\n\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 0.5 0.25\n\tspecular 0 0 0\n}\n" ) );
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
	// (1, 0.5, 0.25) × (0.5, 1, 1) + 0.25 = (0.75, 0.75, 0.5).
	Rgb l_centre = l_engine.Pixel( 0, 32, 32 );
	EXPECT_NEAR( 191, l_centre.r, 2 );
	EXPECT_NEAR( 191, l_centre.g, 2 );
	EXPECT_NEAR( 128, l_centre.b, 2 );
}

#include "support/BackendEngine.h"
#include "support/LitCubeCases.h"

#include "Trivet3D/scene/Light.h"
#include "Trivet3D/scene/Scene.h"

#include <gtest/gtest.h>

using TrivetTest::BackendEngine;
using TrivetTest::Describe;
using TrivetTest::LightCase;
using TrivetTest::LightCases;
using TrivetTest::Near;
using TrivetTest::Rgb;

namespace
{
	typedef Trivet3D::RendererDriver::eDRIVER_TYPE eDRIVER_TYPE;

	//! The window's picture of the lit cube, with the lit GLSL program or without a program; parsed before
	//! the first frame (on the OpenGL 2 back-end: client memory) or after it (buffer objects).
	std::vector< Rgb > LitCube( eDRIVER_TYPE p_eDriver, LightCase const & p_case, bool p_bWithProgram, bool p_bAfterFirstFrame = false )
	{
		BackendEngine l_engine( p_eDriver );
		EXPECT_TRUE( l_engine.IsLoaded() );
		std::string l_strProgram;

		if ( p_bWithProgram )
		{
			l_strProgram = TrivetTest::LitProgramLines( l_engine.GetFolder().Write( "lit.vert", TrivetTest::LitVertex ), l_engine.GetFolder().Write( "lit.frag", TrivetTest::LitFragment ) );
		}

		if ( !p_bAfterFirstFrame )
		{
			EXPECT_TRUE( l_engine.Parse( TrivetTest::LitCubeScript( p_case, l_strProgram ) ) );
		}

		l_engine.AddWindow();
		EXPECT_TRUE( l_engine.WaitFrames( 2 ) );

		if ( p_bAfterFirstFrame )
		{
			EXPECT_TRUE( l_engine.Parse( TrivetTest::LitCubeScript( p_case, l_strProgram ) ) );
		}

		EXPECT_TRUE( l_engine.WaitFrames( 4 ) );
		int l_iWidth = 0;
		int l_iHeight = 0;
		return l_engine.Image( 0, l_iWidth, l_iHeight );
	}

	void CheckHandComputed( std::vector< Rgb > const & p_arrayImage, LightCase const & p_case )
	{
		ASSERT_EQ( p_arrayImage.size(), 64u * 64u );
		Rgb const & l_centre = p_arrayImage[32 * 64 + 32];
		EXPECT_TRUE( Near( l_centre, p_case.m_centre[0], p_case.m_centre[1], p_case.m_centre[2] ) ) << Describe( l_centre );

		if ( p_case.m_offCentre[0] >= 0.0f )
		{
			Rgb const & l_off = p_arrayImage[35 * 64 + 35];
			EXPECT_TRUE( Near( l_off, p_case.m_offCentre[0], p_case.m_offCentre[1], p_case.m_offCentre[2] ) ) << Describe( l_off );
		}

		Rgb const & l_corner = p_arrayImage[1 * 64 + 1];
		EXPECT_TRUE( Near( l_corner, 0.5f, 0.5f, 0.5f, 1 ) ) << Describe( l_corner );
	}
}

// A GLSL program gets the light through the built-in uniforms and its attributes from either kind of
// buffer: the hand-computed colours, and the same picture as the OpenGL 3 back-end draws with the same
// program.
TEST( Gl2LightRenderer, AGlslProgramIsLitAsOnTheOpenGl3BackEnd )
{
	for ( LightCase const & l_case : LightCases )
	{
		SCOPED_TRACE( l_case.m_szName );
		std::vector< Rgb > const l_arrayCore = LitCube( Trivet3D::RendererDriver::eOpenGl3, l_case, true );

		for ( bool l_bBufferObjects : { false, true } )
		{
			SCOPED_TRACE( l_bBufferObjects ? "buffer objects" : "client memory" );
			std::vector< Rgb > const l_arrayCompat = LitCube( Trivet3D::RendererDriver::eOpenGl2, l_case, true, l_bBufferObjects );
			CheckHandComputed( l_arrayCompat, l_case );
			EXPECT_LE( TrivetTest::MaxDifference( l_arrayCompat, l_arrayCore ), 2 );
		}
	}
}

// Without a program, Mesa's fixed-function lighting draws the cube: a directional light lights a flat face
// evenly, so it is the OpenGL 3 back-end's per-pixel picture and the hand-computed colour.
TEST( Gl2LightRenderer, TheFixedFunctionPathIsLitAsTheGlslPaths )
{
	LightCase const & l_directional = LightCases[0];
	ASSERT_STREQ( l_directional.m_szName, "directional" );
	std::vector< Rgb > const l_arrayFixed = LitCube( Trivet3D::RendererDriver::eOpenGl2, l_directional, false );
	CheckHandComputed( l_arrayFixed, l_directional );
	EXPECT_LE( TrivetTest::MaxDifference( l_arrayFixed, LitCube( Trivet3D::RendererDriver::eOpenGl2, l_directional, true ) ), 2 );
	EXPECT_LE( TrivetTest::MaxDifference( l_arrayFixed, LitCube( Trivet3D::RendererDriver::eOpenGl3, l_directional, false ) ), 2 );
}

// A lit, textured scene drawn with fixed-function lighting and texturing is the OpenGL 3 back-end's picture
// (its built-in program does what the fixed-function pipeline does).
TEST( Gl2LightRenderer, ALitTexturedSceneIsTheOpenGl3BackEndsPicture )
{
	std::vector< Rgb > l_arrayImages[2];
	eDRIVER_TYPE const l_drivers[2] = { Trivet3D::RendererDriver::eOpenGl2, Trivet3D::RendererDriver::eOpenGl3 };

	for ( int i = 0; i < 2; ++i )
	{
		BackendEngine l_engine( l_drivers[i] );
		ASSERT_TRUE( l_engine.IsLoaded() );
		l_engine.AddWindow();
		ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
		ASSERT_TRUE( l_engine.Parse( TrivetTest::LitTexturedScene( l_engine.GetFolder().Write( "quad.bmp", TrivetTest::TwoByTwoBmp() ) ) ) );
		ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
		int l_iWidth = 0;
		int l_iHeight = 0;
		l_arrayImages[i] = l_engine.Image( 0, l_iWidth, l_iHeight );
	}

	ASSERT_EQ( l_arrayImages[0].size(), 64u * 64u );
	EXPECT_LE( TrivetTest::MaxDifference( l_arrayImages[0], l_arrayImages[1] ), 3 );
	int l_iDrawn = 0;

	for ( Rgb const & l_pixel : l_arrayImages[0] )
	{
		l_iDrawn += Near( l_pixel, 0.5f, 0.5f, 0.5f, 1 ) ? 0 : 1;
	}

	// The cube and the quad cover a good part of the window.
	EXPECT_GT( l_iDrawn, 200 );
}

// One light reaches every pass drawn in the frame: a pass without a program (fixed-function lights) and
// two passes with programs of their own; a change of the light reaches all three in the next frames.
TEST( Gl2LightRenderer, ALightReachesEveryProgramDrawnInTheFrame )
{
	BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
	ASSERT_TRUE( l_engine.IsLoaded() );
	std::string const l_strVertex = l_engine.GetFolder().Write( "lit.vert", TrivetTest::LitVertex );
	std::string const l_strFragment = l_engine.GetFolder().Write( "lit.frag", TrivetTest::LitFragment );
	std::string const l_strColours = "\t\tambient 0.5 0.5 0.5 1\n\t\tdiffuse 0.8 0.6 0.4 1\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n";
	std::string l_strScript = "ambient_light 0.2 0.2 0.2 1\n"
		"material FixedMat\n{\n\tpass\n\t{\n" + l_strColours + "\t}\n}\n"
		"material FirstMat\n{\n\tpass\n\t{\n" + l_strColours + TrivetTest::LitProgramLines( l_strVertex, l_strFragment ) + "\t}\n}\n"
		"material SecondMat\n{\n\tpass\n\t{\n" + l_strColours + TrivetTest::LitProgramLines( l_strVertex, l_strFragment ) + "\t}\n}\n"
		"scene_node LightNode\n{\n}\nlight Lamp\n{\n\tparent LightNode\n\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n}\n";
	char const * const l_names[3] = { "Fixed", "First", "Second" };
	char const * const l_x[3] = { "-1.5", "0", "1.5" };

	for ( int i = 0; i < 3; ++i )
	{
		std::string l_strName = l_names[i];
		l_strScript += "scene_node " + l_strName + "Node\n{\n\tposition " + l_x[i] + " 0 0\n}\n"
			"object " + l_strName + "\n{\n\tparent " + l_strName + "Node\n\tmesh " + l_strName + "Mesh\n\t{\n\t\ttype cube 0.8 0.8 0.8\n\t\tmaterial " + l_strName + "Mat\n\t}\n}\n";
	}

	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
	ASSERT_TRUE( l_engine.Parse( l_strScript ) );
	ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
	// Centres of the three cubes' near faces: one unit is 7.6 pixels at the camera's distance.
	int const l_pixelX[3] = { 21, 32, 43 };

	for ( int i = 0; i < 3; ++i )
	{
		Rgb l_pixel = l_engine.Pixel( 0, l_pixelX[i], 32 );
		EXPECT_TRUE( Near( l_pixel, 0.9f, 0.7f, 0.5f ) ) << l_names[i] << " " << Describe( l_pixel );
	}

	Trivet3D::LightPtr l_pLamp = l_engine.GetScene()->GetLights()["Lamp"];
	ASSERT_TRUE( l_pLamp );
	ASSERT_TRUE( l_engine.CallInFrame( [&l_pLamp]() { l_pLamp->SetDiffuse( 0.5f, 0.5f, 0.5f ); } ) );
	ASSERT_TRUE( l_engine.WaitFrames( 3 ) );

	for ( int i = 0; i < 3; ++i )
	{
		Rgb l_pixel = l_engine.Pixel( 0, l_pixelX[i], 32 );
		EXPECT_TRUE( Near( l_pixel, 0.1f + 0.4f, 0.1f + 0.3f, 0.1f + 0.2f ) ) << l_names[i] << " after the change " << Describe( l_pixel );
	}
}

// Eight lights fit in a frame; a ninth finds no light left and lights nothing, on both paths.
TEST( Gl2LightRenderer, ANinthLightLightsNothing )
{
	for ( bool l_bProgram : { false, true } )
	{
		SCOPED_TRACE( l_bProgram ? "GLSL" : "fixed function" );
		BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
		ASSERT_TRUE( l_engine.IsLoaded() );
		std::string l_strProgram;

		if ( l_bProgram )
		{
			l_strProgram = TrivetTest::LitProgramLines( l_engine.GetFolder().Write( "lit.vert", TrivetTest::LitVertex ), l_engine.GetFolder().Write( "lit.frag", TrivetTest::LitFragment ) );
		}

		std::string l_strScript = "ambient_light 0.2 0.2 0.2 1\nmaterial CubeMat\n{\n\tpass\n\t{\n\t\tambient 0.5 0.5 0.5 1\n\t\tdiffuse 0.8 0.6 0.4 1\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n" + l_strProgram + "\t}\n}\n"
			"scene_node CubeNode\n{\n}\nobject Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\nscene_node LightNode\n{\n}\n";

		for ( int i = 0; i < 9; ++i )
		{
			l_strScript += "light Lamp" + std::to_string( i ) + "\n{\n\tparent LightNode\n\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 0.1 0.1 0.1\n}\n";
		}

		l_engine.AddWindow();
		ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
		ASSERT_TRUE( l_engine.Parse( l_strScript ) );
		ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
		Rgb l_centre = l_engine.Pixel( 0, 32, 32 );
		EXPECT_TRUE( Near( l_centre, 0.1f + 8 * 0.08f, 0.1f + 8 * 0.06f, 0.1f + 8 * 0.04f ) ) << Describe( l_centre );
	}
}

#include "CoreEngine.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>

using TrivetTest::CoreEngine;
using TrivetTest::Near;
using TrivetTest::Rgb;

namespace
{
	std::string Describe( Rgb const & p_pixel )
	{
		return "(" + std::to_string( p_pixel.r ) + ", " + std::to_string( p_pixel.g ) + ", " + std::to_string( p_pixel.b ) + ")";
	}

	//! A unit cube at the origin with one material; the window's camera looks at its +z face from 5 units.
	std::string CubeScript( std::string const & p_strPass )
	{
		return "material CubeMat\n{\n\tpass\n\t{\n" + p_strPass + "\t}\n}\n"
			"scene_node CubeNode\n{\n}\n"
			"object Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n";
	}
}

TEST( CoreScene, AClearedWindowShowsTheClearColour )
{
	CoreEngine l_engine;
	ASSERT_TRUE( l_engine.IsLoaded() );
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.GetWindow( 0 ) );
	ASSERT_TRUE( l_engine.WaitFrames( 3 ) );
	Rgb l_pixel = l_engine.Pixel( 0, 5, 5 );
	EXPECT_TRUE( Near( l_pixel, 0.5f, 0.5f, 0.5f, 1 ) ) << Describe( l_pixel );
}

TEST( CoreScene, AnUnlitCubeShowsItsEmissiveAndAmbientColour )
{
	TrivetTest::LogCapture l_log;
	CoreEngine l_engine;
	ASSERT_TRUE( l_engine.IsLoaded() );
	ASSERT_TRUE( l_engine.Parse( "ambient_light 0.5 0.5 0.5 1\n" + CubeScript( "\t\tambient 0.8 0.4 0.2 1\n\t\tdiffuse 1 1 1 1\n\t\temissive 0.1 0.2 0.3 1\n" ) ) );
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
	Rgb l_centre = l_engine.Pixel( 0, 32, 32 );
	EXPECT_TRUE( Near( l_centre, 0.1f + 0.5f * 0.8f, 0.2f + 0.5f * 0.4f, 0.3f + 0.5f * 0.2f ) ) << Describe( l_centre );
	Rgb l_corner = l_engine.Pixel( 0, 2, 2 );
	EXPECT_TRUE( Near( l_corner, 0.5f, 0.5f, 0.5f, 1 ) ) << Describe( l_corner );
}

namespace
{
	//! A 2 x 2 24-bit BMP: red top left, green top right, blue bottom left, white bottom right.
	std::string TwoByTwoBmp()
	{
		std::string l_strBytes;
		auto l_put = [&l_strBytes]( uint32_t p_uiValue, int p_iBytes )
		{
			for ( int i = 0; i < p_iBytes; ++i )
			{
				l_strBytes.push_back( char( ( p_uiValue >> ( 8 * i ) ) & 0xFF ) );
			}
		};
		l_strBytes = "BM";
		l_put( 14 + 40 + 16, 4 );
		l_put( 0, 4 );
		l_put( 14 + 40, 4 );
		l_put( 40, 4 );
		l_put( 2, 4 );
		l_put( 2, 4 );
		l_put( 1, 2 );
		l_put( 24, 2 );
		l_put( 0, 4 );
		l_put( 16, 4 );
		l_put( 2835, 4 );
		l_put( 2835, 4 );
		l_put( 0, 4 );
		l_put( 0, 4 );
		// Rows bottom first, pixels as blue, green, red, each row padded to 4 bytes.
		l_put( 0x0000FF, 3 );
		l_put( 0xFFFFFF, 3 );
		l_put( 0, 2 );
		l_put( 0xFF0000, 3 );
		l_put( 0x00FF00, 3 );
		l_put( 0, 2 );
		return l_strBytes;
	}
}

TEST( CoreScene, ATexturedQuadShowsTheImageTheRightWayUp )
{
	CoreEngine l_engine;
	ASSERT_TRUE( l_engine.IsLoaded() );
	std::string const l_strImage = l_engine.GetFolder().Write( "quad.bmp", TwoByTwoBmp() );
	// A 4 x 4 quad facing the camera; white emission, so the default program shows the texture as it is.
	ASSERT_TRUE( l_engine.Parse( "material QuadMat\n{\n\tpass\n\t{\n\t\tambient 0 0 0 1\n\t\tdiffuse 1 1 1 1\n\t\temissive 1 1 1 1\n\t\tdouble_face true\n"
		"\t\ttexture_unit\n\t\t{\n\t\t\timage " + l_strImage + "\n\t\t}\n\t}\n}\n"
		"scene_node QuadNode\n{\n}\n"
		"object Quad\n{\n\tparent QuadNode\n\tmesh QuadMesh\n\t{\n\t\ttype custom\n\t\tsubmesh\n\t\t{\n\t\t\tmaterial QuadMat\n"
		"\t\t\tvertex -2 -2 0\n\t\t\tvertex 2 -2 0\n\t\t\tvertex 2 2 0\n\t\t\tvertex -2 2 0\n"
		"\t\t\tsmoothing_group\n\t\t\t{\n\t\t\t\tface 0 1 2 3\n\t\t\t\tuv 0 0 1 0 1 1 0 1\n\t\t\t\tnormals 0 0 1 0 0 1 0 0 1 0 0 1\n\t\t\t}\n\t\t}\n\t}\n}\n" ) );
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
	// The texel centres fall 1 unit from the quad's centre, 7.7 pixels from the window's centre.
	struct Probe { int m_iX; int m_iY; float m_colour[3]; char const * m_szName; };
	Probe const l_probes[] =
	{
		{ 24, 24, { 1.0f, 0.0f, 0.0f }, "top left, red" },
		{ 40, 24, { 0.0f, 1.0f, 0.0f }, "top right, green" },
		{ 24, 40, { 0.0f, 0.0f, 1.0f }, "bottom left, blue" },
		{ 40, 40, { 1.0f, 1.0f, 1.0f }, "bottom right, white" },
	};
	int l_iWidth = 0;
	int l_iHeight = 0;
	std::vector< Rgb > const l_arrayImage = l_engine.Image( 0, l_iWidth, l_iHeight );
	ASSERT_EQ( 64u * 64u, l_arrayImage.size() );

	for ( Probe const & l_probe : l_probes )
	{
		Rgb const & l_pixel = l_arrayImage[std::size_t( l_probe.m_iY * l_iWidth + l_probe.m_iX )];
		// Bilinear filtering: the pixel is within a few percent of the texel's centre.
		EXPECT_TRUE( Near( l_pixel, l_probe.m_colour[0], l_probe.m_colour[1], l_probe.m_colour[2], 40 ) ) << l_probe.m_szName << " " << Describe( l_pixel );
	}
}

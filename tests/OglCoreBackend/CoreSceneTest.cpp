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

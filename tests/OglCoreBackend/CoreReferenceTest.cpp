/*
 * Compares the engine's lighting with independent references. ReferenceImage draws the scene of
 * LitCubeScript with fixed-function OpenGL, and the first test matches the engine's window against
 * it pixel by pixel. The other two tests reuse the script but probe single pixels against the
 * computed face colour: one with two windows of different shapes, one over ten complete engine
 * lifetimes.
 */
#include "CoreEngine.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>

using TrivetTest::CoreEngine;
using TrivetTest::Near;
using TrivetTest::Rgb;

namespace
{
	// One directional light along +z, ambient light 0.2, material ambient 0.5 and diffuse (0.8, 0.6, 0.4).
	std::string const LitCubeScript =
		"ambient_light 0.2 0.2 0.2 1\n"
		"material CubeMat\n{\n\tpass\n\t{\n\t\tambient 0.5 0.5 0.5 1\n\t\tdiffuse 0.8 0.6 0.4 1\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n\t}\n}\n"
		"scene_node CubeNode\n{\n}\n"
		"object Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n"
		"scene_node LightNode\n{\n}\n"
		"light Sun\n{\n\tparent LightNode\n\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n\tspecular 0 0 0\n}\n";

	std::string Describe( Rgb const & p_pixel )
	{
		return "(" + std::to_string( p_pixel.r ) + ", " + std::to_string( p_pixel.g ) + ", " + std::to_string( p_pixel.b ) + ")";
	}

	//! The same cube drawn by fixed-function OpenGL in a compatibility context: 45 degrees of field, the
	//! eye 10 units in front of the cube's centre (where the engine's window camera ends up), rows top first.
	std::vector< Rgb > ReferenceImage( int p_iSize )
	{
		std::vector< Rgb > l_arrayReturn;
		TrivetTest::GlWindow l_window( p_iSize, p_iSize );

		if ( !l_window.IsOk() )
		{
			return l_arrayReturn;
		}

		glViewport( 0, 0, p_iSize, p_iSize );
		glClearColor( 0.5f, 0.5f, 0.5f, 0.5f );
		glClear( GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT );
		glEnable( GL_DEPTH_TEST );
		glMatrixMode( GL_PROJECTION );
		glLoadIdentity();
		// Half the height of the near plane: 0.1 * tan( 22.5 degrees ) is about 0.0414. The window
		// is square, so the same value serves for the width.
		double const l_dTop = 0.1 * std::tan( 22.5 * 3.14159265358979 / 180.0 );
		glFrustum( -l_dTop, l_dTop, -l_dTop, l_dTop, 0.1, 2000.0 );
		glMatrixMode( GL_MODELVIEW );
		glLoadIdentity();
		glTranslatef( 0.0f, 0.0f, -10.0f );
		float const l_ambientLight[4] = { 0.2f, 0.2f, 0.2f, 1.0f };
		float const l_direction[4] = { 0.0f, 0.0f, 1.0f, 0.0f };
		float const l_white[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
		float const l_black[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
		float const l_matAmbient[4] = { 0.5f, 0.5f, 0.5f, 1.0f };
		float const l_matDiffuse[4] = { 0.8f, 0.6f, 0.4f, 1.0f };
		glLightModelfv( GL_LIGHT_MODEL_AMBIENT, l_ambientLight );
		glEnable( GL_LIGHTING );
		glEnable( GL_LIGHT0 );
		// The position is transformed by the current modelview matrix. Its w of 0 makes it a
		// direction, so the translation by -10 leaves it at (0, 0, 1).
		glLightfv( GL_LIGHT0, GL_POSITION, l_direction );
		glLightfv( GL_LIGHT0, GL_AMBIENT, l_black );
		glLightfv( GL_LIGHT0, GL_DIFFUSE, l_white );
		glLightfv( GL_LIGHT0, GL_SPECULAR, l_black );
		glMaterialfv( GL_FRONT_AND_BACK, GL_AMBIENT, l_matAmbient );
		glMaterialfv( GL_FRONT_AND_BACK, GL_DIFFUSE, l_matDiffuse );
		glMaterialfv( GL_FRONT_AND_BACK, GL_SPECULAR, l_black );
		glMaterialfv( GL_FRONT_AND_BACK, GL_EMISSION, l_black );
		// One face is enough: seen from a point on the z axis, the cube's four sides turn away and
		// its back is hidden.
		glBegin( GL_QUADS );
		glNormal3f( 0.0f, 0.0f, 1.0f );
		glVertex3f( -0.5f, -0.5f, 0.5f );
		glVertex3f( 0.5f, -0.5f, 0.5f );
		glVertex3f( 0.5f, 0.5f, 0.5f );
		glVertex3f( -0.5f, 0.5f, 0.5f );
		glEnd();
		glFinish();
		// With four bytes a pixel, each row is a multiple of the default pack alignment of 4, so
		// rows follow each other without padding.
		std::vector< unsigned char > l_arrayBytes( std::size_t( p_iSize * p_iSize * 4 ) );
		glReadPixels( 0, 0, p_iSize, p_iSize, GL_RGBA, GL_UNSIGNED_BYTE, l_arrayBytes.data() );

		// glReadPixels delivers the bottom row first; walking y downwards puts the top row first,
		// as in the engine's image.
		for ( int y = p_iSize - 1; y >= 0; --y )
		{
			for ( int x = 0; x < p_iSize; ++x )
			{
				unsigned char const * l_pPixel = &l_arrayBytes[std::size_t( ( y * p_iSize + x ) * 4 )];
				l_arrayReturn.push_back( Rgb{ l_pPixel[0], l_pPixel[1], l_pPixel[2] } );
			}
		}

		l_window.ReleaseCurrent();
		return l_arrayReturn;
	}
}

TEST( CoreReference, ALitCubeLooksAsFixedFunctionOpenGlDrawsIt )
{
	std::vector< Rgb > const l_arrayReference = ReferenceImage( 64 );
	ASSERT_EQ( 64u * 64u, l_arrayReference.size() );
	CoreEngine l_engine;
	ASSERT_TRUE( l_engine.IsLoaded() );
	ASSERT_TRUE( l_engine.Parse( LitCubeScript ) );
	l_engine.AddWindow( 64, 64 );
	ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
	int l_iWidth = 0;
	int l_iHeight = 0;
	std::vector< Rgb > const l_arrayImage = l_engine.Image( 0, l_iWidth, l_iHeight );
	ASSERT_EQ( l_arrayReference.size(), l_arrayImage.size() );
	int l_iLit = 0;
	int l_iDiffering = 0;

	for ( std::size_t i = 0; i < l_arrayImage.size(); ++i )
	{
		Rgb const & l_ref = l_arrayReference[i];
		// The background is 0.5 * 255 = 127.5, which may be stored as 127 or 128; any other red
		// value belongs to the face. Red is used because the face's blue is 0.5 as well.
		l_iLit += l_ref.r != 127 && l_ref.r != 128 ? 1 : 0;

		if ( std::abs( l_ref.r - l_arrayImage[i].r ) > 3 || std::abs( l_ref.g - l_arrayImage[i].g ) > 3 || std::abs( l_ref.b - l_arrayImage[i].b ) > 3 )
		{
			++l_iDiffering;
		}
	}

	// The face covers a few dozen pixels; at most a few of its edge pixels may round the other way.
	EXPECT_GT( l_iLit, 30 );
	EXPECT_LE( l_iDiffering, 4 );
	// Ambient light times ambient material is 0.2 * 0.5 = 0.1. The light meets the face head-on
	// and adds the full diffuse (0.8, 0.6, 0.4), hence (0.9, 0.7, 0.5).
	EXPECT_TRUE( Near( l_arrayReference[32 * 64 + 32], 0.9f, 0.7f, 0.5f ) ) << Describe( l_arrayReference[32 * 64 + 32] );
}

TEST( CoreReference, TwoWindowsShowTwoViewsOfOneScene )
{
	CoreEngine l_engine;
	ASSERT_TRUE( l_engine.IsLoaded() );
	ASSERT_TRUE( l_engine.Parse( LitCubeScript ) );
	l_engine.AddWindow( 64, 64 );
	l_engine.AddWindow( 96, 48 );
	ASSERT_TRUE( l_engine.GetWindow( 0 ) && l_engine.GetWindow( 1 ) );
	ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
	// Each window shows the cube at its own centre, drawn in its own context with the objects the first
	// one made (the default program is shared).
	Rgb const l_first = l_engine.Pixel( 0, 32, 32 );
	Rgb const l_second = l_engine.Pixel( 1, 48, 24 );
	EXPECT_TRUE( Near( l_first, 0.9f, 0.7f, 0.5f ) ) << Describe( l_first );
	EXPECT_TRUE( Near( l_second, 0.9f, 0.7f, 0.5f ) ) << Describe( l_second );
	// This point is 16 pixels left of the second window's centre, beyond the face, and must show
	// the clear colour.
	Rgb const l_secondAside = l_engine.Pixel( 1, 32, 24 );
	EXPECT_TRUE( Near( l_secondAside, 0.5f, 0.5f, 0.5f, 1 ) ) << Describe( l_secondAside );
	EXPECT_TRUE( TrivetTest::GlWindow::XErrors().empty() );
}

TEST( CoreReference, TenStartsAndShutdownsInOneProcessDrawTheSamePicture )
{
	// Each cycle builds and stops a whole engine, so state surviving a shutdown could show up as a
	// wrong pixel in a later cycle.
	for ( int l_iCycle = 0; l_iCycle < 10; ++l_iCycle )
	{
		SCOPED_TRACE( "cycle " + std::to_string( l_iCycle ) );
		CoreEngine l_engine;
		ASSERT_TRUE( l_engine.IsLoaded() );
		ASSERT_TRUE( l_engine.Parse( LitCubeScript ) );
		l_engine.AddWindow( 64, 64 );
		ASSERT_TRUE( l_engine.WaitFrames( 3 ) );
		Rgb const l_centre = l_engine.Pixel( 0, 32, 32 );
		EXPECT_TRUE( Near( l_centre, 0.9f, 0.7f, 0.5f ) ) << Describe( l_centre );
		Rgb const l_corner = l_engine.Pixel( 0, 1, 1 );
		EXPECT_TRUE( Near( l_corner, 0.5f, 0.5f, 0.5f, 1 ) ) << Describe( l_corner );
		l_engine.Stop();
	}

	EXPECT_TRUE( TrivetTest::GlWindow::XErrors().empty() );
}

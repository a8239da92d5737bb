#include "support/BackendEngine.h"
#include "support/LitCubeCases.h"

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

#include "support/BackendEngine.h"
#include "support/LitCubeCases.h"

#include "Trivet3D/scene/Light.h"

#include "trivetutils/ScopedLock.h"

#include <gtest/gtest.h>

using TrivetTest::BackendEngine;
using TrivetTest::Describe;
using TrivetTest::LightCase;
using TrivetTest::LightCases;
using TrivetTest::LitCubeScript;
using TrivetTest::LitFragment;
using TrivetTest::LitProgramLines;
using TrivetTest::LitVertex;
using TrivetTest::Near;
using TrivetTest::Rgb;

namespace
{
	// Besides the shared cases: a directional light off the face's normal.
	LightCase const SlantedCase = { "slanted directional", "\ttype directional\n\tposition 0.3 0.2 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n", "", { 0.1f + 0.8f * 0.9407f, 0.1f + 0.6f * 0.9407f, 0.1f + 0.4f * 0.9407f }, { -1.0f, -1.0f, -1.0f } };

	void CheckLitCube( LightCase const & p_case, bool p_bWithProgram )
	{
		SCOPED_TRACE( std::string( p_case.m_szName ) + ( p_bWithProgram ? " with a GLSL program" : " with the default program" ) );
		BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl3 );
		ASSERT_TRUE( l_engine.IsLoaded() );
		std::string l_strProgram;

		if ( p_bWithProgram )
		{
			l_strProgram = LitProgramLines( l_engine.GetFolder().Write( "lit.vert", LitVertex ), l_engine.GetFolder().Write( "lit.frag", LitFragment ) );
		}

		ASSERT_TRUE( l_engine.Parse( LitCubeScript( p_case, l_strProgram ) ) );
		l_engine.AddWindow();
		ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
		Rgb l_centre = l_engine.Pixel( 0, 32, 32 );
		EXPECT_TRUE( Near( l_centre, p_case.m_centre[0], p_case.m_centre[1], p_case.m_centre[2] ) ) << Describe( l_centre );

		if ( p_case.m_offCentre[0] >= 0.0f )
		{
			Rgb l_off = l_engine.Pixel( 0, 35, 35 );
			EXPECT_TRUE( Near( l_off, p_case.m_offCentre[0], p_case.m_offCentre[1], p_case.m_offCentre[2] ) ) << Describe( l_off );
		}

		Rgb l_corner = l_engine.Pixel( 0, 1, 1 );
		EXPECT_TRUE( Near( l_corner, 0.5f, 0.5f, 0.5f, 1 ) ) << Describe( l_corner );
	}
}

TEST( CoreLighting, LitCubesWithTheDefaultProgramHaveTheHandComputedColours )
{
	for ( LightCase const & l_case : LightCases )
	{
		CheckLitCube( l_case, false );
	}

	CheckLitCube( SlantedCase, false );
}

TEST( CoreLighting, LitCubesWithAGlslProgramHaveTheHandComputedColours )
{
	for ( LightCase const & l_case : LightCases )
	{
		CheckLitCube( l_case, true );
	}

	CheckLitCube( SlantedCase, true );
}

TEST( CoreLighting, EveryProgramOfAFrameGetsTheLightsAndTheirChanges )
{
	// Two cubes in one frame, the left one through the default program, the right one through a GLSL
	// program; one directional light along +z, whose colour changes while frames are drawn.
	BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl3 );
	ASSERT_TRUE( l_engine.IsLoaded() );
	std::string const l_strVertex = l_engine.GetFolder().Write( "lit.vert", LitVertex );
	std::string const l_strFragment = l_engine.GetFolder().Write( "lit.frag", LitFragment );
	std::string const l_strColours = "\t\tambient 0.5 0.5 0.5 1\n\t\tdiffuse 0.8 0.6 0.4 1\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n";
	ASSERT_TRUE( l_engine.Parse( "ambient_light 0.2 0.2 0.2 1\n"
		"material Plain\n{\n\tpass\n\t{\n" + l_strColours + "\t}\n}\n"
		"material Shaded\n{\n\tpass\n\t{\n" + l_strColours + LitProgramLines( l_strVertex, l_strFragment ) + "\t}\n}\n"
		"scene_node LeftNode\n{\n\tposition -1.5 0 0\n}\n"
		"object Left\n{\n\tparent LeftNode\n\tmesh LeftMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial Plain\n\t}\n}\n"
		"scene_node RightNode\n{\n\tposition 1.5 0 0\n}\n"
		"object Right\n{\n\tparent RightNode\n\tmesh RightMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial Shaded\n\t}\n}\n"
		"scene_node LightNode\n{\n}\n"
		"light Sun\n{\n\tparent LightNode\n\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n\tspecular 0 0 0\n}\n" ) );
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
	// Left cube's face centre at x = 20, right one's at x = 44 (the eye is 10 units away).
	Rgb l_left = l_engine.Pixel( 0, 20, 32 );
	Rgb l_right = l_engine.Pixel( 0, 44, 32 );
	EXPECT_TRUE( Near( l_left, 0.9f, 0.7f, 0.5f ) ) << Describe( l_left );
	EXPECT_TRUE( Near( l_right, 0.9f, 0.7f, 0.5f ) ) << Describe( l_right );
	{
		Trivet3D::Scene::LightPtrStrMap const l_mapLights = l_engine.GetScene()->GetLights();
		ASSERT_EQ( 1u, l_mapLights.size() );
		Trivet::MultiThreading::ScopedLock l_lock( Trivet3D::Root::sm_mutex );
		l_mapLights.begin()->second->SetDiffuse( 0.5f, 0.0f, 1.0f );
	}
	ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
	l_left = l_engine.Pixel( 0, 20, 32 );
	l_right = l_engine.Pixel( 0, 44, 32 );
	EXPECT_TRUE( Near( l_left, 0.1f + 0.4f, 0.1f, 0.1f + 0.4f ) ) << Describe( l_left );
	EXPECT_TRUE( Near( l_right, 0.1f + 0.4f, 0.1f, 0.1f + 0.4f ) ) << Describe( l_right );
}

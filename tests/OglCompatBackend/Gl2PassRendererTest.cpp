#include "support/BackendEngine.h"
#include "support/LitCubeCases.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

using TrivetTest::BackendEngine;
using TrivetTest::Describe;
using TrivetTest::Near;
using TrivetTest::Rgb;

namespace
{
	struct PassCase
	{
		char const * m_szName;
		bool m_bProgram;
		//! Pass lines besides the colours.
		char const * m_szLines;
		//! The centre of the face the camera sees.
		float m_centre[3];
	};

	// Diffuse (0.8, 0.6, 0.4) with alpha 0.5, a directional light along +z, no ambient: the near face is
	// the diffuse colour, the far face (seen from inside) black. Culling keeps the near face (engine meshes
	// wind clockwise); blending puts the near face half over the 0.5 grey background.
	PassCase const PassCases[] =
	{
		{ "single-faced, fixed function", false, "", { 0.8f, 0.6f, 0.4f } },
		{ "double-faced, fixed function", false, "\t\tdouble_face true\n", { 0.8f, 0.6f, 0.4f } },
		{ "blended, fixed function", false, "\t\tblend_func src_alpha one_minus_src_alpha\n", { 0.65f, 0.55f, 0.45f } },
		{ "single-faced, GLSL", true, "", { 0.8f, 0.6f, 0.4f } },
		{ "double-faced, GLSL", true, "\t\tdouble_face true\n", { 0.8f, 0.6f, 0.4f } },
		{ "blended, GLSL", true, "\t\tblend_func src_alpha one_minus_src_alpha\n", { 0.65f, 0.55f, 0.45f } },
	};
}

// Culling and blending on both paths, and what a pass leaves for the next: no culling, no blending, depth test.
TEST( Gl2PassRenderer, CullingAndBlendingOnBothPaths )
{
	for ( PassCase const & l_case : PassCases )
	{
		SCOPED_TRACE( l_case.m_szName );
		BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
		ASSERT_TRUE( l_engine.IsLoaded() );
		std::string l_strLines = l_case.m_szLines;

		if ( l_case.m_bProgram )
		{
			std::string l_strFragment = TrivetTest::LitFragment;
			std::string const l_strOpaque = "out_FragColor = vec4( l_colour, 1.0 );";
			l_strFragment.replace( l_strFragment.find( l_strOpaque ), l_strOpaque.size(), "out_FragColor = vec4( l_colour, in_MatDiffuse.a );" );
			l_strLines += TrivetTest::LitProgramLines( l_engine.GetFolder().Write( "lit.vert", TrivetTest::LitVertex ), l_engine.GetFolder().Write( "lit.frag", l_strFragment ) );
		}

		l_engine.AddWindow();
		ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
		ASSERT_TRUE( l_engine.Parse( "ambient_light 0 0 0 1\nmaterial CubeMat\n{\n\tpass\n\t{\n\t\tambient 0 0 0 1\n\t\tdiffuse 0.8 0.6 0.4 0.5\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n" + l_strLines + "\t}\n}\n"
			"scene_node CubeNode\n{\n}\nobject Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n"
			"scene_node LightNode\n{\n}\nlight Lamp\n{\n\tparent LightNode\n\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n}\n" ) );
		ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
		GLboolean l_bCull = GL_TRUE;
		GLboolean l_bBlend = GL_TRUE;
		GLboolean l_bDepth = GL_FALSE;
		ASSERT_TRUE( l_engine.CallInFrame( [&]()
		{
			l_bCull = glIsEnabled( GL_CULL_FACE );
			l_bBlend = glIsEnabled( GL_BLEND );
			l_bDepth = glIsEnabled( GL_DEPTH_TEST );
		} ) );
		EXPECT_FALSE( l_bCull );
		EXPECT_FALSE( l_bBlend );
		EXPECT_TRUE( l_bDepth );
		Rgb l_centre = l_engine.Pixel( 0, 32, 32 );
		EXPECT_TRUE( Near( l_centre, l_case.m_centre[0], l_case.m_centre[1], l_case.m_centre[2] ) ) << Describe( l_centre );
	}
}

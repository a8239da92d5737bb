#include "CoreEngine.h"

#include "Trivet3D/scene/Light.h"

#include "trivetutils/ScopedLock.h"

#include <gtest/gtest.h>

using TrivetTest::CoreEngine;
using TrivetTest::Near;
using TrivetTest::Rgb;

namespace
{
	//! Lights in world space, as the scene gives them (the cube's node is not moved, so its vertices are
	//! world positions): emissive, ambient light x ambient, and per light diffuse x N.L, attenuated and
	//! cut off as fixed-function OpenGL does.
	char const * const LitVertex = R"(#version 330 core
uniform mat4 ProjectionModelViewMatrix;
in vec3 vertex;
in vec3 normal;
out vec3 ex_Position;
out vec3 ex_Normal;

void main()
{
	ex_Position = vertex;
	ex_Normal = normal;
	gl_Position = ProjectionModelViewMatrix * vec4( vertex, 1.0 );
}
)";

	char const * const LitFragment = R"(#version 330 core
uniform vec4 in_AmbientLight;
uniform vec4 in_LightsDiffuse[8];
uniform vec4 in_LightsPosition[8];
uniform vec3 in_LightsAttenuation[8];
uniform mat4 in_LightsOrientation[8];
uniform float in_LightsExponent[8];
uniform float in_LightsCutOff[8];
uniform vec4 in_MatAmbient;
uniform vec4 in_MatDiffuse;
uniform vec4 in_MatEmissive;
in vec3 ex_Position;
in vec3 ex_Normal;
out vec4 out_FragColor;

void main()
{
	vec3 l_normal = normalize( ex_Normal );
	vec3 l_colour = in_MatEmissive.rgb + in_AmbientLight.rgb * in_MatAmbient.rgb;

	for ( int i = 0; i < 8; ++i )
	{
		if ( in_LightsDiffuse[i].rgb == vec3( 0.0 ) )
		{
			continue;
		}

		vec4 l_position = in_LightsPosition[i];
		vec3 l_toLight = normalize( l_position.xyz );
		float l_factor = 1.0;

		if ( l_position.w != 0.0 )
		{
			vec3 l_offset = l_position.xyz - ex_Position;
			float l_distance = length( l_offset );
			l_toLight = l_offset / l_distance;
			vec3 l_att = in_LightsAttenuation[i];
			l_factor = 1.0 / ( l_att.x + l_att.y * l_distance + l_att.z * l_distance * l_distance );

			if ( in_LightsCutOff[i] < 180.0 )
			{
				float l_cos = dot( -l_toLight, normalize( in_LightsOrientation[i][0].xyz ) );
				l_factor *= l_cos < cos( radians( in_LightsCutOff[i] ) ) ? 0.0 : pow( l_cos, in_LightsExponent[i] );
			}
		}

		l_colour += l_factor * max( dot( l_normal, l_toLight ), 0.0 ) * in_LightsDiffuse[i].rgb * in_MatDiffuse.rgb;
	}

	out_FragColor = vec4( l_colour, 1.0 );
}
)";

	struct LightCase
	{
		char const * m_szName;
		//! The light's lines (its node is "LightNode").
		char const * m_szLight;
		//! The node's orientation line, if any.
		char const * m_szNodeOrientation;
		//! Expected at the centre of the face the camera sees, and at a point of the face off the centre.
		float m_centre[3];
		float m_offCentre[3];
	};

	// Material: ambient 0.5, diffuse (0.8, 0.6, 0.4), no emission, no specular; ambient light 0.2: every
	// pixel of the cube gets 0.1 from the ambient light. The camera sees the cube's +z face head on.
	LightCase const LightCases[] =
	{
		// Directional along +z: N.L = 1 everywhere on the face.
		{ "directional", "\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n", "", { 0.9f, 0.7f, 0.5f }, { 0.9f, 0.7f, 0.5f } },
		{ "slanted directional", "\ttype directional\n\tposition 0.3 0.2 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n", "", { 0.1f + 0.8f * 0.9407f, 0.1f + 0.6f * 0.9407f, 0.1f + 0.4f * 0.9407f }, { -1.0f, -1.0f, -1.0f } },
		// Point light 2.5 in front of the face's centre, attenuation 1 + 0.4 d: one half at the centre.
		{ "point", "\ttype point_light\n\tposition 0 0 3\n\tambient 0 0 0\n\tdiffuse 1 1 1\n\tattenuation 1 0.4 0\n", "", { 0.5f, 0.4f, 0.3f }, { -1.0f, -1.0f, -1.0f } },
		// Spot light aimed at the face (the node turns its x axis to -z), 5 degrees wide: the centre is lit
		// as by a directional light, a point 0.3 off the axis is outside the cone.
		{ "spot", "\ttype spot_light\n\tposition 0 0 3\n\tambient 0 0 0\n\tdiffuse 1 1 1\n\tattenuation 1 0 0\n\tcut_off 5\n\texponent 2\n", "\torientation 0 -0.7071068 0 0.7071068\n", { 0.9f, 0.7f, 0.5f }, { 0.1f, 0.1f, 0.1f } },
	};

	std::string Script( LightCase const & p_case, std::string const & p_strProgram )
	{
		return std::string( "ambient_light 0.2 0.2 0.2 1\n" )
			+ "material CubeMat\n{\n\tpass\n\t{\n\t\tambient 0.5 0.5 0.5 1\n\t\tdiffuse 0.8 0.6 0.4 1\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n" + p_strProgram + "\t}\n}\n"
			+ "scene_node CubeNode\n{\n}\n"
			+ "object Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n"
			+ "scene_node LightNode\n{\n" + p_case.m_szNodeOrientation + "}\n"
			+ "light Lamp\n{\n\tparent LightNode\n" + p_case.m_szLight + "}\n";
	}

	std::string Describe( Rgb const & p_pixel )
	{
		return "(" + std::to_string( p_pixel.r ) + ", " + std::to_string( p_pixel.g ) + ", " + std::to_string( p_pixel.b ) + ")";
	}

	void CheckLitCube( LightCase const & p_case, bool p_bWithProgram )
	{
		SCOPED_TRACE( std::string( p_case.m_szName ) + ( p_bWithProgram ? " with a GLSL program" : " with the default program" ) );
		CoreEngine l_engine;
		ASSERT_TRUE( l_engine.IsLoaded() );
		std::string l_strProgram;

		if ( p_bWithProgram )
		{
			std::string l_strVertex = l_engine.GetFolder().Write( "lit.vert", LitVertex );
			std::string l_strFragment = l_engine.GetFolder().Write( "lit.frag", LitFragment );
			l_strProgram = "\t\tgl_shader_program\n\t\t{\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile " + l_strVertex + "\n\t\t\t}\n"
				"\t\t\tpixel_program\n\t\t\t{\n\t\t\t\tfile " + l_strFragment + "\n\t\t\t}\n\t\t}\n";
		}

		ASSERT_TRUE( l_engine.Parse( Script( p_case, l_strProgram ) ) );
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
}

TEST( CoreLighting, LitCubesWithAGlslProgramHaveTheHandComputedColours )
{
	for ( LightCase const & l_case : LightCases )
	{
		CheckLitCube( l_case, true );
	}
}

TEST( CoreLighting, EveryProgramOfAFrameGetsTheLightsAndTheirChanges )
{
	// Two cubes in one frame, the left one through the default program, the right one through a GLSL
	// program; one directional light along +z, whose colour changes while frames are drawn.
	CoreEngine l_engine;
	ASSERT_TRUE( l_engine.IsLoaded() );
	std::string const l_strVertex = l_engine.GetFolder().Write( "lit.vert", LitVertex );
	std::string const l_strFragment = l_engine.GetFolder().Write( "lit.frag", LitFragment );
	std::string const l_strColours = "\t\tambient 0.5 0.5 0.5 1\n\t\tdiffuse 0.8 0.6 0.4 1\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n";
	ASSERT_TRUE( l_engine.Parse( "ambient_light 0.2 0.2 0.2 1\n"
		"material Plain\n{\n\tpass\n\t{\n" + l_strColours + "\t}\n}\n"
		"material Shaded\n{\n\tpass\n\t{\n" + l_strColours + "\t\tgl_shader_program\n\t\t{\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile " + l_strVertex + "\n\t\t\t}\n"
		"\t\t\tpixel_program\n\t\t\t{\n\t\t\t\tfile " + l_strFragment + "\n\t\t\t}\n\t\t}\n\t}\n}\n"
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

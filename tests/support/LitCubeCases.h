#pragma once

#include <string>

namespace TrivetTest
{
	// A unit cube lit by one light, with hand-computed colours, for the pixel tests of every back-end; the
	// GLSL program lights per pixel from the built-in light and material uniforms.
	//! Lights in world space, as the scene gives them (the cube's node is not moved, so its vertices are
	//! world positions): emissive, ambient light x ambient, and per light diffuse x N.L, attenuated and
	//! cut off as fixed-function OpenGL does.
	inline char const * const LitVertex = R"(#version 330 core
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

	inline char const * const LitFragment = R"(#version 330 core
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
	inline LightCase const LightCases[] =
	{
		// Directional along +z: N.L = 1 everywhere on the face.
		{ "directional", "\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n", "", { 0.9f, 0.7f, 0.5f }, { 0.9f, 0.7f, 0.5f } },
		// Point light 2.5 in front of the face's centre, attenuation 1 + 0.4 d: one half at the centre.
		{ "point", "\ttype point_light\n\tposition 0 0 3\n\tambient 0 0 0\n\tdiffuse 1 1 1\n\tattenuation 1 0.4 0\n", "", { 0.5f, 0.4f, 0.3f }, { -1.0f, -1.0f, -1.0f } },
		// Spot light aimed at the face (the node turns its x axis to -z), 5 degrees wide: the centre is lit
		// as by a directional light, a point 0.3 off the axis is outside the cone.
		{ "spot", "\ttype spot_light\n\tposition 0 0 3\n\tambient 0 0 0\n\tdiffuse 1 1 1\n\tattenuation 1 0 0\n\tcut_off 5\n\texponent 2\n", "\torientation 0 -0.7071068 0 0.7071068\n", { 0.9f, 0.7f, 0.5f }, { 0.1f, 0.1f, 0.1f } },
	};

	inline std::string LitCubeScript( LightCase const & p_case, std::string const & p_strProgram )
	{
		return std::string( "ambient_light 0.2 0.2 0.2 1\n" )
			+ "material CubeMat\n{\n\tpass\n\t{\n\t\tambient 0.5 0.5 0.5 1\n\t\tdiffuse 0.8 0.6 0.4 1\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n" + p_strProgram + "\t}\n}\n"
			+ "scene_node CubeNode\n{\n}\n"
			+ "object Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n"
			+ "scene_node LightNode\n{\n" + p_case.m_szNodeOrientation + "}\n"
			+ "light Lamp\n{\n\tparent LightNode\n" + p_case.m_szLight + "}\n";
	}

	//! The pass lines that give the cube's material the lit GLSL program of the two files.
	inline std::string LitProgramLines( std::string const & p_strVertexFile, std::string const & p_strFragmentFile )
	{
		return "\t\tgl_shader_program\n\t\t{\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile " + p_strVertexFile + "\n\t\t\t}\n"
			"\t\t\tpixel_program\n\t\t\t{\n\t\t\t\tfile " + p_strFragmentFile + "\n\t\t\t}\n\t\t}\n";
	}

	//! A turned lit cube on the left and a lit quad on the right facing the camera, textured with the image
	//! (TwoByTwoBmp), under a directional light and an ambient light.
	inline std::string LitTexturedScene( std::string const & p_strImage )
	{
		return "material CubeMat\n{\n\tpass\n\t{\n\t\tambient 0.5 0.5 0.5 1\n\t\tdiffuse 0.8 0.6 0.4 1\n\t\tspecular 0 0 0 1\n\t}\n}\n"
			"material QuadMat\n{\n\tpass\n\t{\n\t\tambient 0 0 0 1\n\t\tdiffuse 1 1 1 1\n\t\tspecular 0 0 0 1\n\t\tdouble_face true\n"
			"\t\ttexture_unit\n\t\t{\n\t\t\timage " + p_strImage + "\n\t\t}\n\t}\n}\n"
			"scene_node CubeNode\n{\n\tposition -1 0 0\n\torientation 0.2 0.3 0 0.9327379\n}\n"
			"object Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n"
			"scene_node QuadNode\n{\n\tposition 1 0 0\n}\n"
			"object Quad\n{\n\tparent QuadNode\n\tmesh QuadMesh\n\t{\n\t\ttype custom\n\t\tsubmesh\n\t\t{\n\t\t\tmaterial QuadMat\n"
			"\t\t\tvertex -0.8 -0.8 0\n\t\t\tvertex 0.8 -0.8 0\n\t\t\tvertex 0.8 0.8 0\n\t\t\tvertex -0.8 0.8 0\n"
			"\t\t\tsmoothing_group\n\t\t\t{\n\t\t\t\tface 0 1 2 3\n\t\t\t\tuv 0 0 1 0 1 1 0 1\n\t\t\t\tnormals 0 0 1 0 0 1 0 0 1 0 0 1\n\t\t\t}\n\t\t}\n\t}\n}\n"
			"scene_node LightNode\n{\n}\n"
			"light Lamp\n{\n\tparent LightNode\n\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n}\n"
			"ambient_light 0.2 0.2 0.2 1\n";
	}
}

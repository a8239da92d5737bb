/*
 * GLSL 3.30 sources for two programs, each a vertex and fragment pair linked by ex_ variables
 * whose names and types must agree on both sides. Uniforms and attributes are found by name from
 * the C++ side, so a rename here has to be made there too. The default pair does its lighting per
 * fragment, while the overlay pair does none.
 */
#include "OglCoreBackend/Gl3BuiltinShaders.h"

namespace Trivet3D
{
	namespace Gl3BuiltinShaders
	{
		// Position and normal leave this stage in eye space, so the light positions and axes must
		// be given in eye space as well. An attribute may be called "texture" here because this
		// stage samples nothing; in the fragment stage that name has to remain the sampling
		// function.
		char const * const DefaultVertex = R"(#version 330 core
uniform mat4 ProjectionMatrix;
uniform mat4 ModelViewMatrix;
uniform mat3 NormalMatrix;
in vec3 vertex;
in vec3 normal;
in vec2 texture;
out vec3 ex_Position;
out vec3 ex_Normal;
out vec2 ex_TexCoord;

void main()
{
	vec4 l_eye = ModelViewMatrix * vec4( vertex, 1.0 );
	ex_Position = l_eye.xyz;
	ex_Normal = NormalMatrix * normal;
	ex_TexCoord = texture;
	gl_Position = ProjectionMatrix * l_eye;
}
)";

		// A light with w = 0 is directional and is not attenuated. Otherwise attenuation (1, 0,
		// 0.25) at distance 2 gives a divisor of 2 and a factor of 0.5. A cut-off of 180 skips the
		// cone test; below that, a zero axis gives cosine -1 and the light goes dark. The
		// highlight assumes a viewer along +z, and shininess 0 bypasses pow, which is undefined
		// for 0 to the power 0. Lighting is clamped before the texture multiplies it.
		char const * const DefaultFragment = R"(#version 330 core
uniform vec4 in_AmbientLight;
uniform vec4 in_LightsAmbient[8];
uniform vec4 in_LightsDiffuse[8];
uniform vec4 in_LightsSpecular[8];
uniform vec4 in_LightsPosition[8];
uniform mat4 in_LightsOrientation[8];
uniform vec3 in_LightsAttenuation[8];
uniform float in_LightsExponent[8];
uniform float in_LightsCutOff[8];
uniform vec4 in_MatAmbient;
uniform vec4 in_MatDiffuse;
uniform vec4 in_MatEmissive;
uniform vec4 in_MatSpecular;
uniform float in_MatShininess;
uniform int in_Textured;
uniform sampler2D in_Texture0;
in vec3 ex_Position;
in vec3 ex_Normal;
in vec2 ex_TexCoord;
out vec4 out_FragColor;

void main()
{
	vec3 l_normal = length( ex_Normal ) > 0.0 ? normalize( ex_Normal ) : vec3( 0.0, 0.0, 1.0 );
	vec3 l_colour = in_MatEmissive.rgb + in_AmbientLight.rgb * in_MatAmbient.rgb;

	for ( int i = 0; i < 8; ++i )
	{
		vec4 l_position = in_LightsPosition[i];
		vec3 l_toLight;
		float l_factor = 1.0;

		if ( l_position.w != 0.0 )
		{
			vec3 l_offset = l_position.xyz / l_position.w - ex_Position;
			float l_distance = length( l_offset );
			l_toLight = l_distance > 0.0 ? l_offset / l_distance : vec3( 0.0, 0.0, 1.0 );
			vec3 l_att = in_LightsAttenuation[i];
			float l_divisor = l_att.x + l_att.y * l_distance + l_att.z * l_distance * l_distance;
			l_factor = l_divisor > 0.0 ? 1.0 / l_divisor : 1.0;

			if ( in_LightsCutOff[i] < 180.0 )
			{
				vec3 l_axis = in_LightsOrientation[i][0].xyz;
				float l_cos = length( l_axis ) > 0.0 ? dot( -l_toLight, normalize( l_axis ) ) : -1.0;
				l_factor *= l_cos < cos( radians( in_LightsCutOff[i] ) ) ? 0.0 : pow( max( l_cos, 0.0 ), in_LightsExponent[i] );
			}
		}
		else
		{
			l_toLight = length( l_position.xyz ) > 0.0 ? normalize( l_position.xyz ) : vec3( 0.0, 0.0, 1.0 );
		}

		float l_diffuse = max( dot( l_normal, l_toLight ), 0.0 );
		vec3 l_term = in_LightsAmbient[i].rgb * in_MatAmbient.rgb + l_diffuse * in_LightsDiffuse[i].rgb * in_MatDiffuse.rgb;

		if ( l_diffuse > 0.0 )
		{
			float l_highlight = max( dot( l_normal, normalize( l_toLight + vec3( 0.0, 0.0, 1.0 ) ) ), 0.0 );
			float l_specular = in_MatShininess > 0.0 ? pow( l_highlight, in_MatShininess ) : 1.0;
			l_term += l_specular * in_LightsSpecular[i].rgb * in_MatSpecular.rgb;
		}

		l_colour += l_factor * l_term;
	}

	vec4 l_result = vec4( clamp( l_colour, 0.0, 1.0 ), clamp( in_MatDiffuse.a, 0.0, 1.0 ) );

	if ( in_Textured != 0 )
	{
		l_result *= texture( in_Texture0, ex_TexCoord );
	}

	out_FragColor = l_result;
}
)";
	
		// Positions are 2D, placed at z = 0. A panel supplies no "colour" array, so ex_Colour
		// means something only while in_VertexColour is set.
		char const * const OverlayVertex = R"(#version 330 core
uniform mat4 ProjectionMatrix;
uniform mat4 ModelViewMatrix;
in vec2 vertex;
in vec4 colour;
in vec2 texture;
out vec4 ex_Colour;
out vec2 ex_TexCoord;

void main()
{
	ex_Colour = colour;
	ex_TexCoord = texture;
	gl_Position = ProjectionMatrix * ModelViewMatrix * vec4( vertex, 0.0, 1.0 );
}
)";

		// The texture multiplies alpha as well as colour, so a transparent texel stays transparent
		// whatever the base colour.
		char const * const OverlayFragment = R"(#version 330 core
uniform vec4 in_MatAmbient;
uniform int in_Textured;
uniform int in_VertexColour;
uniform sampler2D in_Texture0;
in vec4 ex_Colour;
in vec2 ex_TexCoord;
out vec4 out_FragColor;

void main()
{
	vec4 l_colour = in_VertexColour != 0 ? ex_Colour : in_MatAmbient;

	if ( in_Textured != 0 )
	{
		l_colour *= texture( in_Texture0, ex_TexCoord );
	}

	out_FragColor = l_colour;
}
)";
	}
}

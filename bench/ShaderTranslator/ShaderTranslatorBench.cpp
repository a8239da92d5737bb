/*
 * Times the way of a Cg vertex and fragment pair to a linked OpenGL program in three benchmarks:
 * translation with compile and link, compile and link alone, and translation alone. Translate
 * turns one stage into GLSL text, and LinkGlsl gives both texts to the driver and reports whether
 * they linked. The two benchmarks that link share one hidden state, the window and context behind
 * Gl(), created on first use and checked before their loops. The translation benchmark needs no
 * context, so it also runs where no window can be opened.
 */
#include "ShaderTranslator/ShaderTranslator.h"

#include "support/GlWindow.h"

#include <GL/glew.h>

#include <benchmark/benchmark.h>

#include <string>

// A Cg vertex and fragment pair of about a hundred lines: lights in arrays, a struct, matrices, a texture.
namespace
{
	// The semantics COLOR0 and TEXCOORD0 to TEXCOORD3 of the output struct are the inputs of main
	// in FragmentSource, so the two sources have to change together.
	char const * const VertexSource = R"(
struct VertexOutput
{
	float4 position : POSITION;
	float4 colour : COLOR0;
	float2 texcoord : TEXCOORD0;
	float3 normal : TEXCOORD1;
	float3 view : TEXCOORD2;
	float fog : TEXCOORD3;
};

float3 lightDirection( float4 lightPosition, float3 position )
{
	return normalize( lightPosition.xyz - position * lightPosition.w );
}

float attenuation( float3 factors, float distance )
{
	return 1.0 / max( factors.x + factors.y * distance + factors.z * distance * distance, 0.0001 );
}

VertexOutput main( float4 position : POSITION, float3 normal : NORMAL, float2 texcoord : TEXCOORD0,
	uniform float4x4 ModelViewMatrix,
	uniform float4x4 ProjectionMatrix,
	uniform float3x3 NormalMatrix,
	uniform float4 in_LightsPosition[8],
	uniform float4 in_LightsDiffuse[8],
	uniform float3 in_LightsAttenuation[8],
	uniform float4 in_AmbientLight,
	uniform float4 in_MatDiffuse,
	uniform float fogDensity )
{
	VertexOutput output;
	float4 eye = mul( position, ModelViewMatrix );
	output.position = mul( eye, ProjectionMatrix );
	output.normal = normalize( mul( normal, NormalMatrix ) );
	output.view = -eye.xyz;
	output.texcoord = texcoord;
	float4 colour = in_AmbientLight * in_MatDiffuse;

	for ( int i = 0; i < 8; ++i )
	{
		float3 direction = lightDirection( in_LightsPosition[i], eye.xyz );
		float distance = length( in_LightsPosition[i].xyz - eye.xyz );
		float lambert = max( dot( output.normal, direction ), 0.0 );
		colour += in_LightsDiffuse[i] * in_MatDiffuse * lambert * attenuation( in_LightsAttenuation[i], distance );
	}

	output.colour = saturate( colour );
	output.fog = exp( -fogDensity * length( eye.xyz ) );
	return output;
}
)";

	// Uses half and fixed types, lerp, saturate and tex2D, none of which core GLSL offers, so the
	// text cannot reach the driver without translation.
	char const * const FragmentSource = R"(
struct Material
{
	fixed4 specular;
	half shininess;
};

uniform Material material;
uniform float4 fogColour;
uniform float exposure;
uniform float4 in_LightsPosition[8];
uniform float4 in_LightsSpecular[8];

half specularTerm( float3 normal, float3 light, float3 view, half shininess )
{
	float3 halfway = normalize( light + view );
	return pow( max( dot( normal, halfway ), 0.0 ), shininess );
}

float3 toneMap( float3 colour, float exposure )
{
	float3 mapped = float3( 1, 1, 1 ) - exp( -colour * exposure );
	return pow( mapped, float3( 1.0 / 2.2, 1.0 / 2.2, 1.0 / 2.2 ) );
}

float luminance( float3 colour )
{
	return dot( colour, float3( 0.2126, 0.7152, 0.0722 ) );
}

float4 main( float4 colour : COLOR0, float2 texcoord : TEXCOORD0, float3 normal : TEXCOORD1,
	float3 view : TEXCOORD2, float fog : TEXCOORD3, uniform sampler2D diffuseMap : TEXUNIT0 ) : COLOR
{
	float3 n = normalize( normal );
	float3 v = normalize( view );
	float4 texel = tex2D( diffuseMap, texcoord );
	float4 specular = float4( 0, 0, 0, 0 );

	for ( int i = 0; i < 8; ++i )
	{
		float3 l = normalize( in_LightsPosition[i].xyz + view * in_LightsPosition[i].w );
		specular += in_LightsSpecular[i] * material.specular * specularTerm( n, l, v, material.shininess );
	}

	float4 lit = colour * texel + specular;
	lit.rgb = toneMap( lit.rgb, exposure ) * ( 1.0 + 0.1 * luminance( lit.rgb ) );
	return lerp( fogColour, lit, saturate( fog ) );
}
)";

	// The compile status is not read here: a stage that failed to compile makes the link fail, and
	// LinkGlsl reports that.
	GLuint Compile( GLenum p_eStage, std::string const & p_strGlsl )
	{
		GLuint l_shader = glCreateShader( p_eStage );
		char const * l_szText = p_strGlsl.c_str();
		glShaderSource( l_shader, 1, &l_szText, nullptr );
		glCompileShader( l_shader );
		return l_shader;
	}

	//! Both stages compiled and linked into one program, which is then deleted; false when it failed.
	bool LinkGlsl( std::string const & p_strVertex, std::string const & p_strFragment )
	{
		GLuint l_vs = Compile( GL_VERTEX_SHADER, p_strVertex );
		GLuint l_fs = Compile( GL_FRAGMENT_SHADER, p_strFragment );
		GLuint l_program = glCreateProgram();
		glAttachShader( l_program, l_vs );
		glAttachShader( l_program, l_fs );
		glLinkProgram( l_program );
		// Starting from 0 means that a query which writes nothing counts as a failed link.
		GLint l_iStatus = 0;
		// Asking for the link status makes the driver finish any work it has put off, so the
		// compile and link fall inside the measured time. It must be read before the program is
		// deleted.
		glGetProgramiv( l_program, GL_LINK_STATUS, &l_iStatus );
		// A shader that is still attached is only marked for deletion here and goes away with the
		// program below, so repeated iterations do not pile up objects.
		glDeleteShader( l_vs );
		glDeleteShader( l_fs );
		glDeleteProgram( l_program );
		return l_iStatus != 0;
	}

	// p_strGlsl is overwritten whether or not the translation succeeds, so callers have to go by
	// the returned value. The error text stays local.
	bool Translate( Trivet::Shader::eSTAGE p_eStage, char const * p_szSource, std::string & p_strGlsl )
	{
		Trivet::Shader::TranslatorOptions l_options;
		l_options.m_eStage = p_eStage;
		// Both stages end up in one program in LinkGlsl, so neither has to work as a separable
		// program.
		l_options.m_bSeparable = false;
		Trivet::Shader::TranslatedShader l_result;
		std::string l_strError;
		bool l_bOk = Trivet::Shader::ShaderTranslator::Translate( p_szSource, l_options, l_result, l_strError );
		p_strGlsl = l_result.m_strGlsl;
		return l_bOk;
	}

	// The window is a member with an initialiser, so it exists before the constructor body calls
	// glewInit.
	struct GlState
	{
		TrivetTest::GlWindow m_window{ 16, 16 };
		bool m_bOk = false;

		GlState()
		{
			// Read by glewInit, so it has to be set first. It makes GLEW fetch entry points even
			// when the extension string does not list them, as happens with core profiles.
			glewExperimental = GL_TRUE;
			m_bOk = m_window.IsOk() && glewInit() == GLEW_OK;
		}
	};

	GlState & Gl()
	{
		// Built on the first call and kept until the program ends, so the benchmarks that link
		// reuse one context.
		static GlState s_state;
		return s_state;
	}
}

// Cg source to a linked GL program: translation of both stages, then Mesa's compile and link.
static void BM_CgSourceToLinkedProgram( benchmark::State & p_state )
{
	// The first call opens the window, and doing it here keeps that cost out of the loop.
	if ( !Gl().m_bOk )
	{
		p_state.SkipWithError( "no OpenGL window" );
		return;
	}

	for ( auto _ : p_state )
	{
		// New strings in each iteration, so their allocation is part of the measured time.
		std::string l_strVertex;
		std::string l_strFragment;
		// The chain stops at the first failure, so LinkGlsl only sees text from two successful
		// translations.
		bool l_bOk = Translate( Trivet::Shader::eSTAGE::eVERTEX, VertexSource, l_strVertex )
			&& Translate( Trivet::Shader::eSTAGE::eFRAGMENT, FragmentSource, l_strFragment )
			&& LinkGlsl( l_strVertex, l_strFragment );

		if ( !l_bOk )
		{
			p_state.SkipWithError( "the pair does not translate or link" );
			// SkipWithError does not leave the function by itself, so the loop has to be left
			// explicitly.
			return;
		}
	}
}
BENCHMARK( BM_CgSourceToLinkedProgram )->Unit( benchmark::kMillisecond );

// The baseline: the GLSL the translator gave, compiled and linked directly.
static void BM_GlslToLinkedProgram( benchmark::State & p_state )
{
	std::string l_strVertex;
	std::string l_strFragment;

	// Translation happens once, before the loop, so only the driver's work on finished GLSL is
	// timed.
	if ( !Gl().m_bOk || !Translate( Trivet::Shader::eSTAGE::eVERTEX, VertexSource, l_strVertex ) || !Translate( Trivet::Shader::eSTAGE::eFRAGMENT, FragmentSource, l_strFragment ) )
	{
		p_state.SkipWithError( "no OpenGL window or no translation" );
		return;
	}

	for ( auto _ : p_state )
	{
		if ( !LinkGlsl( l_strVertex, l_strFragment ) )
		{
			p_state.SkipWithError( "the GLSL does not link" );
			return;
		}
	}
}
BENCHMARK( BM_GlslToLinkedProgram )->Unit( benchmark::kMillisecond );

// The translation alone, for where the time goes.
static void BM_TranslateOnly( benchmark::State & p_state )
{
	for ( auto _ : p_state )
	{
		std::string l_strVertex;
		std::string l_strFragment;
		Translate( Trivet::Shader::eSTAGE::eVERTEX, VertexSource, l_strVertex );
		Translate( Trivet::Shader::eSTAGE::eFRAGMENT, FragmentSource, l_strFragment );
		// Marks the result as used, so that the compiler cannot drop the work that produced it.
		benchmark::DoNotOptimize( l_strFragment.data() );
	}
}
BENCHMARK( BM_TranslateOnly )->Unit( benchmark::kMillisecond );

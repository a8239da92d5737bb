/*
 * Feeds small Cg and HLSL sources to the translator and checks the GLSL and the reflection that
 * come back, both on their own and against what Mesa reports. A table holds sources with their
 * expected uniforms and semantics; each entry is translated, compiled and linked at GLSL 450 and
 * then at 330. Another test draws one point with a translated vertex and fragment pair and reads
 * the pixel back, which settles the matrix layout. These GL tests share a fixture that owns the
 * window and loads the entry points first; the remaining tests look only at strings and
 * reflection, and need no context.
 */
#include "ShaderTranslator/ShaderTranslator.h"

#include "support/GlWindow.h"

#include <GL/glew.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Trivet::Shader;

namespace
{
	// Rows and columns are counted as the source declares them, and a vector is a single row:
	// float4 is 1 by 4, float3x4 is 3 by 4, a scalar 1 by 1.
	struct ExpectedUniform
	{
		char const * m_szName;
		eBASE_TYPE m_eType;
		unsigned m_uiRows;
		unsigned m_uiColumns;
		// 0 means not an array. GL reports a size of 1 for those, so the comparison with Mesa
		// raises 0 to 1 first.
		unsigned m_uiArraySize;
		//! The type Mesa reports for it once linked.
		GLenum m_eGlType;
		// Compared only when there is more than one row; for vectors, scalars and samplers the
		// value is a filler.
		bool m_bRowMajor;
		// The texture unit the source asks for, such as 2 for TEXUNIT2, or -1 for anything but a
		// sampler.
		int m_iUnit;
	};

	struct Case
	{
		char const * m_szName;
		eLANGUAGE m_eLanguage;
		eSTAGE m_eStage;
		char const * m_szSource;
		// Looked up by name, so the order is free, but the count must match exactly. An array of
		// structs takes one entry per member of each element: Light lights[2] with two members
		// gives four.
		std::vector< ExpectedUniform > m_arrayUniforms;
		//! Semantics of the stage's inputs and outputs, in the order the source gives them.
		std::vector< std::string > m_arrayInputs;
		// A semantic written without a number is listed with 0, so COLOR becomes COLOR0. The HLSL
		// vertex case expects no entry for its SV_Position output, whereas a POSITION output in
		// the Cg cases is listed as POSITION0.
		std::vector< std::string > m_arrayOutputs;
	};

	// To cover another construct, add an entry here; the test loop picks it up for both GLSL
	// versions. The sources keep their line breaks, so a compiler message points at a usable line.
	std::vector< Case > const & Cases()
	{
		// GL names a matrix type by columns and then rows: GL_FLOAT_MAT3x4 is three columns of
		// four. The source's float3x4 bones is expected as that type, so each source row becomes a
		// GLSL column. A square matrix cannot show this in its type; bones and odd can. An HLSL
		// bool is expected as an unsigned int.
		static std::vector< Case > const s_cases =
		{
			{
				"Cg vertex: uniform parameters, struct output, fixed, arrays, a 3x4 matrix", eLANGUAGE::eCG, eSTAGE::eVERTEX,
				"struct VOut { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };\n"
				"VOut main( float4 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0,\n"
				"  uniform float4x4 ModelViewProjectionMatrix, uniform float3x4 bones, uniform fixed4 tint, uniform float4 arr[3] )\n"
				"{\n"
				"  VOut o;\n"
				"  o.pos = mul( ModelViewProjectionMatrix, position );\n"
				"  o.col = tint * arr[1] + float4( mul( bones, position ) + normal, 1.0 );\n"
				"  o.uv = uv;\n"
				"  return o;\n"
				"}\n",
				{
					{ "ModelViewProjectionMatrix", eBASE_TYPE::eFLOAT, 4, 4, 0, GL_FLOAT_MAT4, false, -1 },
					{ "bones", eBASE_TYPE::eFLOAT, 3, 4, 0, GL_FLOAT_MAT3x4, false, -1 },
					{ "tint", eBASE_TYPE::eFLOAT, 1, 4, 0, GL_FLOAT_VEC4, false, -1 },
					{ "arr", eBASE_TYPE::eFLOAT, 1, 4, 3, GL_FLOAT_VEC4, false, -1 },
				},
				{ "POSITION0", "NORMAL0", "TEXCOORD0" },
				{ "POSITION0", "COLOR0", "TEXCOORD0" },
			},
			{
				"Cg fragment: struct array, half matrix, sampler2D on a texture unit", eLANGUAGE::eCG, eSTAGE::eFRAGMENT,
				"struct Light { float3 colour; float power; };\n"
				"uniform Light lights[2];\n"
				"float4 main( float4 col : COLOR0, float2 uv : TEXCOORD0, uniform sampler2D tex : TEXUNIT2, uniform half3x3 m ) : COLOR\n"
				"{\n"
				"  return col * tex2D( tex, uv ) + float4( lights[1].colour * lights[0].power, 1 ) + float4( mul( m, col.xyz ), 0 );\n"
				"}\n",
				{
					{ "lights[0].colour", eBASE_TYPE::eFLOAT, 1, 3, 0, GL_FLOAT_VEC3, false, -1 },
					{ "lights[0].power", eBASE_TYPE::eFLOAT, 1, 1, 0, GL_FLOAT, false, -1 },
					{ "lights[1].colour", eBASE_TYPE::eFLOAT, 1, 3, 0, GL_FLOAT_VEC3, false, -1 },
					{ "lights[1].power", eBASE_TYPE::eFLOAT, 1, 1, 0, GL_FLOAT, false, -1 },
					{ "m", eBASE_TYPE::eFLOAT, 3, 3, 0, GL_FLOAT_MAT3, false, -1 },
					{ "tex", eBASE_TYPE::eSAMPLER, 1, 1, 0, GL_SAMPLER_2D, false, 2 },
				},
				{ "COLOR0", "TEXCOORD0" },
				{ "COLOR0" },
			},
			{
				"HLSL vertex: cbuffer, row_major, int and bool, texture with a sampler state", eLANGUAGE::eHLSL, eSTAGE::eVERTEX,
				"cbuffer Scene : register(b0) { row_major float4x4 world; float2x3 odd; int count; bool flag; };\n"
				"float4x4 viewProj;\n"
				"Texture2D diffuse : register(t1);\n"
				"SamplerState smp : register(s1);\n"
				"struct VIn { float3 p : POSITION; float2 uv : TEXCOORD0; };\n"
				"struct VOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; float4 c : COLOR1; };\n"
				"VOut main( VIn i )\n"
				"{\n"
				"  VOut o;\n"
				"  o.pos = mul( viewProj, mul( world, float4( i.p, 1 ) ) );\n"
				"  o.uv = i.uv;\n"
				"  o.c = float4( mul( odd, i.p ), count, 1 ) * flag + diffuse.SampleLevel( smp, i.uv, 0 );\n"
				"  return o;\n"
				"}\n",
				{
					{ "world", eBASE_TYPE::eFLOAT, 4, 4, 0, GL_FLOAT_MAT4, true, -1 },
					{ "odd", eBASE_TYPE::eFLOAT, 2, 3, 0, GL_FLOAT_MAT2x3, false, -1 },
					{ "count", eBASE_TYPE::eINT, 1, 1, 0, GL_INT, false, -1 },
					{ "flag", eBASE_TYPE::eUINT, 1, 1, 0, GL_UNSIGNED_INT, false, -1 },
					{ "viewProj", eBASE_TYPE::eFLOAT, 4, 4, 0, GL_FLOAT_MAT4, false, -1 },
					{ "diffuse", eBASE_TYPE::eSAMPLER, 1, 1, 0, GL_SAMPLER_2D, false, 1 },
				},
				{ "POSITION0", "TEXCOORD0" },
				{ "TEXCOORD0", "COLOR1" },
			},
			{
				"HLSL fragment: two render targets and depth", eLANGUAGE::eHLSL, eSTAGE::eFRAGMENT,
				"struct POut { float4 a : COLOR0; float4 b : COLOR1; float d : DEPTH; };\n"
				"float4 colours[4];\n"
				"POut main( float4 c : COLOR1, float4 w : VPOS )\n"
				"{\n"
				"  POut o;\n"
				"  o.a = c * colours[3];\n"
				"  o.b = w;\n"
				"  o.d = 0.5;\n"
				"  return o;\n"
				"}\n",
				{
					{ "colours", eBASE_TYPE::eFLOAT, 1, 4, 4, GL_FLOAT_VEC4, false, -1 },
				},
				{ "COLOR1", "VPOS0" },
				{ "COLOR0", "COLOR1", "DEPTH0" },
			},
			{
				"Cg vertex: double vectors", eLANGUAGE::eCG, eSTAGE::eVERTEX,
				"float4 main( float4 p : POSITION, uniform double4 offset ) : POSITION { return p + (float4)offset; }\n",
				{
					{ "offset", eBASE_TYPE::eDOUBLE, 1, 4, 0, GL_DOUBLE_VEC4, false, -1 },
				},
				{ "POSITION0" },
				{ "POSITION0" },
			},
			{
				"HLSL geometry: a triangle stream", eLANGUAGE::eHLSL, eSTAGE::eGEOMETRY,
				"struct GIn { float4 pos : POSITION; float2 uv : TEXCOORD0; };\n"
				"float scale;\n"
				"[maxvertexcount(3)]\n"
				"void main( triangle GIn i[3], inout TriangleStream< GIn > s )\n"
				"{\n"
				"  for ( int k = 0; k < 3; ++k ) { GIn o; o.pos = i[k].pos * scale; o.uv = i[k].uv; s.Append( o ); }\n"
				"}\n",
				{
					{ "scale", eBASE_TYPE::eFLOAT, 1, 1, 0, GL_FLOAT, false, -1 },
				},
				{ "POSITION0", "TEXCOORD0" },
				{ "POSITION0", "TEXCOORD0" },
			},
		};
		return s_cases;
	}

	// Any stage other than fragment and geometry is compiled as a vertex shader, so a new stage in
	// the table needs its own case here.
	GLenum GlStage( eSTAGE p_eStage )
	{
		switch ( p_eStage )
		{
		case eSTAGE::eFRAGMENT:
			return GL_FRAGMENT_SHADER;

		case eSTAGE::eGEOMETRY:
			return GL_GEOMETRY_SHADER;

		default:
			return GL_VERTEX_SHADER;
		}
	}

	//! Compiles GLSL in Mesa; the shader object, or 0 with the log in p_strLog.
	GLuint CompileGlsl( GLenum p_eStage, std::string const & p_strGlsl, std::string & p_strLog )
	{
		GLuint l_shader = glCreateShader( p_eStage );
		char const * l_szText = p_strGlsl.c_str();
		// The null length array tells GL that the text ends at its terminating zero. GL copies the
		// text during the call, so the pointer need not outlive it.
		glShaderSource( l_shader, 1, &l_szText, nullptr );
		glCompileShader( l_shader );
		// Starting from 0 makes a query that writes nothing count as a failed compilation.
		GLint l_iStatus = 0;
		glGetShaderiv( l_shader, GL_COMPILE_STATUS, &l_iStatus );

		if ( !l_iStatus )
		{
			// GL cuts a longer log to fit and still terminates it. The caller's string is written
			// only on failure, so after a success it keeps whatever it held.
			char l_szLog[4096] = {};
			glGetShaderInfoLog( l_shader, sizeof( l_szLog ), nullptr, l_szLog );
			p_strLog = l_szLog;
			glDeleteShader( l_shader );
			return 0;
		}

		return l_shader;
	}

	//! Links shaders into a program (separable or not); 0 with the log on failure.
	GLuint LinkGlsl( std::vector< GLuint > const & p_arrayShaders, bool p_bSeparable, std::string & p_strLog )
	{
		GLuint l_program = glCreateProgram();
		// The separable flag takes effect at the next link, so it has to be set before
		// glLinkProgram.
		glProgramParameteri( l_program, GL_PROGRAM_SEPARABLE, p_bSeparable ? GL_TRUE : GL_FALSE );

		for ( GLuint l_shader : p_arrayShaders )
		{
			glAttachShader( l_program, l_shader );
		}

		glLinkProgram( l_program );
		GLint l_iStatus = 0;
		glGetProgramiv( l_program, GL_LINK_STATUS, &l_iStatus );

		for ( GLuint l_shader : p_arrayShaders )
		{
			// Detached whether or not the link worked. A shader that is still attached is only
			// marked by glDeleteShader and lives as long as the program; once detached, the
			// caller's deletion frees it. The linked program no longer needs it.
			glDetachShader( l_program, l_shader );
		}

		if ( !l_iStatus )
		{
			char l_szLog[4096] = {};
			glGetProgramInfoLog( l_program, sizeof( l_szLog ), nullptr, l_szLog );
			p_strLog = l_szLog;
			glDeleteProgram( l_program );
			return 0;
		}

		return l_program;
	}

	// Keeps the order of the variables, so comparing the result with a table entry checks order
	// and count as well as the names.
	std::vector< std::string > Semantics( std::vector< StageVariable > const & p_array )
	{
		std::vector< std::string > l_result;

		for ( auto const & l_variable : p_array )
		{
			l_result.push_back( l_variable.m_strSemantic );
		}

		return l_result;
	}

	// Each test gets a new fixture, hence a window and a context of its own, and no GL state
	// passes from one test to the next.
	class ShaderTranslatorGl : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			TRIVET_REQUIRE_GL( m_window );
			// Must be set before glewInit, which otherwise may leave entry points unloaded when
			// the driver does not list their extensions. glewInit itself needs a current context.
			glewExperimental = GL_TRUE;
			ASSERT_EQ( GLenum( GLEW_OK ), glewInit() );
		}

		// The drawing test repeats this size in its viewport and in its pixel arithmetic; change
		// them together.
		TrivetTest::GlWindow m_window{ 32, 32 };
	};
}

TEST_F( ShaderTranslatorGl, TranslationsCompileAndLinkOnMesaWithTheSourcesReflection )
{
	for ( unsigned l_uiVersion : { 450u, 330u } )
	{
		for ( Case const & l_case : Cases() )
		{
			// Names the case and the version in every failure below, since the same assertions run
			// for all of them.
			SCOPED_TRACE( std::string( l_case.m_szName ) + ", GLSL " + std::to_string( l_uiVersion ) );
			TranslatorOptions l_options;
			l_options.m_eLanguage = l_case.m_eLanguage;
			l_options.m_eStage = l_case.m_eStage;
			l_options.m_uiGlslVersion = l_uiVersion;
			TranslatedShader l_result;
			std::string l_strError;
			ASSERT_TRUE( ShaderTranslator::Translate( l_case.m_szSource, l_options, l_result, l_strError ) ) << l_strError;
			// "#version " has 9 characters and the number 3, so the first 12 characters hold the
			// whole directive up to the number.
			EXPECT_EQ( "#version " + std::to_string( l_uiVersion ), l_result.m_strGlsl.substr( 0, 12 ) );
			EXPECT_EQ( l_case.m_arrayInputs, Semantics( l_result.m_arrayInputs ) );
			EXPECT_EQ( l_case.m_arrayOutputs, Semantics( l_result.m_arrayOutputs ) );

			std::string l_strLog;
			GLuint l_shader = CompileGlsl( GlStage( l_case.m_eStage ), l_result.m_strGlsl, l_strLog );
			ASSERT_NE( 0u, l_shader ) << l_strLog << "\n" << l_result.m_strGlsl;
			// Each stage is linked alone, which needs a separable program: a geometry shader
			// without a vertex shader would not link otherwise.
			GLuint l_program = LinkGlsl( { l_shader }, true, l_strLog );
			// Released before the assertion, so a failed link does not leave the shader behind.
			glDeleteShader( l_shader );
			ASSERT_NE( 0u, l_program ) << l_strLog << "\n" << l_result.m_strGlsl;

			// With the count equal and each expected name found below, the translator can have
			// reported no additional uniform.
			ASSERT_EQ( l_case.m_arrayUniforms.size(), l_result.m_arrayUniforms.size() );

			for ( size_t i = 0; i < l_case.m_arrayUniforms.size(); ++i )
			{
				ExpectedUniform const & l_expected = l_case.m_arrayUniforms[i];
				UniformInfo const * l_pUniform = l_result.FindUniform( l_expected.m_szName );
				SCOPED_TRACE( l_expected.m_szName );
				// Fatal, because the lines below dereference the pointer.
				ASSERT_NE( nullptr, l_pUniform );
				EXPECT_EQ( l_expected.m_eType, l_pUniform->m_eType );
				EXPECT_EQ( l_expected.m_uiRows, l_pUniform->m_uiRows );
				EXPECT_EQ( l_expected.m_uiColumns, l_pUniform->m_uiColumns );
				EXPECT_EQ( l_expected.m_uiArraySize, l_pUniform->m_uiArraySize );
				EXPECT_EQ( l_expected.m_iUnit, l_pUniform->m_iUnit );

				if ( l_expected.m_uiRows > 1 )
				{
					EXPECT_EQ( l_expected.m_bRowMajor, l_pUniform->m_bRowMajor );
				}

				// Mesa's own reflection of the GLSL: the location name resolves, with the type and size.
				GLint l_iLocation = glGetUniformLocation( l_program, l_pUniform->m_strLocation.c_str() );
				// GL also gives -1 for a member of a uniform block. The members of the HLSL
				// cbuffer therefore have to come out as plain uniforms, which glUniform calls can
				// set one by one.
				EXPECT_NE( -1, l_iLocation ) << l_pUniform->m_strLocation;
				char const * l_szLocation = l_pUniform->m_strLocation.c_str();
				// An active uniform's index is not its location: glGetActiveUniform takes the
				// index, glGetUniformiv the location. Starting from the invalid index means a
				// query that fails is caught too.
				GLuint l_uiIndex = GL_INVALID_INDEX;
				glGetUniformIndices( l_program, 1, &l_szLocation, &l_uiIndex );
				ASSERT_NE( GL_INVALID_INDEX, l_uiIndex ) << l_pUniform->m_strLocation;
				GLint l_iSize = 0;
				GLenum l_eType = 0;
				char l_szName[256] = {};
				glGetActiveUniform( l_program, l_uiIndex, sizeof( l_szName ), nullptr, &l_iSize, &l_eType, l_szName );
				EXPECT_EQ( l_expected.m_eGlType, l_eType );
				// An array counts its elements, so arr[3] must give 3, and a single value gives 1.
				EXPECT_EQ( GLint( std::max( 1u, l_expected.m_uiArraySize ) ), l_iSize );

				// GLSL can state a sampler's unit in a binding qualifier from 420 on, and the
				// linked program then starts with that unit. At 330 the application has to set it
				// from m_iUnit, so there is nothing to read back.
				if ( l_pUniform->m_eType == eBASE_TYPE::eSAMPLER && l_uiVersion >= 420 )
				{
					GLint l_iUnit = -1;
					glGetUniformiv( l_program, l_iLocation, &l_iUnit );
					EXPECT_EQ( l_expected.m_iUnit, l_iUnit );
				}
			}

			glDeleteProgram( l_program );
		}
	}
}

// Checks by drawing what reflection cannot show: that mul( transform, position ) keeps its meaning
// when the matrix is uploaded row by row, and that the vertex colour reaches the fragment stage.
TEST_F( ShaderTranslatorGl, CgPairDrawsWhereGlmPlacesTheVertexInTheColourItWasGiven )
{
	char const * l_szVertex =
		"void main( float4 position : POSITION, out float4 oPos : POSITION, out float4 oCol : COLOR0,\n"
		"  uniform float4x4 transform, uniform float4 tint )\n"
		"{\n"
		"  oPos = mul( transform, position );\n"
		"  oCol = tint;\n"
		"}\n";
	char const * l_szFragment =
		"fixed4 main( fixed4 col : COLOR0, uniform float4 scale ) : COLOR { return col * scale; }\n";
	TranslatorOptions l_options;
	// Both stages go into one ordinary program here, so the translation is asked for non-separable
	// output, matching the false given to LinkGlsl.
	l_options.m_bSeparable = false;
	TranslatedShader l_vertex;
	TranslatedShader l_fragment;
	std::string l_strError;
	ASSERT_TRUE( ShaderTranslator::Translate( l_szVertex, l_options, l_vertex, l_strError ) ) << l_strError;
	// The first translation relied on the default stage, which is the vertex one; the other
	// options carry over.
	l_options.m_eStage = eSTAGE::eFRAGMENT;
	ASSERT_TRUE( ShaderTranslator::Translate( l_szFragment, l_options, l_fragment, l_strError ) ) << l_strError;

	std::string l_strLog;
	GLuint l_vs = CompileGlsl( GL_VERTEX_SHADER, l_vertex.m_strGlsl, l_strLog );
	ASSERT_NE( 0u, l_vs ) << l_strLog;
	GLuint l_fs = CompileGlsl( GL_FRAGMENT_SHADER, l_fragment.m_strGlsl, l_strLog );
	ASSERT_NE( 0u, l_fs ) << l_strLog;
	// One program of both stages: they meet by location only, the names differ.
	GLuint l_program = LinkGlsl( { l_vs, l_fs }, false, l_strLog );
	glDeleteShader( l_vs );
	glDeleteShader( l_fs );
	ASSERT_NE( 0u, l_program ) << l_strLog;

	// Scaling comes first, then the move: (0.2, 0.4) becomes (0.4, 0.2) and then (0.65, -0.3),
	// with w staying 1.
	glm::mat4 l_transform = glm::translate( glm::mat4( 1.0f ), glm::vec3( 0.25f, -0.5f, 0.0f ) ) * glm::scale( glm::mat4( 1.0f ), glm::vec3( 2.0f, 0.5f, 1.0f ) );
	glm::vec4 const l_vertexPosition( 0.2f, 0.4f, 0.0f, 1.0f );
	glm::vec4 l_clip = l_transform * l_vertexPosition;
	// The source's rows, in order.
	glm::mat4 l_rows = glm::transpose( l_transform );
	// glUniform calls write to the program in use, so this comes before them.
	glUseProgram( l_program );
	// glm stores columns, so the transposed copy lays out the source's rows one after another, the
	// first being 2, 0, 0, 0.25. GL_FALSE keeps GL from transposing them again.
	glUniformMatrix4fv( glGetUniformLocation( l_program, l_vertex.FindUniform( "transform" )->m_strLocation.c_str() ), 1, GL_FALSE, glm::value_ptr( l_rows ) );
	glUniform4f( glGetUniformLocation( l_program, l_vertex.FindUniform( "tint" )->m_strLocation.c_str() ), 1.0f, 0.5f, 0.25f, 1.0f );
	// The product of tint and scale is 0.5 in red, green and blue. Tint alone would give 255, 128,
	// 64, so a stage that loses its factor shows up.
	glUniform4f( glGetUniformLocation( l_program, l_fragment.FindUniform( "scale" )->m_strLocation.c_str() ), 0.5f, 1.0f, 2.0f, 1.0f );

	GLuint l_vao = 0;
	GLuint l_vbo = 0;
	glGenVertexArrays( 1, &l_vao );
	glBindVertexArray( l_vao );
	glGenBuffers( 1, &l_vbo );
	glBindBuffer( GL_ARRAY_BUFFER, l_vbo );
	glBufferData( GL_ARRAY_BUFFER, sizeof( float ) * 4, glm::value_ptr( l_vertexPosition ), GL_STATIC_DRAW );
	// The attribute calls below use location 0 outright, so the translator must have placed the
	// position there.
	ASSERT_EQ( 0, l_vertex.m_arrayInputs[0].m_iLocation );
	// The null pointer is an offset into the buffer bound at this moment, so the buffer has to be
	// bound first.
	glVertexAttribPointer( 0, 4, GL_FLOAT, GL_FALSE, 0, nullptr );
	glEnableVertexAttribArray( 0 );
	glViewport( 0, 0, 32, 32 );
	glClearColor( 0.0f, 0.0f, 0.0f, 0.0f );
	glClear( GL_COLOR_BUFFER_BIT );
	// Three pixels wide, the point still covers the sampled pixel when its centre falls off the
	// pixel's middle.
	glPointSize( 3.0f );
	glDrawArrays( GL_POINTS, 0, 1 );
	glFinish();

	// From clip space to the 32-pixel viewport: x is 0.825 * 32 = 26.4, pixel 26, and y is 0.35 *
	// 32 = 11.2, pixel 11. Both count from the lower left, as glReadPixels does.
	int l_x = int( ( l_clip.x / l_clip.w * 0.5f + 0.5f ) * 32.0f );
	int l_y = int( ( l_clip.y / l_clip.w * 0.5f + 0.5f ) * 32.0f );
	unsigned char l_pixel[4] = {};
	glReadPixels( l_x, l_y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, l_pixel );
	// 0.5 * 255 is 127.5, which may round either way, hence the tolerance of 1. The cleared
	// background is 0.
	EXPECT_NEAR( 128, l_pixel[0], 1 );
	EXPECT_NEAR( 128, l_pixel[1], 1 );
	EXPECT_NEAR( 128, l_pixel[2], 1 );
	// The transposed matrix would have put the point elsewhere.
	glm::vec4 l_wrong = glm::transpose( l_transform ) * l_vertexPosition;
	// Transposed, the same vertex gets w = 0.85 and lands on pixel (23, 19). That is more than 2
	// away from (26, 11), beyond the reach of a 3-pixel point, so the colour check really tells
	// the two layouts apart.
	int l_wx = int( ( l_wrong.x / l_wrong.w * 0.5f + 0.5f ) * 32.0f );
	int l_wy = int( ( l_wrong.y / l_wrong.w * 0.5f + 0.5f ) * 32.0f );
	ASSERT_TRUE( std::abs( l_wx - l_x ) > 2 || std::abs( l_wy - l_y ) > 2 );

	glDeleteBuffers( 1, &l_vbo );
	glDeleteVertexArrays( 1, &l_vao );
	glUseProgram( 0 );
	glDeleteProgram( l_program );
}

// A refused source must give a message that tells the author what is wrong, and must leave no
// earlier result in the output.
TEST( ShaderTranslator, BrokenSourcesGiveTheCompilersMessage )
{
	struct Broken
	{
		char const * m_szName;
		eSTAGE m_eStage;
		char const * m_szSource;
		// A part of the message, searched for anywhere in the text, so wording around it may
		// change.
		char const * m_szMessage;
	};
	// The line in a message counts from the start of the source: q stands on the third line of the
	// first one, hence source:3. The last four entries are refused for the semantic of an output.
	Broken const l_cases[] =
	{
		{ "unknown name", eSTAGE::eVERTEX, "float4 main( float4 p : POSITION ) : POSITION\n{\n  return q * p;\n}\n", "ERROR: source:3: 'q' : unknown variable" },
		{ "syntax", eSTAGE::eVERTEX, "float4 main( float4 p : POSITION ) : POSITION { return p }\n", "ERROR: source:1: ';' : Expected" },
		{ "no entry point", eSTAGE::eFRAGMENT, "float4 colour( float4 c : COLOR0 ) : COLOR { return c; }\n", "Entry point not found" },
		{ "empty source", eSTAGE::eVERTEX, "", "Entry point not found" },
		{ "Cg geometry syntax", eSTAGE::eGEOMETRY, "TRIANGLE void main( AttribArray< float4 > p : POSITION ) { emitVertex( p[0] ); }\n", "ERROR: source:1:" },
		{ "output without a semantic", eSTAGE::eVERTEX, "struct O { float4 p : POSITION; float4 c; };\nO main( float4 p : POSITION ) { O o; o.p = p; o.c = p; return o; }\n", "has no semantic" },
		{ "semantic with no place", eSTAGE::eVERTEX, "void main( float4 p : POSITION, out float4 o : POSITION, out float4 x : WIBBLE ) { o = p; x = p; }\n", "the semantic WIBBLE of" },
		{ "fragment output other than colour", eSTAGE::eFRAGMENT, "float4 main( float4 c : COLOR0 ) : TEXCOORD0 { return c; }\n", "is not supported as an output of this stage" },
		{ "semantic given twice", eSTAGE::eVERTEX, "void main( float4 p : POSITION, out float4 o : POSITION, out float4 a : TEXCOORD1, out float4 b : TEXCOORD1 ) { o = p; a = p; b = p; }\n", "TEXCOORD1 is given twice" },
	};

	for ( Broken const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		TranslatorOptions l_options;
		l_options.m_eStage = l_case.m_eStage;
		TranslatedShader l_result;
		// A leftover from an earlier use; a failing call has to empty it rather than leave it to
		// be taken for new output.
		l_result.m_strGlsl = "stale";
		std::string l_strError;
		EXPECT_FALSE( ShaderTranslator::Translate( l_case.m_szSource, l_options, l_result, l_strError ) );
		EXPECT_NE( std::string::npos, l_strError.find( l_case.m_szMessage ) ) << l_strError;
		EXPECT_TRUE( l_result.m_strGlsl.empty() );
		EXPECT_TRUE( l_result.m_arrayUniforms.empty() );
	}

	TranslatorOptions l_options;
	// The source is plain and valid, so only the version can be refused. This message is compared
	// whole.
	l_options.m_uiGlslVersion = 120;
	TranslatedShader l_result;
	std::string l_strError;
	EXPECT_FALSE( ShaderTranslator::Translate( "float4 main( float4 p : POSITION ) : POSITION { return p; }", l_options, l_result, l_strError ) );
	EXPECT_EQ( "GLSL 120 is not a target: 330 at least", l_strError );
}

TEST( ShaderTranslator, OptionsNameInputsAndFixClipSpaceDepth )
{
	char const * l_szSource = "float4 main( float4 p : POSITION, float2 t : TEXCOORD0 ) : POSITION { return p + t.xyxy; }\n";
	TranslatorOptions l_options;
	// Keyed by the semantic with its number, although the source writes POSITION without one.
	l_options.m_mapInputNames = { { "POSITION0", "vertex" }, { "TEXCOORD0", "texture" } };
	TranslatedShader l_result;
	std::string l_strError;
	ASSERT_TRUE( ShaderTranslator::Translate( l_szSource, l_options, l_result, l_strError ) ) << l_strError;
	ASSERT_EQ( 2u, l_result.m_arrayInputs.size() );
	EXPECT_EQ( "vertex", l_result.m_arrayInputs[0].m_strName );
	EXPECT_EQ( 0, l_result.m_arrayInputs[0].m_iLocation );
	EXPECT_EQ( "texture", l_result.m_arrayInputs[1].m_strName );
	// The location follows from the semantic, not from the parameter's position: the second input
	// gets 8 rather than 1.
	EXPECT_EQ( 8, l_result.m_arrayInputs[1].m_iLocation );
	EXPECT_NE( std::string::npos, l_result.m_strGlsl.find( "layout(location = 0) in vec4 vertex;" ) ) << l_result.m_strGlsl;
	EXPECT_EQ( std::string::npos, l_result.m_strGlsl.find( "2.0 - gl_Position.w" ) );

	// The added line turns a depth range of 0 to w into GL's -w to w: z = 0 gives -w, and z = w
	// gives w. The same result object is used again, so the second translation has to replace the
	// first.
	l_options.m_bClipSpaceFixup = true;
	ASSERT_TRUE( ShaderTranslator::Translate( l_szSource, l_options, l_result, l_strError ) ) << l_strError;
	EXPECT_NE( std::string::npos, l_result.m_strGlsl.find( "gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;" ) ) << l_result.m_strGlsl;
}

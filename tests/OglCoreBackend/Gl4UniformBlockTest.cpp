/*
 * Checks that Gl4ShaderProgram finds the uniform blocks of a linked program and writes their
 * members where the shader reads them. Both tests link the same small program with BuildProgram
 * and hand it to BuildBlocks, which has to come before any buffer is fetched or value set. The
 * first test compares the reported layout with the std140 tables, and the second sets values,
 * draws and reads a pixel back. They need a current context and a successful glewInit first, and
 * glew.h must precede other OpenGL headers.
 */
#include <GL/glew.h>

#include "OglCoreBackend/Gl4/Gl4ShaderProgram.h"
#include "OglCoreBackend/Gl4/GlUniformBufferObject.h"

#include "support/GlWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
	// Builds one triangle from the vertex number alone: 0, 1 and 2 give (-1, -1), (3, -1) and (-1,
	// 3), which covers the whole viewport without a vertex buffer.
	char const * const BlocksVertex = R"(#version 330 core
void main()
{
	vec2 l_corner = vec2( float( ( gl_VertexID & 1 ) * 4 - 1 ), float( ( gl_VertexID & 2 ) * 2 - 1 ) );
	gl_Position = vec4( l_corner, 0.0, 1.0 );
}
)";

	// The colour carries the results: red and green show one member each, blue the halves of two.
	// The std140 layout keeps the unread members active, so they can still be queried.
	char const * const BlocksFragment = R"(#version 330 core
layout( std140 ) uniform in_Lights
{
	vec4 in_LightsAmbient[8];
	vec4 in_LightsDiffuse[8];
	vec4 in_LightsSpecular[8];
	vec4 in_LightsPosition[8];
	vec3 in_LightsAttenuation[8];
	mat4 in_LightsOrientation[8];
	float in_LightsExponent[8];
	float in_LightsCutOff[8];
};
layout( std140 ) uniform in_Material
{
	vec4 in_MatAmbient;
	vec4 in_MatDiffuse;
	vec4 in_MatEmissive;
	vec4 in_MatSpecular;
	float in_MatShininess;
};
out vec4 out_FragColor;

void main()
{
	out_FragColor = vec4( in_LightsExponent[1], in_MatDiffuse.g, in_LightsOrientation[3][2][1] * 0.5 + in_LightsAttenuation[2].z * 0.5, 1.0 );
}
)";

	// Returns 0 if linking fails. Compile status needs no check of its own, since a shader that
	// did not compile makes the link fail.
	GLuint BuildProgram()
	{
		GLuint l_uiProgram = glCreateProgram();

		for ( auto l_stage : { std::make_pair( GLenum( GL_VERTEX_SHADER ), BlocksVertex ), std::make_pair( GLenum( GL_FRAGMENT_SHADER ), BlocksFragment ) } )
		{
			GLuint l_uiShader = glCreateShader( l_stage.first );
			glShaderSource( l_uiShader, 1, &l_stage.second, nullptr );
			glCompileShader( l_uiShader );
			glAttachShader( l_uiProgram, l_uiShader );
			// An attached shader is only marked for deletion here and goes away with the program.
			glDeleteShader( l_uiShader );
		}

		glLinkProgram( l_uiProgram );
		GLint l_iLinked = 0;
		glGetProgramiv( l_uiProgram, GL_LINK_STATUS, &l_iLinked );
		return l_iLinked ? l_uiProgram : 0;
	}

	// Expected layout of one block member in bytes. A stride of 0 means that the member is not an
	// array or not a matrix.
	struct MemberCase
	{
		char const * m_szName;
		uint32_t m_uiOffset;
		uint32_t m_uiArrayStride;
		uint32_t m_uiMatrixStride;
	};

	// The std140 rules: array elements 16 bytes apart whatever their type, mat4 columns 16 bytes apart.
	MemberCase const LightMembers[] =
	{
		{ "in_LightsAmbient", 0, 16, 0 },
		{ "in_LightsDiffuse", 128, 16, 0 },
		{ "in_LightsSpecular", 256, 16, 0 },
		{ "in_LightsPosition", 384, 16, 0 },
		{ "in_LightsAttenuation", 512, 16, 0 },
		{ "in_LightsOrientation", 640, 64, 16 },
		{ "in_LightsExponent", 1152, 16, 0 },
		{ "in_LightsCutOff", 1280, 16, 0 },
	};

	MemberCase const MaterialMembers[] =
	{
		{ "in_MatAmbient", 0, 0, 0 },
		{ "in_MatDiffuse", 16, 0, 0 },
		{ "in_MatEmissive", 32, 0, 0 },
		{ "in_MatSpecular", 48, 0, 0 },
		{ "in_MatShininess", 64, 0, 0 },
	};
}

TEST( Gl4UniformBlock, MembersSitAtTheStd140OffsetsAndEachBlockHasItsOwnBindingPoint )
{
	TrivetTest::GlWindow l_window( 8, 8 );
	TRIVET_REQUIRE_GL( l_window );
	ASSERT_EQ( GLenum( GLEW_OK ), glewInit() );
	glGetError();
	GLuint const l_uiProgram = BuildProgram();
	ASSERT_NE( 0u, l_uiProgram );
	Trivet3D::Gl4ShaderProgram l_program;
	l_program.BuildBlocks( l_uiProgram );
	std::shared_ptr< Trivet3D::GlUniformBufferObject > l_pLights = l_program.GetUniformBuffer( "in_Lights" );
	std::shared_ptr< Trivet3D::GlUniformBufferObject > l_pMaterial = l_program.GetUniformBuffer( "in_Material" );
	ASSERT_TRUE( l_pLights && l_pMaterial );
	// The last array starts at 1280 and holds 8 elements of 16 bytes: 1280 + 128 = 1408.
	EXPECT_EQ( 1408u, l_pLights->GetDataSize() );
	// The closing float ends at byte 68, and std140 rounds the block up to a multiple of 16, which
	// is 80.
	EXPECT_EQ( 80u, l_pMaterial->GetDataSize() );

	for ( auto l_block : { std::make_pair( l_pLights, std::vector< MemberCase >( std::begin( LightMembers ), std::end( LightMembers ) ) ), std::make_pair( l_pMaterial, std::vector< MemberCase >( std::begin( MaterialMembers ), std::end( MaterialMembers ) ) ) } )
	{
		for ( MemberCase const & l_case : l_block.second )
		{
			SCOPED_TRACE( l_case.m_szName );
			Trivet3D::GlUniformBufferObject::VariablePtr l_pMember = l_block.first->GetVariable( l_case.m_szName );
			ASSERT_TRUE( l_pMember );
			EXPECT_EQ( l_case.m_uiOffset, l_pMember->GetOffset() );
			EXPECT_EQ( l_case.m_uiArrayStride, l_pMember->GetArrayStride() );
			EXPECT_EQ( l_case.m_uiMatrixStride, l_pMember->GetMatrixStride() );
		}
	}

	GLint l_iLightsBinding = -1;
	GLint l_iMaterialBinding = -1;
	glGetActiveUniformBlockiv( l_uiProgram, l_pLights->GetBlockIndex(), GL_UNIFORM_BLOCK_BINDING, &l_iLightsBinding );
	glGetActiveUniformBlockiv( l_uiProgram, l_pMaterial->GetBlockIndex(), GL_UNIFORM_BLOCK_BINDING, &l_iMaterialBinding );
	// Blocks start out at binding point 0; if both stayed there, a single buffer would feed the
	// two of them.
	EXPECT_NE( l_iLightsBinding, l_iMaterialBinding );
	glDeleteProgram( l_uiProgram );
	l_window.ReleaseCurrent();
}

TEST( Gl4UniformBlock, ValuesWrittenByElementReachTheShaderFromBothBlocks )
{
	TrivetTest::GlWindow l_window( 8, 8 );
	TRIVET_REQUIRE_GL( l_window );
	ASSERT_EQ( GLenum( GLEW_OK ), glewInit() );
	// glewInit can leave an error behind; reading it here keeps it out of the check at the end.
	glGetError();
	GLuint const l_uiProgram = BuildProgram();
	ASSERT_NE( 0u, l_uiProgram );
	Trivet3D::Gl4ShaderProgram l_program;
	l_program.BuildBlocks( l_uiProgram );
	// Element 1 of a float array and element 2 of a vec3 array sit 16 bytes per element in: a tightly
	// packed copy would put them at bytes 4 and 24 and the shader would read 0.
	l_program.SetLightExponent( 1, 0.75f );
	l_program.SetLightAttenuation( 2, Trivet::Math::Point< float, 3 >( 0.0f, 0.0f, 0.5f ) );
	Trivet::Math::SquareMatrix< float, 4 > l_orientation;
	// Column 2, row 1 in column-major order, the element the shader reads as [2][1].
	l_orientation.ptr()[2 * 4 + 1] = 0.5f;
	l_program.SetLightOrientation( 3, l_orientation );
	l_program.SetMaterialDiffuse( Trivet::Math::Point< float, 4 >( 0.0f, 0.25f, 0.0f, 1.0f ) );
	// Slots outside 0 to 7 are ignored.
	l_program.SetLightExponent( 8, 1.0f );
	// Unchecked, slot 8 would land at 1152 + 8 * 16 = 1280, the first cut-off, and slot -1 at
	// 1136, inside the last orientation matrix.
	l_program.SetLightExponent( -1, 1.0f );
	GLuint l_uiVao = 0;
	// A core profile refuses to draw without a bound vertex array object, even when no attribute
	// is used.
	glGenVertexArrays( 1, &l_uiVao );
	glBindVertexArray( l_uiVao );
	glUseProgram( l_uiProgram );
	l_program.ApplyAllVariables();
	glViewport( 0, 0, 8, 8 );
	glClearColor( 0.0f, 0.0f, 0.0f, 1.0f );
	glClear( GL_COLOR_BUFFER_BIT );
	glDrawArrays( GL_TRIANGLE_STRIP, 0, 3 );
	unsigned char l_pixel[4] = { 0, 0, 0, 0 };
	glReadPixels( 4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, l_pixel );
	// 0.75 * 255 is about 191 and 0.25 * 255 about 64. Blue is 0.5 * 0.5 + 0.5 * 0.5 = 0.5, about
	// 128; if either half were lost it would drop to 64.
	EXPECT_NEAR( 191, int( l_pixel[0] ), 2 );
	EXPECT_NEAR( 64, int( l_pixel[1] ), 2 );
	EXPECT_NEAR( 128, int( l_pixel[2] ), 2 );
	EXPECT_EQ( GLenum( GL_NO_ERROR ), glGetError() );
	glUseProgram( 0 );
	glDeleteVertexArrays( 1, &l_uiVao );
	glDeleteProgram( l_uiProgram );
	l_window.ReleaseCurrent();
}

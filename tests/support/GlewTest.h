#pragma once

#include "support/GlWindow.h"

#include <GL/glew.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <gtest/gtest.h>

namespace TrivetTest
{
	//! A test with a small GL window current and GLEW loaded; a derived SetUp calls this one first.
	class GlewTest : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			TRIVET_REQUIRE_GL( m_window );
			glewExperimental = GL_TRUE;
			ASSERT_EQ( GLenum( GLEW_OK ), glewInit() );
		}

		//! A vertex array, bound, and its buffer, bound, holding one position.
		static void MakePoint( glm::vec4 const & p_position, GLuint & p_vao, GLuint & p_vbo )
		{
			glGenVertexArrays( 1, &p_vao );
			glBindVertexArray( p_vao );
			glGenBuffers( 1, &p_vbo );
			glBindBuffer( GL_ARRAY_BUFFER, p_vbo );
			glBufferData( GL_ARRAY_BUFFER, sizeof( float ) * 4, glm::value_ptr( p_position ), GL_STATIC_DRAW );
		}

		//! Clears the window to transparent black, then draws the bound array's point, 3 pixels wide.
		static void DrawPoint()
		{
			glViewport( 0, 0, Size, Size );
			glClearColor( 0.0f, 0.0f, 0.0f, 0.0f );
			glClear( GL_COLOR_BUFFER_BIT );
			glPointSize( 3.0f );
			glDrawArrays( GL_POINTS, 0, 1 );
			glFinish();
		}

		//! The window pixel a clip-space position falls on.
		static void PixelOf( glm::vec4 const & p_clip, int & p_x, int & p_y )
		{
			p_x = int( ( p_clip.x / p_clip.w * 0.5f + 0.5f ) * float( Size ) );
			p_y = int( ( p_clip.y / p_clip.w * 0.5f + 0.5f ) * float( Size ) );
		}

		static int const Size = 32;
		GlWindow m_window{ Size, Size };
	};
}

#pragma once

#include "support/GlWindow.h"

#include <GL/glew.h>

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

		GlWindow m_window{ 32, 32 };
	};
}

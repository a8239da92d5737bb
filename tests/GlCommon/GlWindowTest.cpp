/*
 * Checks the GL test window itself: its context is current and answers fixed-function calls, a
 * clear can be read back, and X errors land in a list instead of ending the process.
 */
#include "support/GlWindow.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstring>

namespace
{
	TEST( GlWindow, CreatesACurrentCompatibilityContext )
	{
		TrivetTest::GlWindow l_window( 32, 16 );
		TRIVET_REQUIRE_GL( l_window );

		EXPECT_EQ( glXGetCurrentContext(), l_window.GetContext() );
		char const * l_version = reinterpret_cast< char const * >( glGetString( GL_VERSION ) );
		ASSERT_NE( l_version, nullptr );

		// Fixed-function state answers in a compatibility context.
		glMatrixMode( GL_MODELVIEW );
		glLoadIdentity();
		glTranslatef( 1.0f, 2.0f, 3.0f );
		float l_matrix[16] = { 0 };
		glGetFloatv( GL_MODELVIEW_MATRIX, l_matrix );
		// GL stores matrices by column, so the translation sits in elements 12 to 14: x = 1, y =
		// 2, z = 3.
		EXPECT_FLOAT_EQ( l_matrix[12], 1.0f );
		EXPECT_FLOAT_EQ( l_matrix[13], 2.0f );
		EXPECT_FLOAT_EQ( l_matrix[14], 3.0f );
		EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );
	}

	TEST( GlWindow, ClearsAndReadsBackPixels )
	{
		TrivetTest::GlWindow l_window( 8, 8 );
		TRIVET_REQUIRE_GL( l_window );

		glClearColor( 1.0f, 0.0f, 0.0f, 1.0f );
		glClear( GL_COLOR_BUFFER_BIT );
		unsigned char l_pixel[4] = { 0 };
		glReadPixels( 3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, l_pixel );
		EXPECT_EQ( l_pixel[0], 255 );
		EXPECT_EQ( l_pixel[1], 0 );
		EXPECT_EQ( l_pixel[2], 0 );
	}

	TEST( GlWindow, XErrorsAreRecordedNotFatal )
	{
		TrivetTest::GlWindow l_window( 8, 8 );
		TRIVET_REQUIRE_GL( l_window );

		size_t l_before = TrivetTest::GlWindow::XErrors().size();
		// Destroying a window that does not exist raises BadWindow.
		XDestroyWindow( l_window.GetDisplay(), l_window.GetWindow() + 0x100000 );
		// Xlib only queues the request; the round trip makes the server answer, so the error is in
		// the list before it is counted again.
		XSync( l_window.GetDisplay(), False );
		EXPECT_GT( TrivetTest::GlWindow::XErrors().size(), l_before );
	}
}

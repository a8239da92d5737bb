/*
 * Checks OpenGL contexts made on plain X windows: their creation, registration, sharing, drawing,
 * resizing and use from another thread. A test makes a host window and a render system, then a
 * context that registers itself there under a made-up key. Frames run as SetCurrent, draw,
 * SwapBuffers, EndCurrent, and the result is read back from the X server rather than from OpenGL.
 * The context is expected to be current nowhere outside that bracket. The render system owns the
 * registered contexts and deletes them.
 */
#include "TestGlRenderSystem.h"

#include "GlCommon/GlContext.h"

#include "GlxLayer/GlxLayer.h"
#include "GlxLayer/GlxSurface.h"

#include "support/BareXWindow.h"
#include "support/GlWindow.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <GL/glew.h>
// After GoogleTest: Xlib's macros clash with it.
#include <X11/Xlib.h>
#include <GL/glx.h>

#include <memory>
#include <thread>
#include <string>
#include <vector>

using TrivetTest::BareXWindow;
using TrivetTest::GlWindow;
using TrivetTest::LogCapture;
using TrivetTest::TestGlRenderSystem;

namespace
{
	//! A context made on a host window id, registered under a window key the test chooses.
	class TestGlContext : public Trivet3D::GlContext
	{
	public:
		// The key is stored before the context is registered under it. When the creation throws,
		// the registration is not reached, so a refused window leaves no entry behind. Contexts
		// made with new are not deleted by the tests, because the render system takes them over.
		TestGlContext( unsigned long p_handle, Trivet::Resources::ePIXEL_FORMAT p_eFormat, Trivet3D::RenderWindow * p_pKey )
		{
			m_pWindow = p_pKey;
			_createGlContext( p_handle, p_eFormat );
			_registerContext();
		}
	};

	// Makes distinct, non-null values to serve as map keys: Key( 1 ) is 0x1010 and Key( 2 ) is
	// 0x1020. No window lies behind them, so they must not be dereferenced.
	Trivet3D::RenderWindow * Key( int p_iIndex )
	{
		return reinterpret_cast< Trivet3D::RenderWindow * >( std::uintptr_t( 0x1000 + p_iIndex * 0x10 ) );
	}

	// Asks the X server for a single pixel, so it sees what the window shows and not the back
	// buffer. The coordinates count from the top left, unlike OpenGL's.
	unsigned long WindowPixel( Trivet::Glx::GlxSurface const & p_surface, int p_x, int p_y )
	{
		XImage * l_pImage = XGetImage( p_surface.GetDisplay(), p_surface.GetWindow(), p_x, p_y, 1, 1, AllPlanes, ZPixmap );
		// The mask keeps the 24 colour bits. The value for a failed read has higher bits set, so
		// it cannot equal a colour expected by a test.
		unsigned long l_pixel = l_pImage ? XGetPixel( l_pImage, 0, 0 ) & 0xffffff : 0xdeadbeef;

		if ( l_pImage )
		{
			XDestroyImage( l_pImage );
		}

		return l_pixel;
	}
}

TEST( GlContext, FirstIsMainLaterOnesShareWithIt )
{
	BareXWindow l_first( 40, 30 );
	BareXWindow l_second( 20, 10 );
	ASSERT_TRUE( l_first.IsOk() && l_second.IsOk() );
	LogCapture l_log;
	TestGlRenderSystem l_renderSystem;

	TestGlContext * l_pMain = new TestGlContext( l_first.GetWindow(), Trivet::Resources::eA8R8G8B8, Key( 1 ) );
	// The whole log is compared, so the order counts and any further message fails the test. The
	// second context must log only the addition.
	EXPECT_EQ( ( std::vector< std::string >{ "GLContext :: GLContext - Main Context set", "GLContext :: GLContext - Context added" } ), l_log.Messages() );
	EXPECT_EQ( l_pMain, l_renderSystem.GetMainContext() );
	EXPECT_EQ( l_pMain, l_renderSystem.GetContext( Key( 1 ) ) );
	EXPECT_EQ( nullptr, glXGetCurrentContext() );

	l_log.Clear();
	// Asks for another pixel format than the first context, and has to share with it all the same.
	TestGlContext * l_pSecond = new TestGlContext( l_second.GetWindow(), Trivet::Resources::eR8G8B8, Key( 2 ) );
	EXPECT_EQ( std::vector< std::string >{ "GLContext :: GLContext - Context added" }, l_log.Messages() );
	EXPECT_TRUE( l_pSecond->IsShared() );
	EXPECT_EQ( l_pMain, l_renderSystem.GetMainContext() );
	EXPECT_EQ( l_pSecond, l_renderSystem.GetContext( Key( 2 ) ) );
	EXPECT_EQ( nullptr, glXGetCurrentContext() );

	// An object made in the main context is seen by the second.
	l_pMain->SetCurrent();
	ASSERT_EQ( l_pMain->GetGlxContext(), glXGetCurrentContext() );
	GLuint l_texture = 0;
	glGenTextures( 1, &l_texture );
	// A generated name becomes a texture only when it is first bound; without this glIsTexture
	// would be false even in a context that shares.
	glBindTexture( GL_TEXTURE_2D, l_texture );
	// Completes the commands before the other context looks for the texture.
	glFinish();
	l_pMain->EndCurrent();
	EXPECT_EQ( nullptr, glXGetCurrentContext() );
	l_pSecond->SetCurrent();
	ASSERT_EQ( l_pSecond->GetGlxContext(), glXGetCurrentContext() );
	EXPECT_EQ( GL_TRUE, glIsTexture( l_texture ) );
	l_pSecond->EndCurrent();

	// The render system deletes both; the children go before their hosts.
	EXPECT_EQ( 1u, l_first.ChildCount() );
	l_renderSystem.Delete();
	EXPECT_EQ( 0u, l_first.ChildCount() );
	EXPECT_EQ( 0u, l_second.ChildCount() );
}

TEST( GlContext, ClearsSwapsAndFollowsItsWindow )
{
	BareXWindow l_host( 24, 12 );
	ASSERT_TRUE( l_host.IsOk() );
	TestGlRenderSystem l_renderSystem;
	TestGlContext * l_pContext = new TestGlContext( l_host.GetWindow(), Trivet::Resources::eA8R8G8B8, Key( 1 ) );
	Trivet::Glx::GlxSurface & l_surface = *l_pContext->GetSurface();
	// Parallel tests' windows may cover this one: the server keeps its pixels all the same.
	XSetWindowAttributes l_keep = {};
	l_keep.backing_store = Always;
	XChangeWindowAttributes( l_surface.GetDisplay(), l_surface.GetWindow(), CWBackingStore, &l_keep );

	struct Case { char const * m_name; float m_colour[3]; unsigned long m_pixel; };
	Case const l_cases[] =
	{
		{ "red", { 1.0f, 0.0f, 0.0f }, 0xff0000 },
		{ "green", { 0.0f, 1.0f, 0.0f }, 0x00ff00 },
		{ "blue", { 0.0f, 0.0f, 1.0f }, 0x0000ff },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		l_pContext->SetCurrent();
		glClearColor( l_case.m_colour[0], l_case.m_colour[1], l_case.m_colour[2], 1.0f );
		glClear( GL_COLOR_BUFFER_BIT );
		glFinish();
		// The clear has finished but sits in the back buffer, so the window must not show the
		// colour yet. The three colours differ, so what the previous case left cannot be mistaken
		// for this one.
		EXPECT_NE( l_case.m_pixel, WindowPixel( l_surface, 3, 3 ) );
		l_pContext->SwapBuffers();
		EXPECT_EQ( l_case.m_pixel, WindowPixel( l_surface, 3, 3 ) );
		l_pContext->EndCurrent();
		EXPECT_EQ( nullptr, glXGetCurrentContext() );
	}

	// The host grows: the next frame's drawable has its size.
	l_host.Resize( 50, 40 );
	// The size is taken over here: this is the only call on the context between the resize of the
	// host and the query of the child's size.
	l_pContext->SetCurrent();
	GLint l_viewport[4] = { 0 };
	XWindowAttributes l_attributes = {};
	ASSERT_TRUE( XGetWindowAttributes( l_surface.GetDisplay(), l_surface.GetWindow(), &l_attributes ) );
	EXPECT_EQ( 50, l_attributes.width );
	EXPECT_EQ( 40, l_attributes.height );
	glViewport( 0, 0, 50, 40 );
	glGetIntegerv( GL_VIEWPORT, l_viewport );
	EXPECT_EQ( 50, l_viewport[2] );
	l_pContext->EndCurrent();
}

TEST( GlContext, RefusedWindowsLogAndThrow )
{
	GlWindow::InitialiseX();
	// The count is compared at the end: a bad handle has to be refused without adding an X error
	// to the list.
	std::size_t l_errors = GlWindow::XErrors().size();
	// Destroyed, with its connection kept open so that the server cannot give its id to another client.
	BareXWindow l_window;
	// Read before Destroy, while the window still exists; afterwards it serves as a handle to
	// nothing.
	unsigned long const l_gone = l_window.GetWindow();
	l_window.Destroy();

	struct Case { char const * m_name; unsigned long m_handle; char const * m_message; };
	Case const l_cases[] =
	{
		{ "null handle", 0, "***ERROR*** GlContext :: _createGlContext - the native window handle is 0" },
		{ "destroyed window", l_gone, "***ERROR*** GlContext :: _createGlContext - the native window handle is not an X window" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		LogCapture l_log;
		TestGlRenderSystem l_renderSystem;
		// The exception is a plain bool. The temporary is not fully constructed when it is thrown,
		// so its own destructor does not run and the creation has to undo its work itself.
		EXPECT_THROW( TestGlContext( l_case.m_handle, Trivet::Resources::eA8R8G8B8, Key( 1 ) ), bool );
		EXPECT_EQ( std::vector< std::string >{ l_case.m_message }, l_log.Messages() );
		// Nothing registered, nothing left open.
		EXPECT_EQ( nullptr, l_renderSystem.GetMainContext() );
		EXPECT_EQ( nullptr, l_renderSystem.GetContext( Key( 1 ) ) );
		// Each case has its own render system and no other context, so the shared display has to
		// be closed again after the failure.
		EXPECT_EQ( nullptr, Trivet::Glx::GlxLayer::GetDisplay() );
	}

	EXPECT_EQ( l_errors, GlWindow::XErrors().size() );
}

TEST( GlContext, MadeOnOneThreadDrawnOnAnother )
{
	BareXWindow l_host( 16, 16 );
	ASSERT_TRUE( l_host.IsOk() );
	TestGlRenderSystem l_renderSystem;
	// Created on the host's thread and left current nowhere, as a render window's context is.
	TestGlContext * l_pContext = new TestGlContext( l_host.GetWindow(), Trivet::Resources::eA8R8G8B8, Key( 1 ) );
	Trivet::Glx::GlxSurface & l_surface = *l_pContext->GetSurface();
	XSetWindowAttributes l_keep = {};
	l_keep.backing_store = Always;
	XChangeWindowAttributes( l_surface.GetDisplay(), l_surface.GetWindow(), CWBackingStore, &l_keep );
	// Plain variables are enough: only the render thread writes them, and they are read after
	// join, which orders the two. They keep the values of the last frame.
	bool l_bCurrent = false;
	bool l_bReleased = false;

	std::thread l_render( [&]()
	{
		for ( int l_iFrame = 0; l_iFrame < 5; ++l_iFrame )
		{
			// A context can be current on one thread at a time. This works because the creating
			// thread did not keep it, and each frame gives it back.
			l_pContext->SetCurrent();
			l_bCurrent = glXGetCurrentContext() == l_pContext->GetGlxContext();
			glClearColor( 0.0f, 1.0f, 1.0f, 1.0f );
			glClear( GL_COLOR_BUFFER_BIT );
			l_pContext->SwapBuffers();
			l_pContext->EndCurrent();
			l_bReleased = glXGetCurrentContext() == nullptr;
		}
	} );
	l_render.join();

	EXPECT_TRUE( l_bCurrent );
	EXPECT_TRUE( l_bReleased );
	EXPECT_EQ( nullptr, glXGetCurrentContext() );
	// Green and blue at full give 0x00ffff. The host's thread reads it after the join, so the
	// fifth frame has been swapped.
	EXPECT_EQ( 0x00fffful, WindowPixel( l_surface, 8, 8 ) );
}

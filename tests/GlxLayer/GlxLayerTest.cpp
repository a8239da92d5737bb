/*
 * Tests the GLX layer against a live X server. A bare host window stands in for the application's
 * window; a surface makes its own child window in it, then contexts are created for that surface,
 * made current, swapped and released. Most of the tests count the recorded X errors before and
 * after their work, because the list is shared by the whole process and only the difference says
 * anything about one test. The last test covers the error trap on its own.
 */
#include "GlxLayer/GlxErrorTrap.h"
#include "GlxLayer/GlxLayer.h"
#include "GlxLayer/GlxSurface.h"

#include "support/BareXWindow.h"
#include "support/GlWindow.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros clash with it.
#include <X11/Xlib.h>
#include <GL/gl.h>
#include <GL/glx.h>

#include <memory>
#include <string>

using Trivet::Glx::GlxErrorTrap;
using Trivet::Glx::GlxLayer;
using Trivet::Glx::GlxSurface;
using TrivetTest::BareXWindow;
using TrivetTest::GlWindow;

namespace
{
	// GLX_ARB_create_context values.
	constexpr int ContextMajorVersion = 0x2091;
	constexpr int ContextMinorVersion = 0x2092;
	constexpr int ContextFlags = 0x2094;
	constexpr int ContextForwardCompatible = 0x0002;
	// Used to read the profile back from a current context, unlike the values above, which go into
	// the attribute list at creation.
	constexpr int GlContextProfileMask = 0x9126;
	constexpr int GlContextCoreProfileBit = 0x0001;
	constexpr int GlContextCompatibilityProfileBit = 0x0002;

	//! A host window with its surface, configuration and child window made.
	struct HostSurface
	{
		// A constructor cannot use fatal assertions, so a failure leaves m_pSurface null and its
		// reason in m_strError; REQUIRE_SURFACE then reports both.
		explicit HostSurface( int p_width = 64, int p_height = 48, Trivet::Resources::ePIXEL_FORMAT p_eFormat = Trivet::Resources::eA8R8G8B8 )
			: m_host( p_width, p_height )
		{
			if ( m_host.IsOk() )
			{
				m_pSurface = GlxSurface::FromNative( m_host.GetWindow(), m_strError );

				if ( m_pSurface && !m_pSurface->ChooseConfig( p_eFormat, m_strError ) )
				{
					// A surface without a configuration is dropped, so that one null check covers
					// each way the setup can fail.
					m_pSurface.reset();
				}
			}
			else
			{
				m_strError = "no host window";
			}
		}

		// Declared before the surface and therefore destroyed after it: the surface can remove its
		// child window while the host still exists.
		BareXWindow m_host;
		std::unique_ptr< GlxSurface > m_pSurface;
		std::string m_strError;
	};

	//! Destroys a context when the test ends, whatever its outcome.
	struct ContextGuard
	{
		explicit ContextGuard( GLXContext p_context ) : m_context( p_context ) {}
		// Also runs for a refused context, in which case Destroy receives null.
		~ContextGuard()
		{
			GlxLayer::Destroy( m_context );
		}
		GLXContext m_context;
	};

	int GetConfigAttrib( GlxSurface const & p_surface, int p_attribute )
	{
		// If the query writes nothing, -1 remains, which is below each size the tests ask for.
		int l_value = -1;
		glXGetFBConfigAttrib( p_surface.GetDisplay(), p_surface.GetConfig(), p_attribute, &l_value );
		return l_value;
	}

	// The count must be taken before the work under test; on a mismatch the latest error's text is
	// printed.
	void ExpectNoXErrors( std::size_t p_before )
	{
		std::vector< std::string > l_errors = GlWindow::XErrors();
		EXPECT_EQ( p_before, l_errors.size() ) << ( l_errors.empty() ? std::string() : l_errors.back() );
	}
}

// A macro and not a function, because ASSERT_TRUE returns from the function it stands in: here
// that ends the test before a null surface is used.
#define REQUIRE_SURFACE( p_host ) \
	ASSERT_TRUE( ( p_host ).m_pSurface ) << ( p_host ).m_strError

TEST( GlxSurface, RefusesHandlesThatAreNoWindows )
{
	GlWindow::InitialiseX();
	std::size_t l_errors = GlWindow::XErrors().size();
	// Destroyed, with its connection kept open so that the server cannot give its id to another client.
	BareXWindow l_window;
	ASSERT_TRUE( l_window.IsOk() );
	// The id is noted while the window still exists, to be tried once it is gone.
	unsigned long const l_gone = l_window.GetWindow();
	l_window.Destroy();

	struct Case { char const * m_name; unsigned long m_handle; char const * m_error; };
	Case const l_cases[] =
	{
		{ "zero", 0, "the native window handle is 0" },
		{ "destroyed window", l_gone, "the native window handle is not an X window" },
		{ "never a window", 0x7ffffff0ul, "the native window handle is not an X window" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		std::string l_strError;
		EXPECT_EQ( nullptr, GlxSurface::FromNative( l_case.m_handle, l_strError ) );
		EXPECT_EQ( l_case.m_error, l_strError );
	}

	// Refusals were trapped, not passed on to the process's handler; no connection is left open.
	ExpectNoXErrors( l_errors );
	EXPECT_EQ( nullptr, GlxLayer::GetDisplay() );
}

TEST( GlxSurface, MakesAGlChildOfAnyHostWindow )
{
	struct Case { char const * m_name; Trivet::Resources::ePIXEL_FORMAT m_eFormat; int m_iColour; int m_iAlpha; };
	// The bit counts are minimums. GLX may offer a deeper configuration, so the 16-bit case also
	// passes with 8 bits of red.
	Case const l_cases[] =
	{
		{ "32-bit", Trivet::Resources::eA8R8G8B8, 8, 8 },
		{ "24-bit", Trivet::Resources::eR8G8B8, 8, 0 },
		{ "16-bit", Trivet::Resources::eA1R5G5B5, 5, 1 },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		// A new host and surface for each case; both are gone before the next one starts.
		HostSurface l_host( 70, 30, l_case.m_eFormat );
		REQUIRE_SURFACE( l_host );
		GlxSurface const & l_surface = *l_host.m_pSurface;
		EXPECT_EQ( True, GetConfigAttrib( l_surface, GLX_DOUBLEBUFFER ) );
		EXPECT_NE( 0, GetConfigAttrib( l_surface, GLX_RENDER_TYPE ) & GLX_RGBA_BIT );
		EXPECT_GE( GetConfigAttrib( l_surface, GLX_DEPTH_SIZE ), 16 );
		EXPECT_GE( GetConfigAttrib( l_surface, GLX_RED_SIZE ), l_case.m_iColour );
		EXPECT_GE( GetConfigAttrib( l_surface, GLX_ALPHA_SIZE ), l_case.m_iAlpha );

		// The child: inside the host, at its size, of the configuration's visual.
		::Window l_root = 0;
		::Window l_parent = 0;
		::Window * l_pChildren = nullptr;
		unsigned int l_count = 0;
		ASSERT_TRUE( XQueryTree( l_surface.GetDisplay(), l_surface.GetWindow(), &l_root, &l_parent, &l_pChildren, &l_count ) );

		if ( l_pChildren )
		{
			// Xlib allocates the list and the caller frees it; the pointer stays null when the
			// window has no children.
			XFree( l_pChildren );
		}

		EXPECT_EQ( l_host.m_host.GetWindow(), l_parent );
		XWindowAttributes l_attributes = {};
		ASSERT_TRUE( XGetWindowAttributes( l_surface.GetDisplay(), l_surface.GetWindow(), &l_attributes ) );
		EXPECT_EQ( 70, l_attributes.width );
		EXPECT_EQ( 30, l_attributes.height );
		// GLX refuses to bind a context to a window whose visual does not match its configuration,
		// so the child cannot simply take over the host's visual.
		EXPECT_EQ( static_cast< unsigned long >( GetConfigAttrib( l_surface, GLX_VISUAL_ID ) ), XVisualIDFromVisual( l_attributes.visual ) );
		// A window is viewable only if it and all its ancestors are mapped, so this covers the
		// host as well.
		EXPECT_EQ( IsViewable, l_attributes.map_state );
	}
}

TEST( GlxSurface, ChildFollowsTheHostSizeAndGoesFirst )
{
	HostSurface l_host( 64, 48 );
	REQUIRE_SURFACE( l_host );
	GlxSurface & l_surface = *l_host.m_pSurface;
	ContextGuard l_context( GlxLayer::CreateLegacy( l_surface, nullptr, nullptr ) );
	ASSERT_NE( nullptr, l_context.m_context );

	// The child is still 64 by 48 here. MakeCurrent has to bring it to the host's size, and both
	// the size the surface remembers and the one the server reports are checked.
	l_host.m_host.Resize( 120, 90 );
	ASSERT_TRUE( GlxLayer::MakeCurrent( l_surface, l_context.m_context ) );
	EXPECT_EQ( 120, l_surface.GetWidth() );
	EXPECT_EQ( 90, l_surface.GetHeight() );
	XWindowAttributes l_attributes = {};
	ASSERT_TRUE( XGetWindowAttributes( l_surface.GetDisplay(), l_surface.GetWindow(), &l_attributes ) );
	EXPECT_EQ( 120, l_attributes.width );
	EXPECT_EQ( 90, l_attributes.height );

	// A resize between frames is followed at the swap.
	l_host.m_host.Resize( 33, 44 );
	GlxLayer::Swap( l_surface );
	ASSERT_TRUE( XGetWindowAttributes( l_surface.GetDisplay(), l_surface.GetWindow(), &l_attributes ) );
	EXPECT_EQ( 33, l_attributes.width );
	EXPECT_EQ( 44, l_attributes.height );
	// Released before the surface goes, so that no context stays current on a destroyed window.
	GlxLayer::Release();
	EXPECT_EQ( nullptr, glXGetCurrentContext() );

	EXPECT_EQ( 1u, l_host.m_host.ChildCount() );
	// The host is still alive, so the count drops from 1 to 0 only if the surface itself destroys
	// its child.
	l_host.m_pSurface.reset();
	EXPECT_EQ( 0u, l_host.m_host.ChildCount() );
}

TEST( GlxSurface, SurvivesItsHostWindow )
{
	GlWindow::InitialiseX();
	std::size_t l_errors = GlWindow::XErrors().size();
	HostSurface l_host;
	REQUIRE_SURFACE( l_host );
	// Held as a plain pointer and not in a ContextGuard: the display check at the end needs the
	// context destroyed before it, while a guard would act after it.
	GLXContext l_context = GlxLayer::CreateLegacy( *l_host.m_pSurface, nullptr, nullptr );
	ASSERT_NE( nullptr, l_context );
	ASSERT_TRUE( GlxLayer::MakeCurrent( *l_host.m_pSurface, l_context ) );
	GlxLayer::Release();

	// X destroys a window's children along with it, so from here on the surface refers to a window
	// that no longer exists. A swap must then pass quietly and MakeCurrent must return false.
	l_host.m_host.Destroy();
	GlxLayer::Swap( *l_host.m_pSurface );
	EXPECT_FALSE( GlxLayer::MakeCurrent( *l_host.m_pSurface, l_context ) );
	GlxLayer::Release();
	GlxLayer::Destroy( l_context );
	l_host.m_pSurface.reset();
	ExpectNoXErrors( l_errors );
	// With both the context and the surface gone, the layer must have closed its display
	// connection.
	EXPECT_EQ( nullptr, GlxLayer::GetDisplay() );
}

TEST( GlxLayer, LegacyContextDrawsAndSwaps )
{
	HostSurface l_host( 32, 16 );
	REQUIRE_SURFACE( l_host );
	// Starts as true so that the check below proves CreateLegacy wrote the answer; the sharing
	// test starts from false for the same reason.
	bool l_bShared = true;
	ContextGuard l_context( GlxLayer::CreateLegacy( *l_host.m_pSurface, nullptr, &l_bShared ) );
	ASSERT_NE( nullptr, l_context.m_context );
	EXPECT_FALSE( l_bShared );
	// Creating a context must not make it current, and asking for a null context must fail.
	EXPECT_EQ( nullptr, glXGetCurrentContext() );
	EXPECT_FALSE( GlxLayer::MakeCurrent( *l_host.m_pSurface, nullptr ) );

	ASSERT_TRUE( GlxLayer::MakeCurrent( *l_host.m_pSurface, l_context.m_context ) );
	EXPECT_EQ( l_context.m_context, glXGetCurrentContext() );
	// Without attributes: a compatibility context, with the fixed-function state.
	GLint l_iMask = 0;
	glGetIntegerv( GlContextProfileMask, &l_iMask );
	EXPECT_EQ( 0, l_iMask & GlContextCoreProfileBit );
	GLint l_iMatrixMode = 0;
	glGetIntegerv( GL_MATRIX_MODE, &l_iMatrixMode );
	// One check covers both queries. A core context would raise an error for GL_MATRIX_MODE, which
	// it no longer knows.
	EXPECT_EQ( GL_NO_ERROR, glGetError() );
	EXPECT_EQ( GL_MODELVIEW, l_iMatrixMode );

	// Parallel tests' windows may cover this one: the server keeps its pixels all the same.
	XSetWindowAttributes l_keep = {};
	l_keep.backing_store = Always;
	// The mask tells the server to read only the backing store field, so the zeroes in the rest of
	// the structure change nothing.
	XChangeWindowAttributes( l_host.m_pSurface->GetDisplay(), l_host.m_pSurface->GetWindow(), CWBackingStore, &l_keep );
	glClearColor( 1.0f, 0.0f, 0.0f, 1.0f );
	glClear( GL_COLOR_BUFFER_BIT );
	// Makes sure the clear has finished in the back buffer before the X server is asked for
	// pixels.
	glFinish();
	// The child window shows the colour only after the swap; the server's own pixels are the oracle.
	GlxSurface const & l_surface = *l_host.m_pSurface;
	auto l_windowPixel = [&l_surface]()
	{
		XImage * l_pImage = XGetImage( l_surface.GetDisplay(), l_surface.GetWindow(), 5, 5, 1, 1, AllPlanes, ZPixmap );
		// A failed read becomes 0xadbeef after the mask below, which cannot be mistaken for the
		// red 0xff0000.
		unsigned long l_pixel = l_pImage ? XGetPixel( l_pImage, 0, 0 ) : 0xdeadbeef;

		if ( l_pImage )
		{
			XDestroyImage( l_pImage );
		}

		return l_pixel & 0xffffff;
	};
	EXPECT_NE( 0xff0000ul, l_windowPixel() );
	GlxLayer::Swap( *l_host.m_pSurface );
	EXPECT_EQ( 0xff0000ul, l_windowPixel() );

	GlxLayer::Release();
	EXPECT_EQ( nullptr, glXGetCurrentContext() );
}

TEST( GlxLayer, SharesObjectsAtCreation )
{
	HostSurface l_first;
	HostSurface l_second;
	REQUIRE_SURFACE( l_first );
	REQUIRE_SURFACE( l_second );
	ContextGuard l_main( GlxLayer::CreateLegacy( *l_first.m_pSurface, nullptr, nullptr ) );
	ASSERT_NE( nullptr, l_main.m_context );
	bool l_bShared = false;
	ContextGuard l_shared( GlxLayer::CreateLegacy( *l_second.m_pSurface, l_main.m_context, &l_bShared ) );
	ASSERT_NE( nullptr, l_shared.m_context );
	EXPECT_TRUE( l_bShared );
	// The control: it lives on the same surface as the sharing context, so a different answer for
	// the texture can only come from the sharing.
	ContextGuard l_alone( GlxLayer::CreateLegacy( *l_second.m_pSurface, nullptr, nullptr ) );
	ASSERT_NE( nullptr, l_alone.m_context );

	ASSERT_TRUE( GlxLayer::MakeCurrent( *l_first.m_pSurface, l_main.m_context ) );
	GLuint l_texture = 0;
	glGenTextures( 1, &l_texture );
	// glGenTextures only reserves a name. It becomes a texture at its first bind, and glIsTexture
	// answers false until then.
	glBindTexture( GL_TEXTURE_2D, l_texture );
	// The commands must be complete before another context can rely on seeing the new object.
	glFinish();
	ASSERT_EQ( GL_TRUE, glIsTexture( l_texture ) );

	ASSERT_TRUE( GlxLayer::MakeCurrent( *l_second.m_pSurface, l_shared.m_context ) );
	EXPECT_EQ( GL_TRUE, glIsTexture( l_texture ) );
	ASSERT_TRUE( GlxLayer::MakeCurrent( *l_second.m_pSurface, l_alone.m_context ) );
	EXPECT_EQ( GL_FALSE, glIsTexture( l_texture ) );
	GlxLayer::Release();
}

TEST( GlxLayer, AttributeContextsAndRefusals )
{
	GlWindow::InitialiseX();
	std::size_t l_errors = GlWindow::XErrors().size();
	HostSurface l_host;
	REQUIRE_SURFACE( l_host );
	ASSERT_TRUE( GlxLayer::HasCreateContextAttribs( *l_host.m_pSurface ) );
	ContextGuard l_main( GlxLayer::CreateLegacy( *l_host.m_pSurface, nullptr, nullptr ) );

	struct Case { char const * m_name; int m_iMajor; int m_iMinor; bool m_bCreated; };
	Case const l_cases[] =
	{
		{ "3.3 forward compatible", 3, 3, true },
		{ "3.1 forward compatible", 3, 1, true },
		{ "version 9.9 refused", 9, 9, false },
		{ "version 0.1 refused", 0, 1, false },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		// Pairs of attribute and value, closed by a single 0.
		int const l_attribs[] = { ContextMajorVersion, l_case.m_iMajor, ContextMinorVersion, l_case.m_iMinor, ContextFlags, ContextForwardCompatible, 0 };
		ContextGuard l_context( GlxLayer::CreateWithAttribs( *l_host.m_pSurface, l_main.m_context, l_attribs ) );
		EXPECT_EQ( l_case.m_bCreated, l_context.m_context != nullptr );

		if ( l_context.m_context )
		{
			ASSERT_TRUE( GlxLayer::MakeCurrent( *l_host.m_pSurface, l_context.m_context ) );
			GLint l_iMajor = 0;
			GLint l_iMinor = 0;
			GLint l_iFlags = 0;
			glGetIntegerv( GL_MAJOR_VERSION, &l_iMajor );
			glGetIntegerv( GL_MINOR_VERSION, &l_iMinor );
			glGetIntegerv( GL_CONTEXT_FLAGS, &l_iFlags );
			// A driver may return a later compatible version than the one asked for: with 3.1
			// requested, a 4.5 context gives 45 against 31 and passes.
			EXPECT_GE( l_iMajor * 10 + l_iMinor, l_case.m_iMajor * 10 + l_case.m_iMinor );
			EXPECT_NE( 0, l_iFlags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT );
			GLint l_iMask = 0;
			glGetIntegerv( GlContextProfileMask, &l_iMask );

			// Profiles exist from version 3.2 on, so 3.3 (33) is checked and 3.1 (31) is skipped.
			if ( l_case.m_iMajor * 10 + l_case.m_iMinor >= 32 )
			{
				// No profile attribute: the core profile.
				EXPECT_NE( 0, l_iMask & GlContextCoreProfileBit );
				EXPECT_EQ( 0, l_iMask & GlContextCompatibilityProfileBit );
			}

			// Created with the main context as share.
			GlxLayer::Release();
		}
	}

	// GLX reports a refused version as an X error, so the two refusals must have been trapped
	// inside the layer.
	ExpectNoXErrors( l_errors );
}

TEST( GlxErrorTrap, CatchesOnlyItsDisplay )
{
	BareXWindow l_window;
	ASSERT_TRUE( l_window.IsOk() );
	Display * l_pDisplay = l_window.GetDisplay();
	std::size_t l_errors = GlWindow::XErrors().size();
	{
		GlxErrorTrap l_trap( l_pDisplay );
		XWindowAttributes l_attributes = {};
		XGetWindowAttributes( l_pDisplay, 0x7ffffff0ul, &l_attributes );
		// End says whether an error was caught, and the code can still be read after it.
		EXPECT_TRUE( l_trap.End() );
		EXPECT_EQ( BadWindow, l_trap.GetErrorCode() );
	}
	{
		GlxErrorTrap l_trap( l_pDisplay );
		// A valid request under a second trap: the BadWindow caught by the first one must not
		// carry over.
		XMapWindow( l_pDisplay, l_window.GetWindow() );
		EXPECT_FALSE( l_trap.End() );
		EXPECT_EQ( 0, l_trap.GetErrorCode() );
	}
	ExpectNoXErrors( l_errors );

	// Another display's errors reach the handler the trap replaced.
	Display * l_pOther = XOpenDisplay( nullptr );
	ASSERT_NE( nullptr, l_pOther );
	{
		GlxErrorTrap l_trap( l_pDisplay );
		XWindowAttributes l_attributes = {};
		// This call waits for the server's reply, so the other display's error arrives while the
		// trap is still in place.
		XGetWindowAttributes( l_pOther, 0x7ffffff0ul, &l_attributes );
		EXPECT_FALSE( l_trap.End() );
	}
	XCloseDisplay( l_pOther );
	// Exactly one more entry: the other display's error got through, while the one trapped earlier
	// was not recorded.
	EXPECT_EQ( l_errors + 1, GlWindow::XErrors().size() );
}

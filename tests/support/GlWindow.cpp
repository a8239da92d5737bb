/*
 * Creates an X window with a double-buffered GLX context and makes it current on the calling
 * thread. Process-wide set-up runs once before the first connection: Xlib threading, an error
 * handler and a lasting anchor connection. Construction then goes from display to configuration,
 * visual, window and context, stopping at the first failure with a message. Whatever was made by
 * then stays in the members for the destructor to release, and a null context marks the failure.
 */
#include "support/GlWindow.h"

#include <X11/Xlib.h>
#include <GL/glx.h>

#include <cstdio>
#include <mutex>

namespace TrivetTest
{
	namespace
	{
		// Guards g_errors, since Xlib calls the handler on whichever thread is processing the
		// error.
		std::mutex g_errorsMutex;
		std::vector< std::string > g_errors;

		int OnXError( Display * p_display, XErrorEvent * p_event )
		{
			char l_text[256] = { 0 };
			XGetErrorText( p_display, p_event->error_code, l_text, sizeof( l_text ) );
			std::string l_message = "X error " + std::to_string( int( p_event->error_code ) ) + " (" + l_text + "), request " + std::to_string( int( p_event->request_code ) );
			std::fprintf( stderr, "%s\n", l_message.c_str() );
			std::lock_guard< std::mutex > l_lock( g_errorsMutex );
			g_errors.push_back( l_message );
			// Xlib ignores this value; merely returning lets the program continue. The handler
			// must not send requests on the display.
			return 0;
		}
	}

	void GlWindow::InitialiseX()
	{
		static std::once_flag l_once;
		std::call_once( l_once, []()
		{
			XInitThreads();
			XSetErrorHandler( OnXError );
			// Kept open for the whole run: Mesa unloads its driver with the last GLX connection, and the
			// leak reports of a fast-unwinding program could then not name the driver's module.
			static Display * s_pAnchor = XOpenDisplay( nullptr );
			int l_major = 0;
			int l_minor = 0;

			if ( s_pAnchor )
			{
				// Opening a display does not involve GLX by itself; these queries make the anchor
				// a GLX connection. l_major is reused to receive the configuration count.
				glXQueryVersion( s_pAnchor, &l_major, &l_minor );
				if ( GLXFBConfig * l_pConfigs = glXGetFBConfigs( s_pAnchor, DefaultScreen( s_pAnchor ), &l_major ) )
				{
					XFree( l_pConfigs );
				}
			}
		} );
	}

	std::vector< std::string > GlWindow::XErrors()
	{
		std::lock_guard< std::mutex > l_lock( g_errorsMutex );
		// The copy is made under the lock, so a caller can walk it while new errors arrive.
		return g_errors;
	}

	GlWindow::GlWindow( int p_width, int p_height )
		: m_width( p_width )
		, m_height( p_height )
	{
		InitialiseX();
		m_display = XOpenDisplay( nullptr );

		if ( !m_display )
		{
			m_error = "cannot open the X display";
			return;
		}

		// The colour and depth sizes are minimums, and GLX sorts the matches with the preferred
		// one first.
		int l_attributes[] =
		{
			GLX_X_RENDERABLE, True,
			GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
			GLX_RENDER_TYPE, GLX_RGBA_BIT,
			GLX_RED_SIZE, 8,
			GLX_GREEN_SIZE, 8,
			GLX_BLUE_SIZE, 8,
			GLX_ALPHA_SIZE, 8,
			GLX_DEPTH_SIZE, 24,
			GLX_DOUBLEBUFFER, True,
			None
		};
		int l_count = 0;
		GLXFBConfig * l_configs = glXChooseFBConfig( m_display, DefaultScreen( m_display ), l_attributes, &l_count );

		if ( !l_configs || l_count == 0 )
		{
			m_error = "no matching GLX frame-buffer configuration";
			return;
		}

		// XFree releases only the array; the configuration handle copied out of it stays valid.
		GLXFBConfig l_config = l_configs[0];
		XFree( l_configs );
		XVisualInfo * l_visual = glXGetVisualFromFBConfig( m_display, l_config );

		if ( !l_visual )
		{
			m_error = "no visual for the GLX configuration";
			return;
		}

		::Window l_root = RootWindow( m_display, l_visual->screen );
		// The chosen visual may differ from the root's, and a window with a colormap of another
		// visual is refused with BadMatch.
		m_colormap = XCreateColormap( m_display, l_root, l_visual->visual, AllocNone );
		XSetWindowAttributes l_windowAttributes = {};
		l_windowAttributes.colormap = m_colormap;
		l_windowAttributes.event_mask = StructureNotifyMask | ExposureMask;
		m_window = XCreateWindow( m_display, l_root, 0, 0, unsigned( m_width ), unsigned( m_height ), 0, l_visual->depth, InputOutput, l_visual->visual, CWColormap | CWEventMask, &l_windowAttributes );
		XFree( l_visual );

		if ( !m_window )
		{
			m_error = "cannot create the X window";
			return;
		}

		XMapWindow( m_display, m_window );
		XSync( m_display, False );
		// A context created without attributes is a compatibility-profile context.
		m_context = glXCreateNewContext( m_display, l_config, GLX_RGBA_TYPE, nullptr, True );

		if ( !m_context )
		{
			m_error = "cannot create the GLX context";
			return;
		}

		if ( !MakeCurrent() )
		{
			m_error = "cannot make the GLX context current";
			glXDestroyContext( m_display, m_context );
			// IsOk tests only this pointer, so it must be null here; that also keeps the
			// destructor from destroying the context twice.
			m_context = nullptr;
		}
	}

	GlWindow::~GlWindow()
	{
		if ( m_display )
		{
			if ( m_context )
			{
				// A context that is still current is not really destroyed until it is released, so
				// the release comes first.
				glXMakeCurrent( m_display, None, nullptr );
				glXDestroyContext( m_display, m_context );
			}

			if ( m_window )
			{
				XDestroyWindow( m_display, m_window );
			}

			if ( m_colormap )
			{
				XFreeColormap( m_display, m_colormap );
			}

			XCloseDisplay( m_display );
		}
	}

	bool GlWindow::MakeCurrent()
	{
		// The binding holds for the calling thread only, and a context can be current in one
		// thread at a time.
		return m_context && glXMakeCurrent( m_display, m_window, m_context );
	}

	void GlWindow::ReleaseCurrent()
	{
		if ( m_display )
		{
			glXMakeCurrent( m_display, None, nullptr );
		}
	}

	void GlWindow::SwapBuffers()
	{
		if ( m_context )
		{
			glXSwapBuffers( m_display, m_window );
		}
	}
}

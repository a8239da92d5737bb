/*
 * Opens a private Xlib connection, maps a black window on it and offers a few operations on that
 * window. If no connection opens, the window id stays 0, and that id is the guard that turns the
 * later operations into no-ops. Each change is followed by XSync, so the server has handled it
 * before a caller looks at the window through another connection.
 */
#include "support/BareXWindow.h"

#include "support/GlWindow.h"

#include <X11/Xlib.h>

namespace TrivetTest
{
	BareXWindow::BareXWindow( int p_width, int p_height )
	{
		GlWindow::InitialiseX();
		m_display = XOpenDisplay( nullptr );

		if ( m_display )
		{
			int l_screen = DefaultScreen( m_display );
			m_window = XCreateSimpleWindow( m_display, RootWindow( m_display, l_screen ), 0, 0, unsigned( p_width ), unsigned( p_height ), 0
				, BlackPixel( m_display, l_screen ), BlackPixel( m_display, l_screen ) );
			XMapWindow( m_display, m_window );
			XSync( m_display, False );
		}
	}

	BareXWindow::~BareXWindow()
	{
		Destroy();

		if ( m_display )
		{
			XCloseDisplay( m_display );
		}
	}

	void BareXWindow::Resize( int p_width, int p_height )
	{
		if ( m_window )
		{
			XResizeWindow( m_display, m_window, unsigned( p_width ), unsigned( p_height ) );
			XSync( m_display, False );
		}
	}

	void BareXWindow::Destroy()
	{
		if ( m_window )
		{
			XDestroyWindow( m_display, m_window );
			XSync( m_display, False );
			// The cleared id turns a second call, such as the destructor's, into a no-op.
			m_window = 0;
		}
	}

	unsigned long BareXWindow::ChildCount()const
	{
		if ( !m_window )
		{
			return 0;
		}

		::Window l_root = 0;
		::Window l_parent = 0;
		::Window * l_pChildren = nullptr;
		unsigned int l_count = 0;

		if ( !XQueryTree( m_display, m_window, &l_root, &l_parent, &l_pChildren, &l_count ) )
		{
			return 0;
		}

		// Xlib allocates this list, and leaves it null for a childless window.
		if ( l_pChildren )
		{
			XFree( l_pChildren );
		}

		return l_count;
	}
}

/*
 * Asks the X server about windows, to find, measure and close them from outside. List looks only
 * at the root's direct children, while Descendants and FindChildOfSize search the tree below a
 * given window. They share the connection opened by the constructor; without one they give an
 * empty list, 0 or false. A window may disappear between two requests, so attribute queries are
 * checked and X errors go to a handler that ignores them.
 */
#include "support/XTopWindows.h"


#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <mutex>

namespace TrivetTest
{
	namespace
	{
		// Gives 0 when the property is missing, has another type or is not one 32-bit item, so
		// callers cannot tell these from a stored 0.
		unsigned long ReadCardinal( Display * p_pDisplay, Window p_window, char const * p_szAtom, Atom p_type )
		{
			unsigned long l_ulReturn = 0;
			Atom l_actual = 0;
			int l_iFormat = 0;
			unsigned long l_ulCount = 0;
			unsigned long l_ulAfter = 0;
			unsigned char * l_pData = nullptr;

			if ( XGetWindowProperty( p_pDisplay, p_window, XInternAtom( p_pDisplay, p_szAtom, False ), 0, 1, False, p_type, &l_actual, &l_iFormat, &l_ulCount, &l_ulAfter, &l_pData ) == Success && l_pData )
			{
				if ( l_ulCount == 1 && l_iFormat == 32 )
				{
					// Xlib hands out format 32 items as longs, even where a long has 64 bits, so
					// reading a 32-bit type here would be wrong.
					l_ulReturn = *reinterpret_cast< unsigned long * >( l_pData );
				}

				XFree( l_pData );
			}

			return l_ulReturn;
		}

		// Tests all direct children before going deeper, so a direct match wins over a nested one.
		// After that the first subtree with a match wins, even if a later one has a match nearer
		// the top.
		unsigned long FindChild( Display * p_pDisplay, Window p_window, int p_iWidth, int p_iHeight )
		{
			Window l_root = 0;
			Window l_parent = 0;
			Window * l_pChildren = nullptr;
			unsigned int l_uiCount = 0;
			unsigned long l_ulReturn = 0;

			if ( XQueryTree( p_pDisplay, p_window, &l_root, &l_parent, &l_pChildren, &l_uiCount ) )
			{
				for ( unsigned int i = 0; i < l_uiCount && !l_ulReturn; ++i )
				{
					XWindowAttributes l_attributes;

					if ( XGetWindowAttributes( p_pDisplay, l_pChildren[i], &l_attributes ) && l_attributes.map_state == IsViewable && l_attributes.width == p_iWidth && l_attributes.height == p_iHeight )
					{
						l_ulReturn = l_pChildren[i];
					}
				}

				for ( unsigned int i = 0; i < l_uiCount && !l_ulReturn; ++i )
				{
					l_ulReturn = FindChild( p_pDisplay, l_pChildren[i], p_iWidth, p_iHeight );
				}

				if ( l_pChildren )
				{
					XFree( l_pChildren );
				}
			}

			return l_ulReturn;
		}
	}

	namespace
	{
		// Adds each parent's position on the way down: a child at 10, 20 with its own child at 5,
		// 5 lists the latter at 15, 25. A parent comes before its descendants, and hidden windows
		// are skipped with their subtrees.
		void ListDescendants( Display * p_pDisplay, Window p_window, int p_x, int p_y, std::vector< XTopWindow > & p_result )
		{
			Window l_root = 0;
			Window l_parent = 0;
			Window * l_pChildren = nullptr;
			unsigned int l_uiCount = 0;

			if ( XQueryTree( p_pDisplay, p_window, &l_root, &l_parent, &l_pChildren, &l_uiCount ) )
			{
				for ( unsigned int i = 0; i < l_uiCount; ++i )
				{
					XWindowAttributes l_attributes;

					if ( XGetWindowAttributes( p_pDisplay, l_pChildren[i], &l_attributes ) && l_attributes.map_state == IsViewable )
					{
						XTopWindow l_window;
						l_window.id = l_pChildren[i];
						l_window.x = p_x + l_attributes.x;
						l_window.y = p_y + l_attributes.y;
						l_window.width = l_attributes.width;
						l_window.height = l_attributes.height;
						p_result.push_back( l_window );
						ListDescendants( p_pDisplay, l_pChildren[i], l_window.x, l_window.y, p_result );
					}
				}

				if ( l_pChildren )
				{
					XFree( l_pChildren );
				}
			}
		}
	}

	std::vector< XTopWindow > XTopWindows::Descendants( unsigned long p_window )const
	{
		std::vector< XTopWindow > l_result;

		if ( m_pDisplay )
		{
			ListDescendants( m_pDisplay, p_window, 0, 0, l_result );
		}

		return l_result;
	}

	namespace
	{
		// Windows vanish while they are listed: such errors are expected.
		int IgnoreXError( Display *, XErrorEvent * )
		{
			return 0;
		}
	}

	XTopWindows::XTopWindows()
		: m_pDisplay( nullptr )
	{
		// XInitThreads should come before other Xlib calls, and the error handler belongs to the
		// whole process, so both are set once and outlive this object. Xlib's default handler
		// would end the program on an error.
		static std::once_flag l_once;
		std::call_once( l_once, []()
		{
			XInitThreads();
			XSetErrorHandler( IgnoreXError );
		} );
		m_pDisplay = XOpenDisplay( nullptr );
	}

	XTopWindows::~XTopWindows()
	{
		if ( m_pDisplay )
		{
			XCloseDisplay( m_pDisplay );
		}
	}

	std::vector< XTopWindow > XTopWindows::List( unsigned long p_pid )const
	{
		std::vector< XTopWindow > l_result;

		if ( !m_pDisplay )
		{
			return l_result;
		}

		XSync( m_pDisplay, False );
		Window l_root = 0;
		Window l_parent = 0;
		Window * l_pChildren = nullptr;
		unsigned int l_uiCount = 0;

		if ( XQueryTree( m_pDisplay, DefaultRootWindow( m_pDisplay ), &l_root, &l_parent, &l_pChildren, &l_uiCount ) )
		{
			for ( unsigned int i = 0; i < l_uiCount; ++i )
			{
				XWindowAttributes l_attributes;

				// Also skips a window that vanished after the tree was read.
				if ( !XGetWindowAttributes( m_pDisplay, l_pChildren[i], &l_attributes ) || l_attributes.map_state != IsViewable )
				{
					continue;
				}

				XTopWindow l_window;
				l_window.id = l_pChildren[i];
				l_window.pid = ReadCardinal( m_pDisplay, l_pChildren[i], "_NET_WM_PID", XA_CARDINAL );
				l_window.transientFor = ReadCardinal( m_pDisplay, l_pChildren[i], "WM_TRANSIENT_FOR", XA_WINDOW );
				l_window.x = l_attributes.x;
				l_window.y = l_attributes.y;
				l_window.width = l_attributes.width;
				l_window.height = l_attributes.height;
				char * l_szName = nullptr;

				if ( XFetchName( m_pDisplay, l_pChildren[i], &l_szName ) && l_szName )
				{
					l_window.name = l_szName;
					XFree( l_szName );
				}

				// A p_pid of 0 lists every viewable window. One without a readable _NET_WM_PID has
				// pid 0 and so appears only then.
				if ( !p_pid || l_window.pid == p_pid )
				{
					l_result.push_back( l_window );
				}
			}

			if ( l_pChildren )
			{
				XFree( l_pChildren );
			}
		}

		return l_result;
	}

	bool XTopWindows::RequestClose( unsigned long p_window )const
	{
		if ( !m_pDisplay )
		{
			return false;
		}

		XWindowAttributes l_attributes;

		// The attributes are not used; the query only shows that the window still exists.
		if ( !XGetWindowAttributes( m_pDisplay, p_window, &l_attributes ) )
		{
			return false;
		}

		XEvent l_event;
		std::memset( &l_event, 0, sizeof( l_event ) );
		l_event.xclient.type = ClientMessage;
		l_event.xclient.window = p_window;
		l_event.xclient.message_type = XInternAtom( m_pDisplay, "WM_PROTOCOLS", False );
		l_event.xclient.format = 32;
		// Asks the owning program to close the window, as a window manager's close button does.
		// The program may refuse or ask the user first.
		l_event.xclient.data.l[0] = long( XInternAtom( m_pDisplay, "WM_DELETE_WINDOW", False ) );
		l_event.xclient.data.l[1] = CurrentTime;
		Status l_status = XSendEvent( m_pDisplay, p_window, False, NoEventMask, &l_event );
		XSync( m_pDisplay, False );
		// True means that the event was sent, not that the window has closed.
		return l_status != 0;
	}

	unsigned long XTopWindows::FindChildOfSize( unsigned long p_window, int p_iWidth, int p_iHeight )const
	{
		return m_pDisplay ? FindChild( m_pDisplay, p_window, p_iWidth, p_iHeight ) : 0;
	}
}

/*
 * Readies Xlib and GDK for a wx host and turns a wx window into an X window id. PrepareX11 also
 * installs two handlers; the one for protocol errors logs and adds to a shared counter that
 * GetXErrorCount reads. In the id lookup, a null window, a missing GDK window or another back-end
 * leaves the id at 0, which is logged and returned.
 */
#include "GuiCommon/NativeWindow.h"

#include "Trivet3D/main/Logger.h"

#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace GuiCommon
{
	namespace
	{
		std::atomic< unsigned int > s_uiXErrors( 0 );

		int LogXError( Display * p_pDisplay, XErrorEvent * p_pEvent )
		{
			char l_szText[256] = { 0 };
			// The last byte is kept out of the size, so the text stays zero-terminated.
			XGetErrorText( p_pDisplay, p_pEvent->error_code, l_szText, sizeof( l_szText ) - 1 );
			s_uiXErrors++;
			Trivet3D::Logger::LogError( "X error %d (%s), request %d.%d, resource 0x%lx", int( p_pEvent->error_code ), l_szText, int( p_pEvent->request_code ), int( p_pEvent->minor_code ), static_cast< unsigned long >( p_pEvent->resourceid ) );
			return 0;
		}

		int LogXIOError( Display * )
		{
			Trivet3D::Logger::LogError( "X I/O error: the connection to the X server is lost" );
			std::fputs( "X I/O error: the connection to the X server is lost\n", stderr );
			// Xlib ends the process when this returns; nothing more can be done.
			return 0;
		}
	}

	void PrepareX11()
	{
		// Must precede the other Xlib calls; GDK_BACKEND must be set before GTK opens its display.
		XInitThreads();
		setenv( "GDK_BACKEND", "x11", 1 );
		InstallXErrorHandlers();
	}

	void InstallXErrorHandlers()
	{
		XSetErrorHandler( &LogXError );
		XSetIOErrorHandler( &LogXIOError );
	}

	unsigned int GetXErrorCount()
	{
		return s_uiXErrors;
	}

	unsigned long GetNativeWindowHandle( wxWindow * p_pWindow )
	{
		unsigned long l_xid = 0;
		GtkWidget * l_pWidget = p_pWindow ? static_cast< GtkWidget * >( p_pWindow->GetHandle() ) : nullptr;

		if ( l_pWidget )
		{
			// Realising a widget realises its parents; a native window gets an X window of its own,
			// which the engine's child window lives in.
			gtk_widget_realize( l_pWidget );
			GdkWindow * l_pGdkWindow = p_pWindow->GTKGetDrawingWindow();

			if ( !l_pGdkWindow )
			{
				// Without a drawing window of its own, the widget's GDK window serves.
				l_pGdkWindow = gtk_widget_get_window( l_pWidget );
			}

			if ( l_pGdkWindow && GDK_IS_X11_WINDOW( l_pGdkWindow ) && gdk_window_ensure_native( l_pGdkWindow ) )
			{
				l_xid = gdk_x11_window_get_xid( l_pGdkWindow );
				// Waits for the server to process pending requests, so another connection can use
				// the id.
				gdk_display_sync( gdk_window_get_display( l_pGdkWindow ) );
			}
		}

		if ( !l_xid )
		{
			Trivet3D::Logger::LogError( "GetNativeWindowHandle - The window has no X11 window" );
		}

		return l_xid;
	}
}

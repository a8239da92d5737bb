// Asks a top-level window to close, as a window manager's close box does (WM_DELETE_WINDOW), or prints the
// ids of a process's top-level windows: "XCloseWindow <window id>", "XCloseWindow --list <pid>".
#include "support/XTopWindows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main( int argc, char ** argv )
{
	TrivetTest::XTopWindows l_windows;

	if ( !l_windows.IsOk() )
	{
		std::fprintf( stderr, "XCloseWindow: no X display\n" );
		return 2;
	}

	if ( argc == 3 && std::strcmp( argv[1], "--list" ) == 0 )
	{
		for ( TrivetTest::XTopWindow const & l_window : l_windows.List( std::strtoul( argv[2], nullptr, 0 ) ) )
		{
			std::printf( "%lu %s %lu %dx%d %s\n", l_window.id, l_window.transientFor ? "dialog" : "window", l_window.transientFor, l_window.width, l_window.height, l_window.name.c_str() );
		}

		return 0;
	}

	if ( argc == 2 )
	{
		return l_windows.RequestClose( std::strtoul( argv[1], nullptr, 0 ) ) ? 0 : 1;
	}

	std::fprintf( stderr, "usage: XCloseWindow <window id> | --list <pid>\n" );
	return 2;
}

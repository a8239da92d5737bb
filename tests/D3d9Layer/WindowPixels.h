#pragma once

// Pixels of X windows drawn by the Direct3D 9 layer, read back from the server.
#include "support/BareXWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>

// Xlib's macros come after GoogleTest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace TrivetTest
{
	namespace WindowPixels
	{
		//! Moves the window to a place of its own on the screen and raises it: test programs run side by side on
		//! one X server, and a covered window loses what was drawn under the cover.
		inline void Place( TrivetTest::BareXWindow & p_window, int p_iOffset = 0 )
		{
			static int const s_slots = ( 1280 / 70 ) * ( 1024 / 70 ) - 1;
			int l_slot = 1 + ( int( getpid() ) + p_iOffset ) % s_slots;
			XMoveWindow( p_window.GetDisplay(), p_window.GetWindow(), ( l_slot % ( 1280 / 70 ) ) * 70, ( l_slot / ( 1280 / 70 ) ) * 70 );
			XRaiseWindow( p_window.GetDisplay(), p_window.GetWindow() );
			XSync( p_window.GetDisplay(), False );
		}

		inline void Raise( TrivetTest::BareXWindow const & p_window )
		{
			XRaiseWindow( p_window.GetDisplay(), p_window.GetWindow() );
			XSync( p_window.GetDisplay(), False );
		}

		inline unsigned long ReadPixel( TrivetTest::BareXWindow const & p_window, int p_x, int p_y )
		{
			// The layer draws into a child window covering the host.
			Window l_root = 0;
			Window l_parent = 0;
			Window * l_pChildren = nullptr;
			unsigned int l_count = 0;
			XSync( p_window.GetDisplay(), False );
			XQueryTree( p_window.GetDisplay(), p_window.GetWindow(), &l_root, &l_parent, &l_pChildren, &l_count );
			Window l_target = l_count ? l_pChildren[l_count - 1] : p_window.GetWindow();
			if ( l_pChildren )
			{
				XFree( l_pChildren );
			}
			XImage * l_pImage = XGetImage( p_window.GetDisplay(), l_target, p_x, p_y, 1, 1, AllPlanes, ZPixmap );
			unsigned long l_pixel = l_pImage ? XGetPixel( l_pImage, 0, 0 ) & 0xFFFFFF : 0xDEADBEEF;
			if ( l_pImage )
			{
				XDestroyImage( l_pImage );
			}
			return l_pixel;
		}

		inline int Channel( unsigned long p_pixel, int p_shift )
		{
			return int( ( p_pixel >> p_shift ) & 0xFF );
		}

		inline void ExpectPixel( unsigned long p_pixel, int p_r, int p_g, int p_b, int p_tolerance = 2 )
		{
			EXPECT_NEAR( p_r, Channel( p_pixel, 16 ), p_tolerance ) << std::hex << p_pixel;
			EXPECT_NEAR( p_g, Channel( p_pixel, 8 ), p_tolerance ) << std::hex << p_pixel;
			EXPECT_NEAR( p_b, Channel( p_pixel, 0 ), p_tolerance ) << std::hex << p_pixel;
		}

	}
}

/*
 * Puts a GLX child window over a host's X window and keeps the two the same size. FromNative
 * checks the host and takes a reference on the layer's display connection, which the destructor
 * gives back. ChooseConfig then creates the colormap and child window, and FollowHost later drains
 * the host's queued events to update the stored size and resize the child. m_window is the shared
 * state: 0 means there is nothing to draw into. Requests that the server may refuse run under a
 * GlxErrorTrap, whose End tells whether one failed.
 */
#include "GlxLayer/GlxSurface.h"

#include "GlxLayer/GlxErrorTrap.h"
#include "GlxLayer/GlxLayer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/glx.h>

#include <vector>

namespace Trivet
{
	namespace Glx
	{
		namespace
		{
			struct ChannelBits
			{
				int m_iColour;
				int m_iAlpha;
			};

			//! The least bits per colour channel and of alpha the format asks for.
			ChannelBits GetChannelBits( Trivet::Resources::ePIXEL_FORMAT p_eFormat )
			{
				switch ( p_eFormat )
				{
				case Trivet::Resources::eA1R5G5B5:
					return { 5, 1 };

				case Trivet::Resources::eA4R4G4B4:
					return { 4, 4 };

				case Trivet::Resources::eR8G8B8:
					return { 8, 0 };

				default:
					// Luminance and compressed formats are texture formats: a window gets 32-bit colour.
					return { 8, 8 };
				}
			}
		}

		std::unique_ptr< GlxSurface > GlxSurface::FromNative( unsigned long p_hostWindow, std::string & p_strError )
		{
			if ( p_hostWindow == 0 )
			{
				p_strError = "the native window handle is 0";
				return nullptr;
			}

			Display * l_pDisplay = GlxLayer::AcquireDisplay();

			if ( !l_pDisplay )
			{
				p_strError = "cannot open the X display";
				return nullptr;
			}

			XWindowAttributes l_attributes = {};
			bool l_bFound = false;
			{
				GlxErrorTrap l_trap( l_pDisplay );
				// The trap is needed because a window id that does not exist raises an X error,
				// which would otherwise reach the process's handler.
				l_bFound = XGetWindowAttributes( l_pDisplay, p_hostWindow, &l_attributes ) != 0;
				// The host's resizes, seen on the layer's own connection.
				XSelectInput( l_pDisplay, p_hostWindow, StructureNotifyMask );
				// End comes first in the condition, so it runs even when the attribute query has
				// already failed.
				l_bFound = !l_trap.End() && l_bFound;
			}

			if ( !l_bFound )
			{
				p_strError = "the native window handle is not an X window";
				// No GlxSurface exists yet to release the reference in its destructor, so it is
				// given back here.
				GlxLayer::ReleaseDisplay();
				return nullptr;
			}

			// From here the surface owns the display reference. The host's visual and depth are
			// kept for ChooseConfig to match against.
			return std::unique_ptr< GlxSurface >( new GlxSurface( l_pDisplay, p_hostWindow, XScreenNumberOfScreen( l_attributes.screen )
				, l_attributes.width, l_attributes.height, XVisualIDFromVisual( l_attributes.visual ), l_attributes.depth ) );
		}

		GlxSurface::GlxSurface( Display * p_pDisplay, unsigned long p_hostWindow, int p_iScreen, int p_iWidth, int p_iHeight, unsigned long p_hostVisual, int p_iHostDepth )
			: m_pDisplay( p_pDisplay )
			, m_hostWindow( p_hostWindow )
			, m_iScreen( p_iScreen )
			, m_iWidth( p_iWidth )
			, m_iHeight( p_iHeight )
			, m_hostVisual( p_hostVisual )
			, m_iHostDepth( p_iHostDepth )
			, m_window( 0 )
			, m_colormap( 0 )
			, m_config( nullptr )
		{
		}

		GlxSurface::~GlxSurface()
		{
			{
				// The host may be gone already, and its children with it.
				GlxErrorTrap l_trap( m_pDisplay );

				// Zero when ChooseConfig never succeeded, or when FollowHost saw the host
				// destroyed.
				if ( m_window )
				{
					XDestroyWindow( m_pDisplay, m_window );
				}

				if ( m_colormap )
				{
					XFreeColormap( m_pDisplay, m_colormap );
				}

				XSelectInput( m_pDisplay, m_hostWindow, NoEventMask );
			}

			// The inner scope has ended the trap by now; this call may close the connection the
			// trap works on.
			GlxLayer::ReleaseDisplay();
		}

		bool GlxSurface::ChooseConfig( Trivet::Resources::ePIXEL_FORMAT p_eFormat, std::string & p_strError )
		{
			if ( m_window )
			{
				p_strError = "the surface has a configuration already";
				return false;
			}

			ChannelBits l_bits = GetChannelBits( p_eFormat );
			// The sizes are minimums, not exact values: eA1R5G5B5 asks for 5 bits a colour and 1
			// of alpha, and a configuration with 8 of each also qualifies.
			int l_attributes[] =
			{
				GLX_X_RENDERABLE, True,
				GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
				GLX_RENDER_TYPE, GLX_RGBA_BIT,
				GLX_DOUBLEBUFFER, True,
				GLX_RED_SIZE, l_bits.m_iColour,
				GLX_GREEN_SIZE, l_bits.m_iColour,
				GLX_BLUE_SIZE, l_bits.m_iColour,
				GLX_ALPHA_SIZE, l_bits.m_iAlpha,
				GLX_DEPTH_SIZE, 16,
				None
			};
			int l_iCount = 0;
			GLXFBConfig * l_pConfigs = glXChooseFBConfig( m_pDisplay, m_iScreen, l_attributes, &l_iCount );

			if ( !l_pConfigs || l_iCount <= 0 )
			{
				if ( l_pConfigs )
				{
					XFree( l_pConfigs );
				}

				p_strError = "no double-buffered RGBA GLX configuration with a depth buffer";
				return false;
			}

			// GLX sorts the best first; among those, the host's own visual, then one of the host's depth.
			GLXFBConfig l_config = nullptr;
			XVisualInfo * l_pVisual = nullptr;

			// Each pass walks the whole list with a weaker test. With a host of depth 24 and two
			// candidates of other visuals, the first of depth 32 and the second of depth 24, pass
			// 0 takes neither and pass 1 takes the second. Pass 2 takes the first candidate that
			// has a visual.
			for ( int l_iPass = 0; l_iPass < 3 && !l_config; ++l_iPass )
			{
				for ( int l_i = 0; l_i < l_iCount && !l_config; ++l_i )
				{
					XVisualInfo * l_pCandidate = glXGetVisualFromFBConfig( m_pDisplay, l_pConfigs[l_i] );

					if ( !l_pCandidate )
					{
						// A configuration without an X visual cannot serve a window.
						continue;
					}

					bool l_bTaken = ( l_iPass == 0 && l_pCandidate->visualid == m_hostVisual )
						|| ( l_iPass == 1 && l_pCandidate->depth == m_iHostDepth )
						|| l_iPass == 2;

					if ( l_bTaken )
					{
						l_config = l_pConfigs[l_i];
						// The taken visual is kept for the window creation and freed after it; the
						// rejected ones are freed at once.
						l_pVisual = l_pCandidate;
					}
					else
					{
						XFree( l_pCandidate );
					}
				}
			}

			// This frees only the array; the chosen GLXFBConfig handle stays valid.
			XFree( l_pConfigs );

			if ( !l_config )
			{
				p_strError = "no GLX configuration has an X visual";
				return false;
			}

			bool l_bCreated = false;
			{
				GlxErrorTrap l_trap( m_pDisplay );
				m_colormap = XCreateColormap( m_pDisplay, m_hostWindow, l_pVisual->visual, AllocNone );
				XSetWindowAttributes l_windowAttributes = {};
				l_windowAttributes.colormap = m_colormap;
				l_windowAttributes.border_pixel = 0;
				l_windowAttributes.background_pixmap = None;
				// Another depth than the parent's needs both a colormap and a border pixel.
				m_window = XCreateWindow( m_pDisplay, m_hostWindow, 0, 0, unsigned( m_iWidth > 0 ? m_iWidth : 1 ), unsigned( m_iHeight > 0 ? m_iHeight : 1 ), 0
					, l_pVisual->depth, InputOutput, l_pVisual->visual, CWColormap | CWBorderPixel | CWBackPixmap, &l_windowAttributes );
				XMapWindow( m_pDisplay, m_window );
				// XCreateWindow returns an id made on the client side, so a nonzero m_window does
				// not prove that the server accepted it. Only the trap's result does.
				l_bCreated = !l_trap.End() && m_window != 0;
			}

			XFree( l_pVisual );

			if ( !l_bCreated )
			{
				// Either id may be unknown to the server after the failure, so the clean-up
				// requests can be refused too.
				GlxErrorTrap l_trap( m_pDisplay );

				if ( m_window )
				{
					XDestroyWindow( m_pDisplay, m_window );
				}

				if ( m_colormap )
				{
					XFreeColormap( m_pDisplay, m_colormap );
				}

				// Cleared so that the destructor does not free them again and ChooseConfig can be
				// retried.
				m_window = 0;
				m_colormap = 0;
				p_strError = "cannot create a child window with the GLX configuration's visual";
				return false;
			}

			m_config = l_config;
			return true;
		}

		void GlxSurface::FollowHost()
		{
			XEvent l_event;
			int l_iWidth = m_iWidth;
			int l_iHeight = m_iHeight;

			// Every structure event of the host is taken off the queue; the last configuration counts.
			while ( XCheckWindowEvent( m_pDisplay, m_hostWindow, StructureNotifyMask, &l_event ) )
			{
				if ( l_event.type == ConfigureNotify )
				{
					l_iWidth = l_event.xconfigure.width;
					l_iHeight = l_event.xconfigure.height;
				}
				else if ( l_event.type == DestroyNotify && l_event.xdestroywindow.window == m_hostWindow )
				{
					// The server destroyed the child with its host: nothing is left to draw into.
					m_window = 0;
				}
			}

			// However many resizes were queued, one request is sent: from 800x600, events for
			// 810x600 and 1024x768 give a single resize to 1024x768. Zero sizes are ignored
			// because X refuses them.
			if ( ( l_iWidth != m_iWidth || l_iHeight != m_iHeight ) && l_iWidth > 0 && l_iHeight > 0 )
			{
				// Stored even without a child, so that a later ChooseConfig creates it at the
				// current size.
				m_iWidth = l_iWidth;
				m_iHeight = l_iHeight;

				if ( m_window )
				{
					GlxErrorTrap l_trap( m_pDisplay );
					XResizeWindow( m_pDisplay, m_window, unsigned( m_iWidth ), unsigned( m_iHeight ) );
				}
			}
		}
	}
}

/*
 * Creates, binds, swaps and destroys GLX contexts over one X display shared by the process. The
 * display is counted: each context created here holds one reference, which Destroy gives back, and
 * the last release closes the connection. Requests that may fail run inside a GlxErrorTrap, so an
 * X error becomes a null or false result, or is dropped, instead of reaching the process's
 * handler. Since a trap syncs its display when it ends, it has to end before that display can be
 * closed.
 */
#include "GlxLayer/GlxLayer.h"

#include "GlxLayer/GlxErrorTrap.h"
#include "GlxLayer/GlxSurface.h"

#include <X11/Xlib.h>
#include <GL/glx.h>

#include <cstring>
#include <mutex>

namespace Trivet
{
	namespace Glx
	{
		namespace
		{
			typedef GLXContext ( * PFNCreateContextAttribs )( Display *, GLXFBConfig, GLXContext, Bool, int const * );

			std::mutex g_displayMutex;
			Display * g_pDisplay = nullptr;
			unsigned g_uiReferences = 0;

			//! An exact match of one space-separated name.
			bool HasWord( char const * p_szList, char const * p_szWord )
			{
				if ( !p_szList )
				{
					return false;
				}

				std::size_t l_uiLength = std::strlen( p_szWord );

				// A hit inside a longer name is passed over and the search resumes one character
				// on. In "GLX_ARB_create_context_profile GLX_ARB_create_context" the first hit for
				// the shorter name is followed by '_', the second by the terminator, so the second
				// matches.
				for ( char const * l_szAt = std::strstr( p_szList, p_szWord ); l_szAt; l_szAt = std::strstr( l_szAt + 1, p_szWord ) )
				{
					bool l_bStarts = l_szAt == p_szList || l_szAt[-1] == ' ';
					bool l_bEnds = l_szAt[l_uiLength] == ' ' || l_szAt[l_uiLength] == '\0';

					if ( l_bStarts && l_bEnds )
					{
						return true;
					}
				}

				return false;
			}

			PFNCreateContextAttribs GetCreateContextAttribs()
			{
				// Looked up by hand: GLXEW's pointers are null until glewInit, which needs a context.
				return reinterpret_cast< PFNCreateContextAttribs >( glXGetProcAddressARB( reinterpret_cast< GLubyte const * >( "glXCreateContextAttribsARB" ) ) );
			}
		}

		void GlxLayer::InitialiseThreads()
		{
			static std::once_flag l_once;
			// XInitThreads has to come before other Xlib calls, hence the single call ahead of
			// opening the display.
			std::call_once( l_once, []()
			{
				XInitThreads();
			} );
		}

		Display * GlxLayer::AcquireDisplay()
		{
			InitialiseThreads();
			std::lock_guard< std::mutex > l_lock( g_displayMutex );

			if ( !g_pDisplay )
			{
				g_pDisplay = XOpenDisplay( nullptr );
			}

			// A failed open is not counted, so only a non-null result has to be paired with
			// ReleaseDisplay.
			if ( g_pDisplay )
			{
				++g_uiReferences;
			}

			return g_pDisplay;
		}

		void GlxLayer::ReleaseDisplay()
		{
			std::lock_guard< std::mutex > l_lock( g_displayMutex );

			// The first test keeps a surplus release from wrapping the unsigned count below zero.
			if ( g_uiReferences > 0 && --g_uiReferences == 0 )
			{
				XCloseDisplay( g_pDisplay );
				g_pDisplay = nullptr;
			}
		}

		Display * GlxLayer::GetDisplay()
		{
			// Takes no reference: the pointer stays valid only while someone else holds one.
			std::lock_guard< std::mutex > l_lock( g_displayMutex );
			return g_pDisplay;
		}

		GLXContext GlxLayer::CreateLegacy( GlxSurface const & p_surface, GLXContext p_share, bool * p_pShared )
		{
			Display * l_pDisplay = p_surface.GetDisplay();
			GLXContext l_result = nullptr;
			bool l_bShared = false;

			if ( p_pShared )
			{
				*p_pShared = false;
			}

			// AcquireDisplay is tested last, so a surface without a config returns with no
			// reference to give back.
			if ( !p_surface.GetConfig() || !AcquireDisplay() )
			{
				return nullptr;
			}

			if ( p_share )
			{
				GlxErrorTrap l_trap( l_pDisplay );
				l_result = glXCreateNewContext( l_pDisplay, p_surface.GetConfig(), GLX_RGBA_TYPE, p_share, True );

				// GLX can return a handle although the server refused the request. End syncs, so
				// that late error is seen here and the handle is discarded.
				if ( l_trap.End() && l_result )
				{
					glXDestroyContext( l_pDisplay, l_result );
					l_result = nullptr;
				}

				l_bShared = l_result != nullptr;
			}

			// Reached without a share context or after sharing failed; the second attempt gives an
			// unshared context, which p_pShared reports as false.
			if ( !l_result )
			{
				GlxErrorTrap l_trap( l_pDisplay );
				l_result = glXCreateNewContext( l_pDisplay, p_surface.GetConfig(), GLX_RGBA_TYPE, nullptr, True );

				if ( l_trap.End() && l_result )
				{
					glXDestroyContext( l_pDisplay, l_result );
					l_result = nullptr;
				}
			}

			if ( !l_result )
			{
				ReleaseDisplay();
			}
			else if ( p_pShared )
			{
				*p_pShared = l_bShared;
			}

			return l_result;
		}

		bool GlxLayer::HasCreateContextAttribs( GlxSurface const & p_surface )
		{
			return p_surface.GetDisplay()
				&& HasWord( glXQueryExtensionsString( p_surface.GetDisplay(), p_surface.GetScreen() ), "GLX_ARB_create_context" )
				&& GetCreateContextAttribs() != nullptr;
		}

		GLXContext GlxLayer::CreateWithAttribs( GlxSurface const & p_surface, GLXContext p_share, int const * p_pAttribs )
		{
			if ( !p_surface.GetConfig() || !HasCreateContextAttribs( p_surface ) || !AcquireDisplay() )
			{
				return nullptr;
			}

			Display * l_pDisplay = p_surface.GetDisplay();
			GlxErrorTrap l_trap( l_pDisplay );
			GLXContext l_result = GetCreateContextAttribs()( l_pDisplay, p_surface.GetConfig(), p_share, True, p_pAttribs );

			if ( l_trap.End() && l_result )
			{
				glXDestroyContext( l_pDisplay, l_result );
				l_result = nullptr;
			}

			if ( !l_result )
			{
				// End has already made the trap inactive, so its destructor will not touch the
				// display this call may close.
				ReleaseDisplay();
			}

			return l_result;
		}

		void GlxLayer::Destroy( GLXContext p_context )
		{
			Display * l_pDisplay = GetDisplay();

			if ( !p_context || !l_pDisplay )
			{
				return;
			}

			{
				// The inner block ends the trap, and its final XSync, before ReleaseDisplay can
				// close the display.
				GlxErrorTrap l_trap( l_pDisplay );

				// GLX puts off destroying a context that is still current, so it is first released
				// from this thread.
				if ( glXGetCurrentContext() == p_context )
				{
					glXMakeCurrent( l_pDisplay, None, nullptr );
				}

				glXDestroyContext( l_pDisplay, p_context );
			}

			ReleaseDisplay();
		}

		bool GlxLayer::MakeCurrent( GlxSurface & p_surface, GLXContext p_context )
		{
			if ( !p_context || !p_surface.GetWindow() )
			{
				return false;
			}

			p_surface.FollowHost();
			GlxErrorTrap l_trap( p_surface.GetDisplay() );
			bool l_bResult = glXMakeCurrent( p_surface.GetDisplay(), p_surface.GetWindow(), p_context ) == True;
			// End stands on the left so that it runs whatever glXMakeCurrent returned; success
			// needs both a true result and no X error.
			return !l_trap.End() && l_bResult;
		}

		void GlxLayer::Release()
		{
			// Asks GLX for this thread's display, so with nothing current there is nothing to do.
			Display * l_pDisplay = glXGetCurrentDisplay();

			if ( l_pDisplay )
			{
				GlxErrorTrap l_trap( l_pDisplay );
				glXMakeCurrent( l_pDisplay, None, nullptr );
			}
		}

		void GlxLayer::Swap( GlxSurface & p_surface )
		{
			if ( p_surface.GetWindow() )
			{
				{
					// A child destroyed with its host would raise BadDrawable.
					GlxErrorTrap l_trap( p_surface.GetDisplay() );
					glXSwapBuffers( p_surface.GetDisplay(), p_surface.GetWindow() );
				}
				p_surface.FollowHost();
			}
		}
	}
}

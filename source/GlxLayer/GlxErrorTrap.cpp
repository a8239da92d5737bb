#include "GlxLayer/GlxErrorTrap.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>

namespace Trivet
{
	namespace Glx
	{
		namespace
		{
			std::mutex g_trapMutex;
			// Written under g_trapMutex by the trap, read by the handler (called from XSync on the trapping thread,
			// or from another thread's Xlib call while the trap is installed).
			std::atomic< Display * > g_pTrappedDisplay{ nullptr };
			std::atomic< int > g_iErrorCode{ 0 };
			std::atomic< int > g_iRequestCode{ 0 };
			XErrorHandler g_pfnPrevious = nullptr;

			int OnError( Display * p_pDisplay, XErrorEvent * p_pEvent )
			{
				if ( p_pDisplay == g_pTrappedDisplay )
				{
					int l_iNone = 0;

					if ( g_iErrorCode.compare_exchange_strong( l_iNone, p_pEvent->error_code ) )
					{
						g_iRequestCode = p_pEvent->request_code;
					}

					return 0;
				}

				return g_pfnPrevious ? g_pfnPrevious( p_pDisplay, p_pEvent ) : 0;
			}
		}

		GlxErrorTrap::GlxErrorTrap( Display * p_pDisplay )
			: m_pDisplay( p_pDisplay )
			, m_bActive( p_pDisplay != nullptr )
			, m_iErrorCode( 0 )
			, m_iRequestCode( 0 )
		{
			if ( m_bActive )
			{
				g_trapMutex.lock();
				// Errors of earlier requests belong to whoever made them, not to this trap.
				XSync( m_pDisplay, False );
				g_pTrappedDisplay = m_pDisplay;
				g_iErrorCode = 0;
				g_iRequestCode = 0;
				g_pfnPrevious = XSetErrorHandler( OnError );
			}
		}

		GlxErrorTrap::~GlxErrorTrap()
		{
			End();
		}

		bool GlxErrorTrap::End()
		{
			if ( m_bActive )
			{
				XSync( m_pDisplay, False );
				m_iErrorCode = g_iErrorCode;
				m_iRequestCode = g_iRequestCode;
				XSetErrorHandler( g_pfnPrevious );
				g_pfnPrevious = nullptr;
				g_pTrappedDisplay = nullptr;
				m_bActive = false;
				g_trapMutex.unlock();
			}

			return m_iErrorCode != 0;
		}
	}
}

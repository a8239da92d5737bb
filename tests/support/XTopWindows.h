#pragma once

#include <string>
#include <vector>

// X types stay opaque: Xlib's macros clash with GoogleTest.
typedef struct _XDisplay Display;

namespace TrivetTest
{
	//! A mapped top-level window of the X server, as a window manager would see it.
	struct XTopWindow
	{
		unsigned long id = 0;
		std::string name;
		unsigned long pid = 0;
		//! The window it is transient for (a dialog's owner), else 0.
		unsigned long transientFor = 0;
		int x = 0;
		int y = 0;
		int width = 0;
		int height = 0;
	};

	//! The mapped children of the root window, on a connection of their own (from DISPLAY).
	/*!
	There is no window manager under Xvfb: top-level windows are the root's children. The helpers stand for
	what a window manager does to them: they ask a window to close (WM_DELETE_WINDOW, as a close box does)
	and never destroy one.
	*/
	class XTopWindows
	{
	public:
		XTopWindows();
		~XTopWindows();
		XTopWindows( XTopWindows const & ) = delete;
		XTopWindows & operator=( XTopWindows const & ) = delete;

		bool IsOk()const { return m_pDisplay != nullptr; }
		//! The mapped top-level windows of the process p_pid (by _NET_WM_PID); every one when p_pid is 0.
		std::vector< XTopWindow > List( unsigned long p_pid = 0 )const;
		//! Sends WM_PROTOCOLS / WM_DELETE_WINDOW to the window; false when the window does not exist.
		bool RequestClose( unsigned long p_window )const;
		//! The viewable descendants of the window, at any depth, with their positions inside it.
		std::vector< XTopWindow > Descendants( unsigned long p_window )const;
		//! The first child, at any depth, of the window whose size is width x height (0 when none).
		unsigned long FindChildOfSize( unsigned long p_window, int p_iWidth, int p_iHeight )const;

	private:
		Display * m_pDisplay;
	};
}

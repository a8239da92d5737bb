#pragma once

class wxWindow;

namespace GuiCommon
{
	//! What a host must do before wx starts: Xlib thread-safe (XInitThreads, the process's first X call),
	//! GDK on its X11 back-end (the engine draws into X windows), and the logging X error handlers.
	void PrepareX11();
	//! Installs the X error and I/O error handlers that log instead of exiting. GTK installs its own
	//! when wx starts: call again once the application is initialised.
	void InstallXErrorHandlers();
	//! The number of X errors the handler has logged.
	unsigned int GetXErrorCount();

	//! The X11 window id of the window's own native window, realised first; 0 when the window has none
	//! (GDK not on X11). The window keeps this X window for its life.
	unsigned long GetNativeWindowHandle( wxWindow * p_pWindow );
}

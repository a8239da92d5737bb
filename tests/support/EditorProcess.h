#pragma once

#include "support/XTopWindows.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace TrivetTest
{
	//! An RGB picture read from a PPM file, as ImageMagick wrote it.
	struct RgbImage
	{
		int width = 0;
		int height = 0;
		std::vector< unsigned char > pixels;

		bool IsEmpty()const { return pixels.empty(); }
		unsigned char const * At( int p_x, int p_y )const { return &pixels[( std::size_t( p_y ) * width + p_x ) * 3]; }
		//! Reads a binary PPM (P6, 8 bits); empty on any fault.
		static RgbImage ReadPpm( std::string const & p_strPath );
	};

	//! An Xvfb server of the test's own, from construction to destruction; DISPLAY names it meanwhile.
	/*!
	Programs driven with the X server's one pointer and keyboard, and pictured from its screen, need a
	screen nobody else's windows cover and an input nobody else moves: other tests share the default one.
	*/
	class PrivateXServer
	{
	public:
		PrivateXServer();
		~PrivateXServer();
		PrivateXServer( PrivateXServer const & ) = delete;
		PrivateXServer & operator=( PrivateXServer const & ) = delete;

		bool IsOk()const { return m_iDisplay >= 0; }
		std::string const & GetError()const { return m_strError; }

	private:
		int m_pid;
		int m_iDisplay;
		std::string m_strPreviousDisplay;
		bool m_bHadDisplay;
		std::string m_strError;
	};

	//! A program of the build started as a child process in a working folder, driven as a user and a window
	//! manager would drive it: keys and mouse through xdotool (XTEST), closing through WM_DELETE_WINDOW.
	/*!
	The child inherits the environment (DISPLAY, the sanitizer options), with GTK's accessibility bridge
	off. A child still running when the object goes is killed: the test has failed by then.
	*/
	class EditorProcess
	{
	public:
		EditorProcess( std::string const & p_strProgram, std::string const & p_strWorkFolder, std::vector< std::string > const & p_arguments );
		~EditorProcess();
		EditorProcess( EditorProcess const & ) = delete;
		EditorProcess & operator=( EditorProcess const & ) = delete;

		//! The program runs, on its own X server.
		bool IsStarted()const { return m_pid > 0; }
		PrivateXServer const & Server()const { return m_server; }
		int Pid()const { return m_pid; }
		bool IsRunning();
		//! Waits for the child's end; its exit status, 128 + the signal number, or -1 while it still runs.
		int WaitForExit( std::chrono::seconds p_timeout );

		//! Waits until one of the child's mapped top-level windows matches; its description, or id 0.
		XTopWindow WaitForWindow( std::function< bool( XTopWindow const & ) > const & p_match, std::chrono::seconds p_timeout );
		//! The child's dialog (a window transient for another).
		XTopWindow WaitForDialog( std::chrono::seconds p_timeout );
		//! The child's top-level window of that title, at least p_iMinWidth pixels wide.
		XTopWindow WaitForFrame( std::string const & p_strTitle, int p_iMinWidth, std::chrono::seconds p_timeout );
		//! Waits until the child shows exactly that many top-level windows larger than 10 x 10 (GTK keeps
		//! tiny helper windows); whether it happened.
		bool WaitForWindowCount( std::size_t p_uiCount, std::chrono::seconds p_timeout );
		//! Gives the window the input focus, then types the keys (xdotool names, e.g. "alt+n").
		bool SendKeys( unsigned long p_window, std::string const & p_strKeys );
		//! Runs xdotool with these arguments; whether it succeeded.
		static bool XdoTool( std::string const & p_strArguments );

		//! The working folder's file read whole.
		std::string ReadFile( std::string const & p_strName )const;
		//! Waits until the file holds the text.
		bool WaitForText( std::string const & p_strName, std::string const & p_strText, std::chrono::seconds p_timeout )const;

		//! The window's picture through ImageMagick's import; empty on failure.
		RgbImage Screenshot( unsigned long p_window, std::string const & p_strName )const;

		XTopWindows const & Windows()const { return m_windows; }

	private:
		PrivateXServer m_server;
		std::string m_strWorkFolder;
		int m_pid;
		int m_iStatus;
		bool m_bExited;
		XTopWindows m_windows;
	};
}

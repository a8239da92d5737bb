#pragma once

#include "support/EditorProcess.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

// Xlib's header is kept out: its macros clash with GoogleTest.
extern "C" int XInitThreads( void );

namespace TrivetTest
{
	//! Cleans wx up once every test has run, when a test started it.
	class WxEnvironment : public ::testing::Environment
	{
	public:
		static bool & Started()
		{
			static bool s_bStarted = false;
			return s_bStarted;
		}

		//! The test's own X server: its windows cover no other test's, whose pictures read the screen.
		static PrivateXServer *& Server()
		{
			static PrivateXServer * s_pServer = nullptr;
			return s_pServer;
		}

		void TearDown() override
		{
			if ( Started() )
			{
				wxEntryCleanup();
				Started() = false;
			}

			delete Server();
			Server() = nullptr;
		}
	};

	inline ::testing::Environment * const g_pWxEnvironment = ::testing::AddGlobalTestEnvironment( new WxEnvironment );

	//! Starts wx once for the test program, on GTK's X11 back-end, after XInitThreads; never torn down
	//! (GTK cannot start twice in a process). Header-only: the tests that use it link wx through GuiCommon.
	inline bool StartWx()
	{
		static bool s_bStarted = []()
		{
			WxEnvironment::Server() = new PrivateXServer();

			if ( !WxEnvironment::Server()->IsOk() )
			{
				return false;
			}

			XInitThreads();
			setenv( "GDK_BACKEND", "x11", 1 );
			setenv( "NO_AT_BRIDGE", "1", 1 );
			static int s_argc = 1;
			static char s_name[] = "wxtest";
			static char * s_argv[] = { s_name, nullptr };
			wxApp::SetInstance( new wxApp() );
			WxEnvironment::Started() = wxEntryStart( s_argc, s_argv );
			return WxEnvironment::Started() && wxTheApp && wxTheApp->CallOnInit();
		}();
		return s_bStarted;
	}

	//! Runs wx's pending events for a while, so that windows get mapped, sized and painted.
	inline void PumpWx( std::chrono::milliseconds p_duration = std::chrono::milliseconds( 200 ) )
	{
		auto l_end = std::chrono::steady_clock::now() + p_duration;

		do
		{
			// Yield makes a temporary event loop when none runs.
			wxYield();
			wxTheApp->ProcessIdle();
			std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
		}
		while ( std::chrono::steady_clock::now() < l_end );
	}
}

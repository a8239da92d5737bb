// The X11 side of the editor's windows: the native window a panel hands the engine, and the X error
// handlers that log instead of ending the program.
#include "support/LogCapture.h"
#include "support/WxTestApp.h"

#include "GuiCommon/NativeWindow.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

// After GoogleTest and wx: Xlib's macros would clash with them.
#include <X11/Xlib.h>

namespace
{
	//! Whether p_ancestor is p_window or one of its ancestors, on the server's own tree.
	bool IsWithin( Display * p_pDisplay, Window p_window, Window p_ancestor )
	{
		for ( int i = 0; i < 32 && p_window; ++i )
		{
			if ( p_window == p_ancestor )
			{
				return true;
			}

			Window l_root = 0;
			Window l_parent = 0;
			Window * l_pChildren = nullptr;
			unsigned int l_uiCount = 0;

			if ( !XQueryTree( p_pDisplay, p_window, &l_root, &l_parent, &l_pChildren, &l_uiCount ) )
			{
				return false;
			}

			if ( l_pChildren )
			{
				XFree( l_pChildren );
			}

			p_window = l_parent;
		}

		return false;
	}

	TEST( NativeWindow, APanelHasAnXWindowOfItsOwnInsideItsFrame )
	{
		ASSERT_TRUE( TrivetTest::StartWx() );
		wxFrame * l_pFrame = new wxFrame( nullptr, wxID_ANY, wxT( "host" ), wxPoint( 0, 0 ), wxSize( 300, 200 ) );
		wxPanel * l_pPanel = new wxPanel();
		l_pPanel->SetBackgroundStyle( wxBG_STYLE_PAINT );
		l_pPanel->Create( l_pFrame, wxID_ANY, wxPoint( 0, 0 ), wxSize( 160, 120 ) );
		// Asked for before the frame is shown, as the editor's panel asks while its frame is being built.
		unsigned long l_ulPanel = GuiCommon::GetNativeWindowHandle( l_pPanel );
		l_pFrame->Show();
		TrivetTest::PumpWx();
		unsigned long l_ulFrame = GuiCommon::GetNativeWindowHandle( l_pFrame );
		ASSERT_NE( 0ul, l_ulPanel );
		ASSERT_NE( 0ul, l_ulFrame );
		EXPECT_NE( l_ulPanel, l_ulFrame );
		EXPECT_EQ( l_ulPanel, GuiCommon::GetNativeWindowHandle( l_pPanel ) );

		// Another connection sees the same window: a real X window, of the panel's size, in the frame.
		Display * l_pDisplay = XOpenDisplay( nullptr );
		ASSERT_NE( nullptr, l_pDisplay );
		XWindowAttributes l_attributes;
		ASSERT_TRUE( XGetWindowAttributes( l_pDisplay, l_ulPanel, &l_attributes ) );
		EXPECT_EQ( l_pPanel->GetClientSize().x, l_attributes.width );
		EXPECT_EQ( l_pPanel->GetClientSize().y, l_attributes.height );
		EXPECT_TRUE( IsWithin( l_pDisplay, l_ulPanel, l_ulFrame ) );
		EXPECT_FALSE( IsWithin( l_pDisplay, l_ulFrame, l_ulPanel ) );
		XCloseDisplay( l_pDisplay );

		EXPECT_EQ( 0ul, GuiCommon::GetNativeWindowHandle( nullptr ) );
		l_pFrame->Destroy();
		TrivetTest::PumpWx( std::chrono::milliseconds( 50 ) );
	}

	TEST( NativeWindow, XErrorsAreLoggedAndTheProgramGoesOn )
	{
		ASSERT_TRUE( TrivetTest::StartWx() );
		TrivetTest::LogCapture l_log;
		GuiCommon::InstallXErrorHandlers();
		unsigned int l_uiBefore = GuiCommon::GetXErrorCount();
		Display * l_pDisplay = XOpenDisplay( nullptr );
		ASSERT_NE( nullptr, l_pDisplay );
		// No client owns this id: the server answers BadWindow.
		XWindowAttributes l_attributes;
		EXPECT_FALSE( XGetWindowAttributes( l_pDisplay, 0x3fffffff, &l_attributes ) );
		XSync( l_pDisplay, False );
		XCloseDisplay( l_pDisplay );
		EXPECT_EQ( l_uiBefore + 1, GuiCommon::GetXErrorCount() );
		std::vector< std::string > l_messages = l_log.Messages();
		ASSERT_EQ( 1u, l_messages.size() );
		EXPECT_EQ( 0u, l_messages[0].rfind( "***ERROR*** X error 3 (BadWindow", 0 ) ) << l_messages[0];
		EXPECT_NE( std::string::npos, l_messages[0].find( "resource 0x3fffffff" ) ) << l_messages[0];
	}
}

#include "Iconsmith/MagickOracle.h"
#include "Iconsmith/WxLogRecorder.h"

#include "IconsmithApp.h"
#include "MainFrame.h"
#include "XpmConversion.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/statusbr.h>
#include <wx/modalhook.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>

using namespace IconsmithTest;

namespace
{
	//! The converter's application object with a display, for the whole program.
	class WxGuiEnvironment
		: public testing::Environment
	{
	public:
		void SetUp()override
		{
			// The accessibility bridge would talk to a session bus the tests do not have.
			setenv( "NO_AT_BRIDGE", "1", 1 );
			setenv( "GSETTINGS_BACKEND", "memory", 1 );
			static int s_argc = 1;
			static char s_name[] = "MainFrameTest";
			static char * s_argv[] = { s_name, nullptr };
			wxApp::SetInstance( new Iconsmith::IconsmithApp );
			m_bStarted = wxEntryStart( s_argc, s_argv );
			ASSERT_TRUE( m_bStarted ) << "no display for the window tests";
		}

		void TearDown()override
		{
			if ( m_bStarted )
			{
				wxEntryCleanup();
			}
		}

	private:
		bool m_bStarted = false;
	};

	testing::Environment * const s_gui = testing::AddGlobalTestEnvironment( new WxGuiEnvironment );

	//! Handles events until p_done holds or ten seconds pass; true when it holds.
	bool PumpUntil( std::function< bool() > const & p_done )
	{
		auto l_end = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );

		while ( !p_done() && std::chrono::steady_clock::now() < l_end )
		{
			wxTheApp->Yield( true );
			wxTheApp->ProcessIdle();
		}

		return p_done();
	}

	bool IsTopLevel( wxWindow * p_window )
	{
		return wxTopLevelWindows.Find( p_window ) != nullptr;
	}

	//! Clicks a button the way the toolkit does: its command event, handled by the window's handlers.
	void Click( wxWindow * p_frame, int p_id )
	{
		wxButton * l_button = dynamic_cast< wxButton * >( p_frame->FindWindow( p_id ) );
		ASSERT_NE( l_button, nullptr ) << "button " << p_id;
		wxCommandEvent l_event( wxEVT_BUTTON, p_id );
		l_event.SetEventObject( l_button );
		l_button->Command( l_event );
	}

	void CloseAndWait( wxWindow * p_frame )
	{
		p_frame->Close( true );
		EXPECT_TRUE( PumpUntil( [p_frame]() { return !IsTopLevel( p_frame ); } ) );
	}

	//! The main window with the file dialog replaced by prepared answers; no answer left is a cancel.
	class ScriptedFrame
		: public Iconsmith::MainFrame
	{
	public:
		std::deque< wxArrayString > m_answers;

	protected:
		bool _choosePaths( wxArrayString & p_paths )override
		{
			if ( m_answers.empty() )
			{
				return false;
			}

			p_paths = m_answers.front();
			m_answers.pop_front();
			return true;
		}
	};

	//! Answers every modal dialog with Cancel before it shows, and notes what a file dialog was set up with.
	class FileDialogRecorder
		: public wxModalDialogHook
	{
	public:
		bool m_bSeen = false;
		wxString m_message;
		wxString m_wildcard;
		int m_filter = -1;
		long m_style = 0;
		wxWindow * m_pParent = nullptr;

	protected:
		int Enter( wxDialog * p_dialog )override
		{
			if ( auto * l_files = dynamic_cast< wxFileDialog * >( p_dialog ) )
			{
				m_bSeen = true;
				m_message = l_files->GetMessage();
				m_wildcard = l_files->GetWildcard();
				m_filter = l_files->GetFilterIndex();
				m_style = l_files->GetWindowStyleFlag();
				m_pParent = l_files->GetParent();
			}

			return wxID_CANCEL;
		}

		void Exit( wxDialog * )override
		{
		}
	};

	class IconsmithWindow
		: public testing::Test
	{
	protected:
		wxEventLoop m_loop;
		wxEventLoopActivator m_activator{ &m_loop };
	};
}

// Start-up: the window, shown and top, with its fixed frame, its controls and every image handler.
TEST_F( IconsmithWindow, StartsWithItsControlsAndImageHandlers )
{
	ASSERT_TRUE( wxTheApp->CallOnInit() );
	auto * l_frame = dynamic_cast< Iconsmith::MainFrame * >( wxTheApp->GetTopWindow() );
	ASSERT_NE( l_frame, nullptr );
	EXPECT_TRUE( PumpUntil( [l_frame]() { return l_frame->IsShownOnScreen(); } ) );
	EXPECT_FALSE( l_frame->GetTitle().empty() );
	EXPECT_EQ( l_frame->GetPosition(), wxPoint( 0, 0 ) );
	EXPECT_EQ( l_frame->GetSize(), wxSize( 400, 300 ) );
	long l_style = l_frame->GetWindowStyleFlag();
	EXPECT_EQ( l_style & ( wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX ), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX );
	EXPECT_EQ( l_style & ( wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX ), 0 );
	ASSERT_NE( l_frame->GetStatusBar(), nullptr );
	EXPECT_EQ( l_frame->GetStatusBar()->GetFieldsCount(), 1 );

	struct Button { int id; char const * label; };
	Button const l_buttons[] = { { 1, "Browse" }, { 0, "Process" }, { 2, "Exit" } };
	std::vector< wxRect > l_rects;

	for ( Button const & l_button : l_buttons )
	{
		SCOPED_TRACE( l_button.label );
		wxButton * l_control = dynamic_cast< wxButton * >( l_frame->FindWindow( l_button.id ) );
		ASSERT_NE( l_control, nullptr );
		EXPECT_EQ( l_control->GetLabel(), l_button.label );
		EXPECT_EQ( l_control->GetSize(), wxSize( 100, 25 ) );
		l_rects.push_back( l_control->GetRect() );
	}

	// Browse at the left, Process centred, Exit at the right, on one line 35 pixels above the bottom,
	// under a list that ends 10 pixels above them.
	int l_width = l_rects[2].x + 110;
	wxListBox * l_list = l_frame->GetList();
	ASSERT_NE( l_list, nullptr );
	EXPECT_EQ( l_rects[0].x, 10 );
	EXPECT_EQ( l_rects[1].x, ( l_width - 100 ) / 2 );
	EXPECT_EQ( l_rects[1].y, l_rects[0].y );
	EXPECT_EQ( l_rects[2].y, l_rects[0].y );
	EXPECT_EQ( l_list->GetRect(), wxRect( 0, 0, l_width, l_rects[0].y - 10 ) );
	EXPECT_EQ( l_list->GetCount(), 0u );

	for ( wxBitmapType l_type : { wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_GIF, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_PNG,
		wxBITMAP_TYPE_TGA, wxBITMAP_TYPE_XPM, wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_ICO, wxBITMAP_TYPE_PCX } )
	{
		EXPECT_NE( wxImage::FindHandler( l_type ), nullptr ) << "image type " << int( l_type );
	}

	// Exit closes the only window.
	Click( l_frame, Iconsmith::MainFrame::eID_EXIT );
	EXPECT_TRUE( PumpUntil( [l_frame]() { return !IsTopLevel( l_frame ); } ) );
}

// Browse opens the multiple-selection file dialog with its texts and filters; cancelling it adds nothing.
TEST_F( IconsmithWindow, BrowseOpensTheImageDialogAndCancelChangesNothing )
{
	auto * l_frame = new Iconsmith::MainFrame;
	l_frame->Show();
	l_frame->GetList()->Append( "/already/there.png" );
	FileDialogRecorder l_recorder;
	l_recorder.Register();
	Click( l_frame, Iconsmith::MainFrame::eID_BROWSE );
	l_recorder.Unregister();
	bool l_sawFileDialog = l_recorder.m_bSeen;
	wxString const & l_message = l_recorder.m_message;
	wxString const & l_wildcard = l_recorder.m_wildcard;
	int l_filter = l_recorder.m_filter;
	long l_style = l_recorder.m_style;
	wxWindow * l_parent = l_recorder.m_pParent;
	ASSERT_TRUE( l_sawFileDialog );
	EXPECT_EQ( l_message, "Choose an image" );
	EXPECT_EQ( l_wildcard, "Fichiers BITMAP (*.bmp)|*.bmp|Fichiers GIF (*.gif)|*.gif|Fichiers JPEG (*.jpg)|*.jpg|"
		"Fichiers PNG (*.png)|*.png|Toutes Images (*.bmp;*.gif;*.png;*.jpg;*.tga)|*.bmp;*.gif;*.png;*.jpg" );
	EXPECT_EQ( l_filter, 0 );
	EXPECT_EQ( l_style & ( wxFD_OPEN | wxFD_MULTIPLE ), wxFD_OPEN | wxFD_MULTIPLE );
	EXPECT_EQ( l_parent, l_frame );
	ASSERT_EQ( l_frame->GetList()->GetCount(), 1u );
	EXPECT_EQ( l_frame->GetList()->GetString( 0 ), "/already/there.png" );
	CloseAndWait( l_frame );
}

// Through the window's buttons: chosen files join the list in order, Process writes an XPM beside every
// image that loads (checked against ImageMagick), logs the others, and writes the same files again.
TEST_F( IconsmithWindow, ConvertsTheListedImagesThroughItsButtons )
{
	TrivetTest::TempFolder l_folder;
	std::string l_png = l_folder.File( "logo.old.png" );
	std::string l_bmp = l_folder.File( "3d-badge.bmp" );
	std::string l_missing = l_folder.File( "gone.png" );
	std::string l_text = l_folder.File( "notes.png" );
	ASSERT_TRUE( MagickWrite( Pattern( 24, 16, true, 1 ), true, l_png ) );
	ASSERT_TRUE( MagickWrite( Pattern( 13, 7, true, 2 ), true, l_bmp ) );
	WriteBytes( l_text, "not an image\n" );

	// What the application registers at start-up.
	wxInitAllImageHandlers();
	auto * l_frame = new ScriptedFrame;
	l_frame->Show();
	wxArrayString l_first;
	l_first.Add( wxString::FromUTF8( l_png ) );
	l_first.Add( wxString::FromUTF8( l_missing ) );
	wxArrayString l_second;
	l_second.Add( wxString::FromUTF8( l_bmp ) );
	l_second.Add( wxString::FromUTF8( l_png ) );
	l_second.Add( wxString::FromUTF8( l_text ) );
	l_frame->m_answers = { l_first, l_second };

	// Two confirmed choices, then a cancelled one.
	for ( int i = 0; i < 3; ++i )
	{
		Click( l_frame, Iconsmith::MainFrame::eID_BROWSE );
	}

	std::vector< std::string > const l_listed{ l_png, l_missing, l_bmp, l_png, l_text };
	wxListBox * l_list = l_frame->GetList();
	ASSERT_EQ( l_list->GetCount(), l_listed.size() );

	for ( unsigned i = 0; i < l_listed.size(); ++i )
	{
		EXPECT_EQ( l_list->GetString( i ).utf8_string(), l_listed[i] ) << "item " << i;
	}

	WxLogRecorder l_log;
	Click( l_frame, Iconsmith::MainFrame::eID_PROCESS );
	EXPECT_TRUE( l_log.Has( "Skipped \"" + l_missing + "\": the file does not exist." ) ) << l_log.All();
	EXPECT_TRUE( l_log.Has( "Skipped \"" + l_text + "\": it is not an image that can be loaded." ) ) << l_log.All();

	struct Output { std::string source; std::string xpm; int width; int height; };
	Output const l_outputs[] = {
		{ l_png, l_folder.File( "logo.old.xpm" ), 24, 16 },
		{ l_bmp, l_folder.File( "3d-badge.xpm" ), 13, 7 },
	};
	std::vector< std::string > l_written;

	for ( Output const & l_output : l_outputs )
	{
		SCOPED_TRACE( l_output.xpm );
		RgbaImage l_expected;
		RgbaImage l_read;
		ASSERT_TRUE( MagickRead( l_output.source, l_output.width, l_output.height, l_expected ) );
		ASSERT_TRUE( MagickRead( l_output.xpm, l_output.width, l_output.height, l_read ) );
		EXPECT_EQ( XpmDifference( l_expected, l_read ), "" );
		l_written.push_back( ReadBytes( l_output.xpm ) );
	}

	EXPECT_FALSE( std::filesystem::exists( l_folder.File( "gone.xpm" ) ) );
	EXPECT_FALSE( std::filesystem::exists( l_folder.File( "notes.xpm" ) ) );

	// Again: the same files, the same list.
	Click( l_frame, Iconsmith::MainFrame::eID_PROCESS );
	EXPECT_EQ( ReadBytes( l_outputs[0].xpm ), l_written[0] );
	EXPECT_EQ( ReadBytes( l_outputs[1].xpm ), l_written[1] );
	EXPECT_EQ( l_list->GetCount(), l_listed.size() );
	CloseAndWait( l_frame );
}

// The source editor on a real wxTextCtrl: line numbers in step with the text, the unsaved-changes mark by
// key, block indentation, and saving (which keeps the mark when nothing was written).
#include "EditorTestScene.h"

#include "GuiCommon/TextCtrl.h"
#include "GuiCommon/TextLinesCtrl.h"
#include "GuiCommon/TextPanel.h"

#include <fstream>
#include <sstream>

namespace
{
	using GuiCommon::TextCtrl;
	using GuiCommon::TextPanel;

	// Key events are handed straight to the control's handlers, so each test decides what the
	// handler sees and when. The path chooser is shared by all text controls and is put back after
	// each test.
	class TextPanelTest : public TrivetTest::EditorTest
	{
	protected:
		void SetUp() override
		{
			EditorTest::SetUp();
			m_pHost->SetSize( 640, 480 );
			m_pPanel = new TextPanel( m_pHost, wxID_ANY, wxPoint( 0, 0 ), wxSize( 600, 400 ), wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_RICH, true );
			m_pHost->Show();
			TrivetTest::PumpWx( std::chrono::milliseconds( 50 ) );
			m_previousChooser = TextCtrl::GetPathChooser();
		}

		void TearDown() override
		{
			// The tests install lambdas that refer to their own local variables, which are gone by
			// now; leaving one in place would give later saves a dangling reference.
			TextCtrl::GetPathChooser() = m_previousChooser;
			EditorTest::TearDown();
		}

		TextCtrl * Text() { return m_pPanel->GetTextCtrl(); }

		// Calls the handler and nothing else: the native control never sees the key, so pressing
		// 'A' marks the text without typing a letter. Tests that need other text put it in
		// themselves. Tab is different, because the handler itself does the indenting.
		void Key( wxEventType p_type, int p_iCode, bool p_bShift = false, bool p_bControl = false )
		{
			wxKeyEvent l_event( p_type );
			l_event.m_keyCode = p_iCode;
			l_event.m_shiftDown = p_bShift;
			l_event.m_controlDown = p_bControl;
			l_event.SetEventObject( Text() );

			if ( p_type == wxEVT_KEY_DOWN )
			{
				Text()->OnKeyDown( l_event );
			}
			else
			{
				Text()->OnKeyUp( l_event );
			}
		}

		std::string Lines( int p_iCount )
		{
			std::ostringstream l_stream;

			for ( int i = 1; i <= p_iCount; ++i )
			{
				l_stream << "line " << i << ( i < p_iCount ? "\n" : "" );
			}

			return l_stream.str();
		}

		TrivetTest::TempFolder m_folder;
		TextPanel * m_pPanel = nullptr;
		TextCtrl::PathChooser m_previousChooser;
	};

	TEST_F( TextPanelTest, LoadingNumbersEveryLineFromTheTop )
	{
		// An empty text still has one line, and so one number.
		EXPECT_EQ( 1, m_pPanel->GetLinesCtrl()->GetNbLines() );
		std::string l_strPath = m_folder.Write( "long.glsl", Lines( 120 ) );
		ASSERT_TRUE( m_pPanel->LoadFile( wxString::FromUTF8( l_strPath ) ) );
		EXPECT_EQ( 120, Text()->GetNumberOfLines() );
		EXPECT_EQ( 120, m_pPanel->GetLinesCtrl()->GetNbLines() );
		int l_iLine = m_pPanel->GetLinesCtrl()->GetLineHeight();
		// Both controls are as tall as the whole text, so the panel around them scrolls and the
		// numbers move together with their lines.
		EXPECT_EQ( 120 * l_iLine, m_pPanel->GetLinesCtrl()->GetSize().y );
		EXPECT_EQ( 120 * l_iLine, Text()->GetSize().y );
		EXPECT_EQ( 0, m_pPanel->GetViewStart().y );
		EXPECT_FALSE( m_pPanel->IsModified() );
		EXPECT_EQ( wxString::FromUTF8( l_strPath ), m_pPanel->GetPath() );
		// A file that cannot be read leaves an empty text with one number.
		TrivetTest::LogCapture l_log;
		EXPECT_FALSE( m_pPanel->LoadFile( wxT( "/nowhere/none.glsl" ) ) );
		EXPECT_EQ( 1, m_pPanel->GetLinesCtrl()->GetNbLines() );
	}

	TEST_F( TextPanelTest, NewAndRemovedLinesKeepTheNumbersInStep )
	{
		ASSERT_TRUE( m_pPanel->LoadFile( wxString::FromUTF8( m_folder.Write( "ten.glsl", Lines( 10 ) ) ) ) );
		Text()->SetInsertionPointEnd();
		Text()->WriteText( wxT( "\n" ) );
		// Inserting the text is followed by a key release because the line count is brought up to
		// date there.
		Key( wxEVT_KEY_UP, WXK_RETURN );
		EXPECT_EQ( 11, m_pPanel->GetLinesCtrl()->GetNbLines() );
		EXPECT_EQ( 11, Text()->GetKnownLines() );
		// XYToPosition takes the column first and counts from 0, so ( 0, 8 ) is the start of the
		// ninth line. One less is the line end before it; removing that too leaves 8 lines and not
		// 8 with an empty one after them.
		Text()->Remove( Text()->XYToPosition( 0, 8 ) - 1, Text()->GetLastPosition() );
		Key( wxEVT_KEY_UP, WXK_BACK );
		EXPECT_EQ( 8, Text()->GetNumberOfLines() );
		EXPECT_EQ( 8, m_pPanel->GetLinesCtrl()->GetNbLines() );
	}

	TEST_F( TextPanelTest, OnlyEditingKeysMarkTheTextUnsaved )
	{
		struct Case { int code; bool marks; };
		Case const l_cases[] =
		{
			{ WXK_UP, false }, { WXK_DOWN, false }, { WXK_LEFT, false }, { WXK_RIGHT, false }, { WXK_HOME, false },
			{ WXK_END, false }, { WXK_PAGEUP, false }, { WXK_PAGEDOWN, false }, { WXK_F1, false }, { WXK_F12, false },
			{ WXK_SHIFT, false }, { WXK_CONTROL, false }, { WXK_INSERT, false },
			{ 'A', true }, { WXK_RETURN, true }, { WXK_BACK, true }, { WXK_DELETE, true }, { WXK_NUMPAD5, true }, { WXK_TAB, true },
		};
		std::string l_strPath = m_folder.Write( "keys.glsl", "void main(){}\n" );

		for ( Case const & l_case : l_cases )
		{
			SCOPED_TRACE( l_case.code );
			// Loading again clears the mark, so a key that sets it has no effect on the next case.
			ASSERT_TRUE( m_pPanel->LoadFile( wxString::FromUTF8( l_strPath ) ) );
			Key( wxEVT_KEY_DOWN, l_case.code );
			EXPECT_EQ( l_case.marks, m_pPanel->IsModified() );
		}
	}

	TEST_F( TextPanelTest, TabIndentsTheSelectedLinesAndShiftTabUnindentsThem )
	{
		m_pPanel->GetTextCtrl()->ChangeValue( wxT( "a\nb\nc\nd\n\te\nf" ) );
		// Lines 3 to 5 (c, d, \te), from inside c to inside \te.
		long l_lFrom = Text()->XYToPosition( 0, 2 );
		long l_lTo = Text()->XYToPosition( 1, 4 );
		Text()->SetSelection( l_lFrom, l_lTo );
		Key( wxEVT_KEY_DOWN, WXK_TAB );
		EXPECT_EQ( wxT( "a\nb\n\tc\n\td\n\t\te\nf" ), Text()->GetValue() );
		long l_lStart = 0, l_lEnd = 0;
		Text()->GetSelection( &l_lStart, &l_lEnd );
		// One tab is put in before the start and three before the end, one for each line, so 4 to
		// 9 becomes 5 to 12 and still covers the same text.
		EXPECT_EQ( l_lFrom + 1, l_lStart );
		EXPECT_EQ( l_lTo + 3, l_lEnd );
		EXPECT_TRUE( m_pPanel->IsModified() );
		// Removes one tab from each line, not all of them: the line of e had two and keeps one.
		Key( wxEVT_KEY_DOWN, WXK_TAB, true );
		EXPECT_EQ( wxT( "a\nb\nc\nd\n\te\nf" ), Text()->GetValue() );
		Text()->GetSelection( &l_lStart, &l_lEnd );
		EXPECT_EQ( l_lFrom, l_lStart );
		EXPECT_EQ( l_lTo, l_lEnd );
		// Lines without a leading tab are left alone by Shift+Tab.
		Text()->SetSelection( Text()->XYToPosition( 0, 0 ), Text()->XYToPosition( 1, 4 ) );
		// Five lines are selected, but the last alone begins with a tab, so nothing else changes.
		Key( wxEVT_KEY_DOWN, WXK_TAB, true );
		EXPECT_EQ( wxT( "a\nb\nc\nd\ne\nf" ), Text()->GetValue() );
	}

	TEST_F( TextPanelTest, ControlSSavesAndTheMarkStaysWhenNothingIsWritten )
	{
		std::string l_strPath = m_folder.Write( "save.glsl", "old\n" );
		ASSERT_TRUE( m_pPanel->LoadFile( wxString::FromUTF8( l_strPath ) ) );
		Text()->ChangeValue( wxT( "void main()\n{\n}\n" ) );
		// ChangeValue leaves the mark alone, so a key is needed to set it; the X does not get into
		// the text.
		Key( wxEVT_KEY_DOWN, 'X' );
		ASSERT_TRUE( m_pPanel->IsModified() );
		int l_iAsked = 0;
		TextCtrl::GetPathChooser() = [&l_iAsked]( wxString & ) { ++l_iAsked; return false; };
		// Saving happens when the key is released with Control down. The path is known from
		// loading, so the chooser is not asked.
		Key( wxEVT_KEY_UP, 'S', false, true );
		EXPECT_EQ( 0, l_iAsked );
		EXPECT_EQ( "void main()\n{\n}\n", TrivetTest::TempFolder::ReadAll( l_strPath ) );
		EXPECT_FALSE( m_pPanel->IsModified() );
		// No path and a cancelled choice: nothing written, the edits still marked.
		m_pPanel->GetTextCtrl()->LoadFile( wxT( "" ) );
		Text()->ChangeValue( wxT( "unsaved" ) );
		// Marks the new text, so that the check after the cancelled choice has a mark to find.
		Key( wxEVT_KEY_DOWN, 'U' );
		Key( wxEVT_KEY_UP, 'S', false, true );
		EXPECT_EQ( 1, l_iAsked );
		EXPECT_TRUE( m_pPanel->IsModified() );
		// A write that fails keeps the mark too.
		TrivetTest::LogCapture l_log;
		EXPECT_FALSE( m_pPanel->SaveFile( wxT( "/nowhere/at/all.glsl" ) ) );
		EXPECT_TRUE( m_pPanel->IsModified() );
		EXPECT_NE( std::string::npos, l_log.Text().find( "TextCtrl :: SaveFile - Can't write the file [/nowhere/at/all.glsl]" ) );
		// A chosen path is written and kept.
		std::string l_strChosen = m_folder.File( "chosen.glsl" );
		TextCtrl::GetPathChooser() = [&]( wxString & p_strPath ) { p_strPath = wxString::FromUTF8( l_strChosen ); return true; };
		// An empty path leads to the chooser, which fills in its argument and returns true. After
		// that the control has the path as its own.
		EXPECT_TRUE( m_pPanel->SaveFile( wxString() ) );
		EXPECT_EQ( "unsaved", TrivetTest::TempFolder::ReadAll( l_strChosen ) );
		EXPECT_FALSE( m_pPanel->IsModified() );
		EXPECT_EQ( wxString::FromUTF8( l_strChosen ), Text()->GetPath() );
	}
}

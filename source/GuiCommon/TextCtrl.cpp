/*
 * Implements a source editor that keeps its own unsaved mark and line count. A key press marks the
 * text or indents the selection; the release, when the control has already applied the key, saves
 * on Ctrl+S and compares the line count. A changed count goes to the line-number column and to the
 * enclosing panel, which is looked up as the parent's parent and may be null. Loading and saving
 * both update the kept path and the mark.
 */
#include "GuiCommon/TextCtrl.h"

#include "GuiCommon/TextLinesCtrl.h"
#include "GuiCommon/TextPanel.h"

#include "Trivet3D/main/Logger.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/log.h>

namespace GuiCommon
{
	namespace
	{
		//! Whether a key press changes the text (and so marks it unsaved).
		bool IsEditingKey( int p_iCode )
		{
			// The ranges rely on the order of wxKeyCode: Shift to Left also takes in Control, Alt,
			// End and Home. Whatever is not listed counts as an edit, Delete and Backspace
			// included.
			bool l_bNavigation = ( p_iCode >= WXK_SHIFT && p_iCode <= WXK_LEFT )
				|| p_iCode == WXK_UP || p_iCode == WXK_RIGHT || p_iCode == WXK_DOWN
				|| ( p_iCode >= WXK_SELECT && p_iCode <= WXK_INSERT )
				|| ( p_iCode >= WXK_F1 && p_iCode <= WXK_SCROLL )
				|| p_iCode == WXK_PAGEUP || p_iCode == WXK_PAGEDOWN;
			return !l_bNavigation;
		}
	}

	wxBEGIN_EVENT_TABLE( TextCtrl, wxTextCtrl )
		EVT_KEY_UP( TextCtrl::OnKeyUp )
		EVT_KEY_DOWN( TextCtrl::OnKeyDown )
		EVT_MOUSEWHEEL( TextCtrl::OnMouseWheel )
	wxEND_EVENT_TABLE()

	TextCtrl::TextCtrl( wxWindow * p_pParent, wxWindowID p_id, wxString const & p_strValue, wxPoint const & p_ptPos, wxSize const & p_size, long p_lStyle )
		: wxTextCtrl( p_pParent, p_id, p_strValue, p_ptPos, p_size, p_lStyle, wxDefaultValidator, wxT( "text" ) )
		, m_iNbLines( 0 )
		, m_bWheel( false )
		, m_pLinesCtrl( nullptr )
		, m_pTextPanel( p_pParent ? dynamic_cast< TextPanel * >( p_pParent->GetParent() ) : nullptr )
		, m_bModified( false )
	{
	}

	TextCtrl::~TextCtrl()
	{
	}

	TextCtrl::PathChooser & TextCtrl::GetPathChooser()
	{
		static PathChooser s_chooser = []( wxString & p_strPath )
		{
			wxFileDialog l_dialog( nullptr, wxT( "Choisissez un fichier" ), wxEmptyString, wxEmptyString, wxT( "GLSL File (*.glsl)|*.glsl" ), wxFD_SAVE, wxDefaultPosition, wxDefaultSize, wxT( "filedlg" ) );
			bool l_bReturn = l_dialog.ShowModal() == wxID_OK;

			// The caller's path is changed only when the user confirms.
			if ( l_bReturn )
			{
				p_strPath = l_dialog.GetPath();
			}

			return l_bReturn;
		};
		return s_chooser;
	}

	bool TextCtrl::SaveFile( wxString const & p_strPath, int p_iFileType )
	{
		bool l_bReturn = false;

		// An empty path is never passed on; it counts as a failed write.
		if ( !p_strPath.empty() )
		{
			// The failure goes to the engine's log, not to a wx message box.
			wxLogNull l_noLog;
			l_bReturn = wxTextCtrl::SaveFile( p_strPath, p_iFileType );
		}

		if ( l_bReturn )
		{
			// Later saves go to this path, so saving under another name moves the editor to that
			// file.
			m_strPath = p_strPath;
			m_bModified = false;
		}
		else
		{
			// The mark stays: the edits are not on disk.
			Trivet3D::Logger::LogError( "TextCtrl :: SaveFile - Can't write the file [%s]", p_strPath.utf8_str().data() );
		}

		return l_bReturn;
	}

	bool TextCtrl::LoadFile( wxString const & p_strPath, int p_iFileType )
	{
		// Path and mark are set before the read, so after a failed load the editor is empty,
		// unmodified and still tied to the requested path.
		m_bModified = false;
		m_strPath = p_strPath;
		bool l_bReturn = false;

		{
			wxLogNull l_noLog;
			l_bReturn = wxFileExists( p_strPath ) && wxTextCtrl::LoadFile( p_strPath, p_iFileType );
		}

		if ( !l_bReturn )
		{
			// The text of the previous file must not stay under the new path, where a save would
			// write it.
			Clear();
		}

		if ( !l_bReturn )
		{
			Trivet3D::Logger::LogError( "TextCtrl :: LoadFile - Can't read the file [%s]", p_strPath.utf8_str().data() );
		}

		return l_bReturn;
	}

	bool TextCtrl::Save()
	{
		// The chooser works on a copy: a cancelled choice or a failed write leaves m_strPath as it
		// was.
		wxString l_strPath = m_strPath;

		if ( l_strPath.empty() && !GetPathChooser()( l_strPath ) )
		{
			return false;
		}

		return SaveFile( l_strPath );
	}

	void TextCtrl::OnKeyUp( wxKeyEvent & p_event )
	{
		// The press of S has set the unsaved mark in OnKeyDown; a successful save here clears it
		// again.
		if ( p_event.ControlDown() && ( p_event.GetKeyCode() == 'S' || p_event.GetKeyCode() == 's' ) )
		{
			Save();
		}

		p_event.Skip();
		_syncLines();
	}

	// The panel's layout is updated first, then the column, and the scroll follows only when lines
	// were added. From 10 known lines to 13, three numbers are added and the panel scrolls by 3;
	// from 10 to 8, RemoveLine runs twice.
	void TextCtrl::_syncLines()
	{
		int l_iLines = GetNumberOfLines();

		if ( l_iLines == m_iNbLines )
		{
			return;
		}

		if ( m_pTextPanel )
		{
			m_pTextPanel->UpdateLayout( l_iLines );
		}

		if ( m_pLinesCtrl )
		{
			if ( l_iLines > m_iNbLines )
			{
				m_pLinesCtrl->AddLines( l_iLines - m_iNbLines );
			}
			else
			{
				for ( int i = l_iLines; i < m_iNbLines; ++i )
				{
					m_pLinesCtrl->RemoveLine();
				}
			}
		}

		if ( m_pTextPanel && l_iLines > m_iNbLines )
		{
			m_pTextPanel->ScrollTextLines( l_iLines - m_iNbLines );
		}

		// Stored last, because the steps above compute their differences from the old count.
		m_iNbLines = l_iLines;
	}

	void TextCtrl::OnKeyDown( wxKeyEvent & p_event )
	{
		int l_iCode = p_event.GetKeyCode();
		long l_lFrom = 0, l_lTo = 0;
		GetSelection( &l_lFrom, &l_lTo );

		if ( l_iCode == WXK_TAB && l_lFrom < l_lTo )
		{
			_indent( p_event.ShiftDown() );
			m_bModified = true;
			// Returning without Skip keeps the control from replacing the selection with a tab
			// character.
			return;
		}

		if ( IsEditingKey( l_iCode ) )
		{
			m_bModified = true;
		}

		p_event.Skip();
	}

	// Rewrites each line the selection touches and moves the selection along with the text.
	// Indenting "ab" and "cd" with 1 to 4 selected, where a line break is one position, adds a tab
	// to both lines and ends with 2 to 6 selected, from the same "b" to the same "c".
	void TextCtrl::_indent( bool p_bUnindent )
	{
		long l_lFrom = 0, l_lTo = 0;
		GetSelection( &l_lFrom, &l_lTo );
		long l_lX = 0, l_lFirst = 0, l_lLast = 0;

		if ( !PositionToXY( l_lFrom, &l_lX, &l_lFirst ) || !PositionToXY( l_lTo, &l_lX, &l_lLast ) )
		{
			return;
		}

		bool l_bFirstChanged = false;

		for ( long l_lLine = l_lFirst; l_lLine <= l_lLast; ++l_lLine )
		{
			wxString l_strText = GetLineText( l_lLine );
			// Read again for each line, because the tabs added or removed above have shifted the
			// later positions.
			long l_lStart = XYToPosition( 0, l_lLine );
			wxString l_strNew;

			if ( p_bUnindent )
			{
				// StartsWith also stores the rest of the line in l_strNew; a line without a
				// leading tab is left alone.
				if ( !l_strText.StartsWith( wxT( "\t" ), &l_strNew ) )
				{
					continue;
				}

				--l_lTo;

				if ( !l_bFirstChanged )
				{
					l_lFrom = std::max( l_lStart, l_lFrom - 1 );
				}
			}
			else
			{
				l_strNew = wxT( "\t" ) + l_strText;
				++l_lTo;

				if ( !l_bFirstChanged )
				{
					++l_lFrom;
				}
			}

			l_bFirstChanged = true;
			Replace( l_lStart, l_lStart + long( l_strText.length() ), l_strNew );
		}

		// Replace disturbs the selection, so it is set again from the adjusted ends.
		SetSelection( l_lFrom, l_lTo );
	}

	void TextCtrl::OnMouseWheel( wxMouseEvent & p_event )
	{
		m_bWheel = true;

		if ( m_pTextPanel )
		{
			// A negative rotation is a turn towards the user and scrolls down. Each event moves 3
			// lines whatever its size, and it is not skipped, so the control does not scroll a
			// second time by itself.
			m_pTextPanel->ScrollTextLines( p_event.GetWheelRotation() < 0 ? 3 : -3 );
		}

		m_bWheel = false;
	}
}

#pragma once

#include <wx/textctrl.h>

#include <functional>

namespace GuiCommon
{
	class TextLinesCtrl;
	class TextPanel;

	//! The text of a source editor: tracks unsaved changes, saves with Ctrl+S, indents or unindents the
	//! selected lines with Tab and Shift+Tab, and keeps its line-number column in step.
	class TextCtrl : public wxTextCtrl
	{
	public:
		//! Chooses a file to save to; false when the user cancels. The default shows a file dialog.
		typedef std::function< bool( wxString & ) > PathChooser;

	public:
		TextCtrl( wxWindow * p_pParent, wxWindowID p_id, wxString const & p_strValue, wxPoint const & p_ptPos, wxSize const & p_size, long p_lStyle );
		~TextCtrl()override;

		//! Writes the text; the unsaved-changes mark is cleared and the path kept only when the write succeeded.
		virtual bool SaveFile( wxString const & p_strPath, int p_iFileType = wxTEXT_TYPE_ANY );
		//! Reads the text; the mark is cleared.
		virtual bool LoadFile( wxString const & p_strPath, int p_iFileType = wxTEXT_TYPE_ANY );
		bool IsModified()const override { return m_bModified; }
		//! Saves to the kept path, or to one the chooser gives; false when nothing was written.
		bool Save();

		wxString const & GetPath()const { return m_strPath; }
		int GetKnownLines()const { return m_iNbLines; }
		void SetLinesCtrl( TextLinesCtrl * p_pLines ) { m_pLinesCtrl = p_pLines; }
		void SetKnownLines( int p_iLines ) { m_iNbLines = p_iLines; }
		//! The process-wide way of choosing a file (the file dialog unless replaced).
		static PathChooser & GetPathChooser();

		//! Handlers, public so that key events can be driven directly.
		void OnKeyUp( wxKeyEvent & p_event );
		void OnKeyDown( wxKeyEvent & p_event );

	private:
		void _indent( bool p_bUnindent );
		//! Brings the numbers column to the text's line count.
		void _syncLines();
		void OnMouseWheel( wxMouseEvent & p_event );
		wxDECLARE_EVENT_TABLE();

	private:
		wxString m_strPath;
		int m_iNbLines;
		bool m_bWheel;
		TextLinesCtrl * m_pLinesCtrl;
		TextPanel * m_pTextPanel;
		bool m_bModified;
	};
}

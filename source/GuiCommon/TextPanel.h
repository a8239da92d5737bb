#pragma once

#include <wx/panel.h>
#include <wx/scrolwin.h>

namespace GuiCommon
{
	class TextCtrl;
	class TextLinesCtrl;

	//! A source editor: the text, sized to show all its lines, with its line numbers, in a scrolled window.
	class TextPanel : public wxScrolledWindow
	{
	public:
		TextPanel( wxWindow * p_pParent, wxWindowID p_id, wxPoint const & p_ptPos, wxSize const & p_size, long p_lStyle, bool p_bLineNumbers = true );
		~TextPanel()override;

		//! Loads the file into the text and numbers its lines again; false when it cannot be read.
		bool LoadFile( wxString const & p_strPath );
		//! Saves to the path, or to one chosen by the user when it is empty; false when nothing was written.
		bool SaveFile( wxString const & p_strPath );
		//! Whether the text has edits not yet saved.
		bool IsModified()const;

		//! Sizes the text and the inner panel for that many lines and sets the scroll bars again.
		void UpdateLayout( int p_iLines );
		//! Scrolls by that many lines (down for a positive count).
		void ScrollTextLines( int p_iLines );

		TextCtrl * GetTextCtrl()const { return m_pTextCtrl; }
		TextLinesCtrl * GetLinesCtrl()const { return m_pLinesCtrl; }
		wxString const & GetPath()const { return m_strPath; }

	private:
		void _initialiseLines();
		void _layout();
		void _adjustScrollbars();
		int _lineHeight()const;
		void OnSize( wxSizeEvent & p_event );
		wxDECLARE_EVENT_TABLE();

	private:
		wxPanel * m_pPanel;
		TextCtrl * m_pTextCtrl;
		TextLinesCtrl * m_pLinesCtrl;
		bool m_bLineNumbers;
		wxString m_strPath;
	};
}

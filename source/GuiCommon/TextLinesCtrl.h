#pragma once

#include <wx/panel.h>

namespace GuiCommon
{
	//! The column of line numbers beside a source text: numbers 1 to n, one a line height, drawn by the panel.
	class TextLinesCtrl : public wxPanel
	{
	public:
		TextLinesCtrl( wxWindow * p_pParent, wxWindowID p_id = wxID_ANY, wxPoint const & p_ptPos = wxDefaultPosition, wxSize const & p_size = wxDefaultSize, long p_lStyle = 0 );
		~TextLinesCtrl()override;

		//! Numbers n more lines; the column grows by n line heights.
		void AddLines( int p_iCount );
		//! Drops the last number, when there is one.
		void RemoveLine();
		int GetNbLines()const { return m_iNbLines; }
		//! The height of one line, the text's; the column's height follows it.
		void SetLineHeight( int p_iHeight );
		int GetLineHeight()const { return m_iLineHeight; }

	private:
		void _resize();
		void OnPaint( wxPaintEvent & p_event );
		void OnLeftDClick( wxMouseEvent & p_event );
		wxDECLARE_EVENT_TABLE();

	private:
		int m_iNbLines;
		int m_iLineHeight;
	};
}

/*
 * Draws a column of line numbers as tall as all its lines together, and leaves the scrolling to
 * the windows around it. The line count and the line height are its whole state: AddLines,
 * RemoveLine and SetLineHeight change them and end in _resize, which sets the height to their
 * product and asks for a repaint. OnPaint then draws just the numbers that the exposed area
 * touches.
 */
#include "GuiCommon/TextLinesCtrl.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace GuiCommon
{
	wxBEGIN_EVENT_TABLE( TextLinesCtrl, wxPanel )
		EVT_PAINT( TextLinesCtrl::OnPaint )
		EVT_LEFT_DCLICK( TextLinesCtrl::OnLeftDClick )
	wxEND_EVENT_TABLE()

	TextLinesCtrl::TextLinesCtrl( wxWindow * p_pParent, wxWindowID p_id, wxPoint const & p_ptPos, wxSize const & p_size, long p_lStyle )
		: wxPanel( p_pParent, p_id, p_ptPos, p_size, p_lStyle, wxT( "panel" ) )
		, m_iNbLines( 0 )
		, m_iLineHeight( 0 )
	{
		SetFont( wxFont( 10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL ) );
		SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE ) );
		// Measured after SetFont, since the character height depends on the current font.
		m_iLineHeight = GetCharHeight();
	}

	TextLinesCtrl::~TextLinesCtrl()
	{
	}

	void TextLinesCtrl::AddLines( int p_iCount )
	{
		if ( p_iCount > 0 )
		{
			m_iNbLines += p_iCount;
			_resize();
		}
	}

	void TextLinesCtrl::RemoveLine()
	{
		if ( m_iNbLines > 0 )
		{
			--m_iNbLines;
			_resize();
		}
	}

	void TextLinesCtrl::SetLineHeight( int p_iHeight )
	{
		if ( p_iHeight > 0 )
		{
			m_iLineHeight = p_iHeight;
			_resize();
		}
	}

	void TextLinesCtrl::_resize()
	{
		// The width is kept; 20 lines of 15 pixels give a height of 300.
		SetSize( wxSize( GetSize().x, m_iNbLines * m_iLineHeight ) );
		Refresh();
	}

	void TextLinesCtrl::OnPaint( wxPaintEvent & )
	{
		wxPaintDC l_dc( this );
		l_dc.SetFont( GetFont() );
		l_dc.SetTextForeground( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNTEXT ) );
		int l_iWidth = GetClientSize().x;
		wxRect l_rect = GetUpdateRegion().GetBox();
		// The range is half open and covers partly exposed lines. With 15-pixel lines and an
		// exposed area from y 20 to 40, the first index is 20 / 15 = 1 and the end is 40 / 15 + 1
		// = 3, so the numbers 2 and 3 are drawn.
		int l_iFirst = m_iLineHeight > 0 ? std::max( 0, l_rect.y / m_iLineHeight ) : 0;
		int l_iLast = m_iLineHeight > 0 ? std::min( m_iNbLines, ( l_rect.y + l_rect.height ) / m_iLineHeight + 1 ) : m_iNbLines;

		for ( int i = l_iFirst; i < l_iLast; ++i )
		{
			wxString l_strNumber = wxString::Format( wxT( "%d" ), i + 1 );
			wxSize l_extent = l_dc.GetTextExtent( l_strNumber );
			l_dc.DrawText( l_strNumber, l_iWidth - l_extent.x - 4, i * m_iLineHeight );
		}
	}

	void TextLinesCtrl::OnLeftDClick( wxMouseEvent & p_event )
	{
		p_event.Skip();
	}
}

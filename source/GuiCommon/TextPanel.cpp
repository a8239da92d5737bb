/*
 * Makes a text control and its optional number column move together as one page, by placing both
 * on an inner panel that the outer window scrolls. Loading a file rebuilds the number column, then
 * _layout fits the panel around the text and _adjustScrollbars derives the scroll range from the
 * panel; a resize of the window repeats just that last step. One vertical scroll unit is one text
 * line, so scroll positions count in lines.
 */
#include "GuiCommon/TextPanel.h"

#include "GuiCommon/TextCtrl.h"
#include "GuiCommon/TextLinesCtrl.h"

namespace GuiCommon
{
	wxBEGIN_EVENT_TABLE( TextPanel, wxScrolledWindow )
		EVT_SIZE( TextPanel::OnSize )
	wxEND_EVENT_TABLE()

	TextPanel::TextPanel( wxWindow * p_pParent, wxWindowID p_id, wxPoint const & p_ptPos, wxSize const & p_size, long p_lStyle, bool p_bLineNumbers )
		: wxScrolledWindow( p_pParent, p_id, p_ptPos, p_size, p_lStyle & ~( wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_RICH ), wxT( "panel" ) )
		, m_pPanel( nullptr )
		, m_pTextCtrl( nullptr )
		, m_pLinesCtrl( nullptr )
		, m_bLineNumbers( p_bLineNumbers )
	{
		m_pPanel = new wxPanel( this, wxID_ANY, wxPoint( 0, 0 ), wxSize( 2 * p_size.x, p_size.y ), wxTAB_TRAVERSAL | wxBORDER_NONE, wxT( "panel" ) );
		wxSize l_size = m_pPanel->GetClientSize();
		// The text never scrolls itself: it is as tall as its lines, and this window scrolls.
		long l_lStyle = wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_RICH | wxTE_DONTWRAP | wxBORDER_NONE;

		if ( m_bLineNumbers )
		{
			// The first 40 pixels are left to the number column, which _initialiseLines makes
			// equally wide. The floor of 10 keeps the size positive in a very narrow panel.
			m_pTextCtrl = new TextCtrl( m_pPanel, wxID_ANY, wxEmptyString, wxPoint( 40, 0 ), wxSize( std::max( l_size.x - 40, 10 ), std::max( l_size.y, 10 ) ), l_lStyle );
		}
		else
		{
			m_pTextCtrl = new TextCtrl( m_pPanel, wxID_ANY, wxEmptyString, wxPoint( 0, 0 ), wxSize( std::max( l_size.x, 10 ), std::max( l_size.y, 10 ) ), l_lStyle );
		}

		m_pTextCtrl->SetFont( wxFont( 10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL ) );
		_initialiseLines();
	}

	TextPanel::~TextPanel()
	{
	}

	bool TextPanel::LoadFile( wxString const & p_strPath )
	{
		m_strPath = p_strPath;
		bool l_bReturn = m_pTextCtrl->LoadFile( p_strPath );
		_initialiseLines();
		return l_bReturn;
	}

	bool TextPanel::SaveFile( wxString const & p_strPath )
	{
		wxString l_strPath = p_strPath;

		// The chooser is asked only for an empty path; when it returns false, m_strPath keeps its
		// value.
		if ( l_strPath.empty() && !TextCtrl::GetPathChooser()( l_strPath ) )
		{
			return false;
		}

		m_strPath = l_strPath;
		return m_pTextCtrl->SaveFile( l_strPath );
	}

	bool TextPanel::IsModified()const
	{
		return m_pTextCtrl->IsModified();
	}

	int TextPanel::_lineHeight()const
	{
		// At least 1, because _adjustScrollbars divides by it.
		return std::max( m_pTextCtrl->GetCharHeight(), 1 );
	}

	void TextPanel::_initialiseLines()
	{
		int l_iWidth = m_pPanel->GetClientSize().x;
		int l_iLines = m_pTextCtrl->GetNumberOfLines();
		m_pTextCtrl->SetKnownLines( l_iLines );
		m_pTextCtrl->SetSize( wxSize( std::max( 2 * l_iWidth - 80, 10 ), l_iLines * _lineHeight() ) );

		// A new column starts at zero lines, so the AddLines below gives it the exact total
		// instead of adding to the former count.
		if ( m_pLinesCtrl )
		{
			m_pLinesCtrl->Destroy();
			m_pLinesCtrl = nullptr;
		}

		if ( m_bLineNumbers )
		{
			m_pLinesCtrl = new TextLinesCtrl( m_pPanel, wxID_ANY, wxPoint( 0, 0 ), wxSize( 40, 0 ) );
			m_pLinesCtrl->SetLineHeight( _lineHeight() );
			m_pLinesCtrl->AddLines( l_iLines );
		}

		// Passed on at each rebuild, since the former column has been destroyed; null when line
		// numbers are off.
		m_pTextCtrl->SetLinesCtrl( m_pLinesCtrl );
		_layout();
		Scroll( 0, 0 );
	}

	void TextPanel::UpdateLayout( int p_iLines )
	{
		m_pTextCtrl->SetSize( wxSize( m_pTextCtrl->GetSize().x, p_iLines * _lineHeight() ) );
		_layout();
	}

	void TextPanel::ScrollTextLines( int p_iLines )
	{
		int l_iX = 0, l_iY = 0;
		GetViewStart( &l_iX, &l_iY );
		Scroll( -1, std::max( 0, l_iY + p_iLines ) );
	}

	void TextPanel::_layout()
	{
		wxRect l_rect = m_pTextCtrl->GetRect();
		int l_iLines = std::max( m_pTextCtrl->GetNumberOfLines(), 1 );
		m_pPanel->SetSize( wxSize( l_rect.x + l_rect.width, l_iLines * _lineHeight() ) );
		_adjustScrollbars();
	}

	void TextPanel::_adjustScrollbars()
	{
		// A size event may come before the constructor has made both children.
		if ( !m_pPanel || !m_pTextCtrl )
		{
			return;
		}

		int l_iCharWidth = std::max( m_pTextCtrl->GetCharWidth(), 1 );
		int l_iCharHeight = _lineHeight();
		int l_iX = 0, l_iY = 0;
		GetViewStart( &l_iX, &l_iY );
		wxSize l_size = m_pPanel->GetSize();
		// The view start is passed back so that the position survives the new range. A panel 805
		// pixels wide with 8-pixel characters gets 100 horizontal units.
		SetScrollbars( l_iCharWidth, l_iCharHeight, l_size.x / l_iCharWidth, l_size.y / l_iCharHeight, l_iX, l_iY, true );
	}

	void TextPanel::OnSize( wxSizeEvent & p_event )
	{
		_adjustScrollbars();
		p_event.Skip();
	}
}

/*
 * Shows start-up progress in a frame that paints itself while the GUI thread is busy. The
 * constructor puts the picture on screen before it creates the status bar and the gauge. Each Step
 * then moves the gauge and forces a repaint, and the text overload ends in the numeric one. Paint
 * events and Draw share _draw, so both give the same picture.
 */
#include "GuiCommon/SplashScreen.h"

#include "GuiCommon/StringConversion.h"

#include "Trivet3D/main/Logger.h"

#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/statusbr.h>

namespace
{
#include "GuiCommon/xpm/splash.xpm"
}

namespace GuiCommon
{
	wxBEGIN_EVENT_TABLE( SplashScreen, wxFrame )
		EVT_PAINT( SplashScreen::OnPaint )
		EVT_ERASE_BACKGROUND( SplashScreen::OnEraseBackground )
	wxEND_EVENT_TABLE()

	SplashScreen::SplashScreen( Trivet::String const & p_strTitle, Trivet::String const & p_strSubTitle, wxPoint const & p_ptPosition, int p_iNbSteps )
		: wxFrame( nullptr, wxID_ANY, ToWx( p_strTitle ), p_ptPosition, wxSize( 512, 384 ), wxBORDER_NONE | wxFRAME_NO_TASKBAR, wxT( "frame" ) )
		, m_bmpBackground( splash_xpm )
		, m_strSubTitle( p_strSubTitle )
		, m_pGauge( nullptr )
	{
		// The paint style tells wx that OnPaint draws the whole background.
		SetBackgroundStyle( wxBG_STYLE_PAINT );
		Show();
		Refresh();
		// Painting outside a paint event is unreliable on GTK 3: the first picture is a forced repaint.
		Update();
		// The status bar comes before GetClientSize, because a frame's client area leaves it out:
		// the gauge then sits just above the bar, not behind it.
		CreateStatusBar( 1, wxSTB_DEFAULT_STYLE, 0, wxT( "status_line" ) );
		wxSize l_size = GetClientSize();
		m_pGauge = new wxGauge( this, wxID_ANY, p_iNbSteps, wxPoint( 0, l_size.y - 20 ), wxSize( l_size.x, 20 ), wxGA_HORIZONTAL | wxGA_SMOOTH | wxBORDER_NONE, wxDefaultValidator, wxT( "gauge" ) );
		m_pGauge->SetValue( 0 );
	}

	SplashScreen::~SplashScreen()
	{
	}

	void SplashScreen::Step( Trivet::String const & p_strText, int p_iAdvance )
	{
		Trivet3D::Logger::LogMessage( Trivet::String( "SplashScreen :: Step - " ) + p_strText );
		SetStatusText( ToWx( p_strText ), 0 );
		Step( p_iAdvance );
	}

	void SplashScreen::Step( int p_iAdvance )
	{
		// The advances have to add up to no more than the step count given to the constructor,
		// since a wxGauge accepts values from 0 to its range.
		m_pGauge->SetValue( m_pGauge->GetValue() + p_iAdvance );
		_repaint();
	}

	int SplashScreen::GetGaugeValue()const
	{
		return m_pGauge->GetValue();
	}

	int SplashScreen::GetGaugeRange()const
	{
		return m_pGauge->GetRange();
	}

	wxString SplashScreen::GetStatusText()const
	{
		return GetStatusBar() ? GetStatusBar()->GetStatusText( 0 ) : wxString();
	}

	void SplashScreen::Draw( wxDC & p_dc )
	{
		_draw( p_dc );
	}

	void SplashScreen::_draw( wxDC & p_dc )
	{
		wxFont l_font( 40, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxT( "Arial" ), wxFONTENCODING_DEFAULT );
		p_dc.SetTextBackground( *wxBLACK );
		p_dc.SetTextForeground( *wxWHITE );
		p_dc.SetFont( l_font );
		// The picture is drawn first, as it would cover the texts.
		p_dc.DrawBitmap( m_bmpBackground, 0, 0, false );
		wxString l_strTitle = GetTitle();
		wxSize l_extent = p_dc.GetTextExtent( l_strTitle );
		// Centred on the width of 512: a title 300 pixels wide starts at 106. The extent depends
		// on the font set in the device context, so SetFont comes before the measurement.
		p_dc.DrawText( l_strTitle, ( 512 - l_extent.x ) / 2, 10 );
		l_font.SetPointSize( 10 );
		// The context does not follow later changes to l_font, so the smaller size has to be set
		// again.
		p_dc.SetFont( l_font );
		wxString l_strSubTitle = ToWx( m_strSubTitle );
		l_extent = p_dc.GetTextExtent( l_strSubTitle );
		// Right-aligned 10 pixels from the edge: a text 120 pixels wide starts at 382.
		p_dc.DrawText( l_strSubTitle, 502 - l_extent.x, 310 );
	}

	void SplashScreen::_repaint()
	{
		// The GUI thread is busy starting the engine: the repaint is forced now, not left to the event loop.
		Refresh( true );
		Update();
	}

	void SplashScreen::OnPaint( wxPaintEvent & p_event )
	{
		// A paint handler must create a wxPaintDC; on Windows, this is what marks the area as
		// painted and stops the paint events from repeating.
		wxPaintDC l_dc( this );
		_draw( l_dc );
		p_event.Skip();
	}

	// Left empty and without Skip, so the background is not erased before each paint, which would
	// flicker.
	void SplashScreen::OnEraseBackground( wxEraseEvent & )
	{
	}
}

#pragma once

#include "trivetutils/String.h"

#include <wx/bitmap.h>
#include <wx/frame.h>

class wxDC;
class wxGauge;

namespace GuiCommon
{
	//! The borderless start-up window: a picture, the title, a second line, a status line and a gauge of steps.
	class SplashScreen : public wxFrame
	{
	public:
		SplashScreen( Trivet::String const & p_strTitle, Trivet::String const & p_strSubTitle, wxPoint const & p_ptPosition, int p_iNbSteps );
		~SplashScreen() override;

		//! Logs the text, shows it in the status line, advances the gauge by p_iAdvance and repaints.
		void Step( Trivet::String const & p_strText, int p_iAdvance );
		//! Advances the gauge and repaints, with no text.
		void Step( int p_iAdvance );

		int GetGaugeValue()const;
		int GetGaugeRange()const;
		//! The status line's text.
		wxString GetStatusText()const;
		//! The picture with the title and the second line, as painted.
		void Draw( wxDC & p_dc );

	private:
		void _draw( wxDC & p_dc );
		void _repaint();
		void OnPaint( wxPaintEvent & p_event );
		void OnEraseBackground( wxEraseEvent & p_event );

	private:
		wxBitmap m_bmpBackground;
		Trivet::String m_strSubTitle;
		wxGauge * m_pGauge;

		wxDECLARE_EVENT_TABLE();
	};
}

// The splash screen and the bitmap cache on real wx windows under X.
#include "support/LogCapture.h"
#include "support/WxTestApp.h"

#include "GuiCommon/BitmapCache.h"
#include "GuiCommon/SplashScreen.h"
#include "GuiCommon/StringConversion.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace
{
	// The first string gives width, height, number of colours and characters per pixel. The two
	// pictures differ in width, 2 against 3, so the width alone tells which data a bitmap was made
	// from.
	static char const * const s_redXpm[] = { "2 2 1 1", "r c #FF0000", "rr", "rr" };
	static char const * const s_blueXpm[] = { "3 1 1 1", "b c #0000FF", "bbb" };

	TEST( BitmapCache, OneBitmapPerKeyWhateverTheLaterData )
	{
		ASSERT_TRUE( TrivetTest::StartWx() );
		wxBitmap * l_pFirst = GuiCommon::GetBitmap( 1000, s_redXpm );
		ASSERT_NE( nullptr, l_pFirst );
		ASSERT_TRUE( l_pFirst->IsOk() );
		EXPECT_EQ( 2, l_pFirst->GetWidth() );
		// The key decides, not the data: the blue picture passed with a known key is ignored and
		// the same pointer comes back. A key already used elsewhere in the program would in the
		// same way give that earlier bitmap.
		EXPECT_EQ( l_pFirst, GuiCommon::GetBitmap( 1000, s_blueXpm ) );
		EXPECT_EQ( 2, GuiCommon::GetBitmap( 1000, s_blueXpm )->GetWidth() );
		wxImage l_image = l_pFirst->ConvertToImage();
		EXPECT_EQ( 255, l_image.GetRed( 1, 1 ) );
		EXPECT_EQ( 0, l_image.GetBlue( 1, 1 ) );

		wxBitmap * l_pOther = GuiCommon::GetBitmap( 1001, s_blueXpm );
		EXPECT_NE( l_pFirst, l_pOther );
		EXPECT_EQ( 3, l_pOther->GetWidth() );
	}

	TEST( StringConversion, FrenchTextsCrossAsUtf8 )
	{
		Trivet::String l_strText( "Géométries, Matériaux, Problème" );
		wxString l_wx = GuiCommon::ToWx( l_strText );
		// Counted in characters: 10 + 2 + 9 + 2 + 8 = 31. The four accented letters take two bytes
		// each in UTF-8, so a conversion byte by byte would give 35.
		EXPECT_EQ( 31u, l_wx.length() );
		EXPECT_EQ( wxUniChar( 0xE9 ), l_wx[1] );
		EXPECT_EQ( l_strText, GuiCommon::FromWx( l_wx ) );
		// The way back is checked on its own, byte for byte: U+00E8 must become C3 A8. A round
		// trip alone would also pass with two conversions that are wrong in matching ways.
		EXPECT_EQ( std::string( "\xC3\xA8" ), GuiCommon::FromWx( wxString( wxUniChar( 0xE8 ) ) ) );
	}

	class SplashScreenTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_TRUE( TrivetTest::StartWx() );
			m_pSplash = new GuiCommon::SplashScreen( "Planwright", "Un éditeur de scènes", wxPoint( 10, 20 ), 4 );
			TrivetTest::PumpWx();
		}

		void TearDown() override
		{
			// wx deletes a top-level window later, from the event loop, so the loop is run here to
			// let the splash go before the next test.
			m_pSplash->Destroy();
			TrivetTest::PumpWx( std::chrono::milliseconds( 50 ) );
		}

		// A member, so it captures from before SetUp. The list of messages compared in the step
		// test therefore also shows that building the splash logs nothing.
		TrivetTest::LogCapture m_log;
		GuiCommon::SplashScreen * m_pSplash = nullptr;
	};

	TEST_F( SplashScreenTest, IsABorderlessFrameWithAGaugeOfTheSteps )
	{
		EXPECT_EQ( wxSize( 512, 384 ), m_pSplash->GetSize() );
		EXPECT_EQ( wxT( "Planwright" ), m_pSplash->GetTitle() );
		EXPECT_TRUE( m_pSplash->HasFlag( wxBORDER_NONE ) );
		EXPECT_TRUE( m_pSplash->HasFlag( wxFRAME_NO_TASKBAR ) );
		EXPECT_TRUE( m_pSplash->IsShown() );
		EXPECT_EQ( 4, m_pSplash->GetGaugeRange() );
		EXPECT_EQ( 0, m_pSplash->GetGaugeValue() );
	}

	TEST_F( SplashScreenTest, StepsLogShowAndAdvance )
	{
		// A step of 0 shows and logs its text but leaves the gauge where it is.
		m_pSplash->Step( "Initialisation des boutons", 0 );
		EXPECT_EQ( 0, m_pSplash->GetGaugeValue() );
		EXPECT_EQ( GuiCommon::ToWx( "Initialisation des boutons" ), m_pSplash->GetStatusText() );
		// Steps without a text move the gauge, keep the last text and add no log line.
		m_pSplash->Step( 1 );
		m_pSplash->Step( 1 );
		EXPECT_EQ( 2, m_pSplash->GetGaugeValue() );
		EXPECT_EQ( GuiCommon::ToWx( "Initialisation des boutons" ), m_pSplash->GetStatusText() );
		m_pSplash->Step( "Initialisation de la vue", 2 );
		// 0 + 1 + 1 + 2 = 4, the full range given at construction.
		EXPECT_EQ( 4, m_pSplash->GetGaugeValue() );
		EXPECT_EQ( GuiCommon::ToWx( "Initialisation de la vue" ), m_pSplash->GetStatusText() );

		std::vector< std::string > const l_expected =
		{
			"SplashScreen :: Step - Initialisation des boutons",
			"SplashScreen :: Step - Initialisation de la vue",
		};
		EXPECT_EQ( l_expected, m_log.Messages() );
	}

	// The title is centred at y 10, the second line ends 10 pixels from the right edge at y 310: white text
	// over a picture that holds no white. Where text lands is measured by wx with the same font.
	TEST_F( SplashScreenTest, DrawsTheTitleCentredAndTheSecondLineAtTheRight )
	{
		wxBitmap l_bitmap( 512, 384, 24 );
		wxMemoryDC l_dc( l_bitmap );
		// Starting from black lets the last check tell a drawn background from pixels that were
		// left alone.
		l_dc.SetBackground( *wxBLACK_BRUSH );
		l_dc.Clear();
		m_pSplash->Draw( l_dc );
		wxFont l_font( 40, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxT( "Arial" ) );
		l_dc.SetFont( l_font );
		wxSize l_title = l_dc.GetTextExtent( wxT( "Planwright" ) );
		l_font.SetPointSize( 10 );
		l_dc.SetFont( l_font );
		wxSize l_second = l_dc.GetTextExtent( GuiCommon::ToWx( "Un éditeur de scènes" ) );
		// The bitmap has to be taken out of the device context before it is converted, since the
		// context may still hold drawing for it.
		l_dc.SelectObject( wxNullBitmap );
		wxImage l_image = l_bitmap.ConvertToImage();

		// Counts pixels above 240 in all three channels, which leaves out the darker blended edges
		// of the letters. The rectangle is cut to the bitmap so that no pixel outside the image is
		// read. GetBottom and GetRight are the last row and column inside, hence the + 1: y 10
		// with height 60 runs from 10 to 69.
		auto l_whiteIn = [&l_image]( wxRect const & p_rect )
		{
			int l_iCount = 0;
			for ( int y = std::max( 0, p_rect.y ); y < std::min( 384, p_rect.GetBottom() + 1 ); ++y )
			{
				for ( int x = std::max( 0, p_rect.x ); x < std::min( 512, p_rect.GetRight() + 1 ); ++x )
				{
					l_iCount += ( l_image.GetRed( x, y ) > 240 && l_image.GetGreen( x, y ) > 240 && l_image.GetBlue( x, y ) > 240 ) ? 1 : 0;
				}
			}
			return l_iCount;
		};

		wxRect l_titleRect( ( 512 - l_title.x ) / 2, 10, l_title.x, l_title.y );
		// 502 is the width of 512 less the margin of 10, so the measured width is taken off to
		// find the left edge.
		wxRect l_secondRect( 502 - l_second.x, 310, l_second.x, l_second.y );
		int l_iTitle = l_whiteIn( l_titleRect );
		int l_iSecond = l_whiteIn( l_secondRect );
		EXPECT_GT( l_iTitle, 200 );
		EXPECT_GT( l_iSecond, 20 );
		// Nothing white anywhere else.
		EXPECT_EQ( l_iTitle + l_iSecond, l_whiteIn( wxRect( 0, 0, 512, 384 ) ) );
		// The white columns: the title's are centred on 256, the second line's end at 502.
		auto l_columns = [&l_image]( int p_iTop, int p_iBottom )
		{
			// Starting values beyond both ends, so the first white pixel replaces them. Without
			// any, the result is 512 and -1, whose middle is 255.5; the title's centring check
			// therefore needs the count above 200 made earlier.
			int l_iMin = 512;
			int l_iMax = -1;
			for ( int y = p_iTop; y < p_iBottom; ++y )
			{
				for ( int x = 0; x < 512; ++x )
				{
					if ( l_image.GetRed( x, y ) > 240 && l_image.GetGreen( x, y ) > 240 && l_image.GetBlue( x, y ) > 240 )
					{
						l_iMin = std::min( l_iMin, x );
						l_iMax = std::max( l_iMax, x );
					}
				}
			}
			return std::make_pair( l_iMin, l_iMax );
		};
		// Row 300 lies between the two texts, so each is measured without the other.
		auto l_titleColumns = l_columns( 0, 300 );
		EXPECT_NEAR( 256.0, ( l_titleColumns.first + l_titleColumns.second ) / 2.0, 4.0 );
		auto l_secondColumns = l_columns( 300, 384 );
		EXPECT_LE( l_secondColumns.second, 502 );
		// A few columns of room, since a glyph need not fill its measured width up to the edge.
		EXPECT_GE( l_secondColumns.second, 495 );
		// The background picture is drawn (not left black).
		EXPECT_NE( 0, int( l_image.GetBlue( 5, 5 ) ) + l_image.GetGreen( 5, 5 ) + l_image.GetRed( 5, 5 ) );
	}
}

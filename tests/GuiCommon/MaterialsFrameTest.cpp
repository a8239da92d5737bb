// The materials frame on the sample's materials: thumbnails from the engine's pixels (the right way round),
// the list in name order, selection into the material panel and back.
#include "EditorTestScene.h"

#include "GuiCommon/BitmapFromBuffer.h"
#include "GuiCommon/MaterialPanel.h"
#include "GuiCommon/MaterialsFrame.h"
#include "GuiCommon/MaterialsListView.h"
#include "GuiCommon/StringConversion.h"

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"

#include "trivetutils/Image.h"
#include "trivetutils/ImageManager.h"

#include <wx/image.h>

#include <algorithm>
#include <cstdlib>

namespace
{
	using TrivetTest::EditorTest;

	// Each corner has its own colour, so rows taken in the wrong order or red and blue exchanged
	// would change at least one of the corners checked below.
	TEST( BitmapFromBuffer, BlueGreenRedAlphaRowsFromTheBottomBecomeAnUprightPicture )
	{
		// This test has no fixture, so it starts wx itself. The assertion ends the test before a
		// bitmap is made without a running toolkit.
		ASSERT_TRUE( TrivetTest::StartWx() );
		wxSetAssertHandler( &TrivetTest::FailOnWxAssert );
		// Bottom row first: bottom-left red, bottom-right green; top row: top-left blue, top-right white.
		unsigned char const l_pixels[] =
		{
			0, 0, 255, 255, 0, 255, 0, 255,
			255, 0, 0, 255, 255, 255, 255, 255,
		};
		wxBitmap l_bitmap;
		ASSERT_TRUE( GuiCommon::CreateBitmapFromBuffer( l_bitmap, l_pixels, 2, 2 ) );
		// Four bytes go in for each pixel, but the bitmap holds three channels of 8 bits: the
		// alpha byte is not kept.
		EXPECT_EQ( 24, l_bitmap.GetDepth() );
		wxImage l_image = l_bitmap.ConvertToImage();
		ASSERT_EQ( wxSize( 2, 2 ), l_image.GetSize() );
		struct Corner { int x, y; unsigned char r, g, b; };
		// In wxImage y 0 is the top row, so its colours come from the second half of the buffer.
		// Bytes 255, 0, 0, 255 at the top left are blue 255, green 0, red 0, which gives { 0, 0,
		// 0, 0, 255 } here.
		Corner const l_corners[] = { { 0, 0, 0, 0, 255 }, { 1, 0, 255, 255, 255 }, { 0, 1, 255, 0, 0 }, { 1, 1, 0, 255, 0 } };

		for ( Corner const & l_corner : l_corners )
		{
			SCOPED_TRACE( testing::Message() << "pixel (" << l_corner.x << ", " << l_corner.y << ")" );
			EXPECT_EQ( l_corner.r, l_image.GetRed( l_corner.x, l_corner.y ) );
			EXPECT_EQ( l_corner.g, l_image.GetGreen( l_corner.x, l_corner.y ) );
			EXPECT_EQ( l_corner.b, l_image.GetBlue( l_corner.x, l_corner.y ) );
		}

		// No pixels, or no size: nothing is made and the bitmap is left alone.
		wxBitmap l_untouched;
		EXPECT_FALSE( GuiCommon::CreateBitmapFromBuffer( l_untouched, nullptr, 2, 2 ) );
		EXPECT_FALSE( GuiCommon::CreateBitmapFromBuffer( l_untouched, l_pixels, 0, 2 ) );
		EXPECT_FALSE( GuiCommon::CreateBitmapFromBuffer( l_untouched, l_pixels, 2, 0 ) );
		EXPECT_FALSE( l_untouched.IsOk() );
	}

	// The frame is opened by the tests and not in SetUp, so that each can first load the sample,
	// create materials of its own or leave the manager empty. Changes made after Open need a
	// rebuild of the list before they show.
	class MaterialsFrameTest : public EditorTest
	{
	protected:
		void TearDown() override
		{
			// The pointer is still null when a test ended before Open. The frame goes before the
			// base's TearDown because it was built on that fixture's material manager and host
			// window. Destroy is used, not delete: wx puts off deleting a top-level window until
			// its pending events are handled.
			if ( m_pFrame )
			{
				m_pFrame->Destroy();
			}

			EditorTest::TearDown();
		}

		GuiCommon::MaterialsFrame * Open()
		{
			m_pFrame = new GuiCommon::MaterialsFrame( Materials(), m_pHost, wxT( "Materiaux" ), wxDefaultPosition, wxSize( 500, 500 ) );
			m_pFrame->Show();
			TrivetTest::PumpWx( std::chrono::milliseconds( 50 ) );
			return m_pFrame;
		}

		// Sends the frame the event a click in the list would cause. ProcessEvent runs the
		// handlers before it returns, so the frame's state can be checked straight afterwards.
		// p_lItem must be an existing row, since the material's name is read from it; the
		// highlight of the native list is not set here.
		void Select( long p_lItem, bool p_bSelected )
		{
			wxListEvent l_event( p_bSelected ? wxEVT_LIST_ITEM_SELECTED : wxEVT_LIST_ITEM_DESELECTED, GuiCommon::MaterialsFrame::eID_MATERIALS_LIST );
			l_event.m_itemIndex = p_lItem;
			l_event.m_item.SetText( m_pFrame->GetList()->GetItemText( p_lItem ) );
			l_event.SetEventObject( m_pFrame->GetList() );
			m_pFrame->GetEventHandler()->ProcessEvent( l_event );
		}

		GuiCommon::MaterialsFrame * m_pFrame = nullptr;
	};

	TEST_F( MaterialsFrameTest, ListsEveryMaterialByNameWithItsThumbnail )
	{
		LoadSample();
		// The capture is made before Open because the line looked for at the end is logged while
		// the list is being filled.
		TrivetTest::LogCapture l_log;
		Open();
		std::vector< Trivet::String > l_names;
		Materials()->GetMaterialNames( l_names );
		ASSERT_FALSE( l_names.empty() );
		GuiCommon::MaterialsListView * l_pList = m_pFrame->GetList();
		// An assertion, because the rows and thumbnails are indexed below on the strength of equal
		// counts.
		ASSERT_EQ( l_names.size(), std::size_t( l_pList->GetItemCount() ) );
		EXPECT_EQ( l_names.size(), l_pList->GetNbMaterials() );
		std::vector< Trivet::String > l_shown;

		for ( int i = 0; i < l_pList->GetItemCount(); ++i )
		{
			l_shown.push_back( GuiCommon::FromWx( l_pList->GetItemText( i ) ) );
		}

		// The order on screen is checked before the expected names are sorted. Sorting those
		// afterwards makes the next comparison one of contents, and makes an index in l_names also
		// the row and the thumbnail index.
		EXPECT_TRUE( std::is_sorted( l_shown.begin(), l_shown.end() ) );
		std::sort( l_names.begin(), l_names.end() );
		EXPECT_EQ( l_names, l_shown );
		// RedPlastic has no texture: a square of its ambient colour (0.3, 0.05, 0.05), and a log line.
		auto l_it = std::find( l_names.begin(), l_names.end(), "RedPlastic" );
		ASSERT_NE( l_names.end(), l_it );
		std::size_t l_index = std::size_t( l_it - l_names.begin() );
		wxImage const * l_pRed = l_pList->GetThumbnails()[l_index];
		ASSERT_EQ( wxSize( 40, 40 ), l_pRed->GetSize() );
		// Channels are cut to whole numbers, not rounded: 0.3 * 255 = 76.5 gives 76 and 0.05 * 255
		// = 12.75 gives 12. The centre and two opposite corners are read, to see that the colour
		// fills the square.
		EXPECT_EQ( 76, l_pRed->GetRed( 20, 20 ) );
		EXPECT_EQ( 12, l_pRed->GetGreen( 39, 0 ) );
		EXPECT_EQ( 12, l_pRed->GetBlue( 0, 39 ) );
		EXPECT_NE( std::string::npos, l_log.Text().find( "MaterialsListView :: AddItem - No texture for index " + std::to_string( l_index ) ) );
	}

	TEST_F( MaterialsFrameTest, ATexturedThumbnailIsTheImageUprightAndRescaled )
	{
		LoadSample();
		Open();
		std::vector< Trivet::String > l_names;
		Materials()->GetMaterialNames( l_names );
		std::sort( l_names.begin(), l_names.end() );
		std::size_t l_index = std::size_t( std::find( l_names.begin(), l_names.end(), "Planks" ) - l_names.begin() );
		// When the name is not found, find returns the end and the index equals the size, so this
		// stops the test before the thumbnail is read out of range.
		ASSERT_LT( l_index, l_names.size() );
		// wx's own PNG reader is the oracle for the picture the engine's FreeImage loaded.
		wxImage l_oracle( TrivetTest::SourceFolder() + "/samples/textures/planks.png", wxBITMAP_TYPE_PNG );
		ASSERT_TRUE( l_oracle.IsOk() );
		// The same size and filter quality as the thumbnail's, otherwise the pixels could not be
		// compared one by one.
		l_oracle.Rescale( 40, 40, wxIMAGE_QUALITY_HIGH );
		wxImage const * l_pThumb = m_pFrame->GetList()->GetThumbnails()[l_index];
		ASSERT_EQ( wxSize( 40, 40 ), l_pThumb->GetSize() );
		// Keeps the largest difference of one channel over all 1600 pixels. An average could hide
		// a small wrong area; here a single channel at 100 instead of 109 gives 9 and fails the
		// limit of 8.
		int l_iWorst = 0;

		for ( int y = 0; y < 40; ++y )
		{
			for ( int x = 0; x < 40; ++x )
			{
				// The unsigned char values become int before the subtraction, so 10 - 14 is -4 and
				// counts as 4 instead of wrapping round.
				l_iWorst = std::max( { l_iWorst, std::abs( l_oracle.GetRed( x, y ) - l_pThumb->GetRed( x, y ) ), std::abs( l_oracle.GetGreen( x, y ) - l_pThumb->GetGreen( x, y ) ), std::abs( l_oracle.GetBlue( x, y ) - l_pThumb->GetBlue( x, y ) ) } );
			}
		}

		EXPECT_LE( l_iWorst, 8 );
	}

	TEST_F( MaterialsFrameTest, AnEmptyManagerGivesAnEmptyListAndAnEmptyPanel )
	{
		// The sample is not loaded, so the frame must cope with a manager that holds no material.
		// The panel is there all the same, without child controls until it is given a material.
		Open();
		EXPECT_EQ( 0, m_pFrame->GetList()->GetItemCount() );
		EXPECT_FALSE( m_pFrame->GetMaterialPanel()->GetMaterial() );
		EXPECT_EQ( 0u, m_pFrame->GetMaterialPanel()->GetChildren().GetCount() );
	}

	TEST_F( MaterialsFrameTest, MaterialsWithoutPassOrWithAnEmptyUnitStillGetASquare )
	{
		// With no pass there is no ambient colour to take either, so this one must fall back to
		// the plain grey of 128.
		Materials()->CreateMaterial( "NoPass", 0 );
		Trivet3D::MaterialPtr l_pEmptyUnit = Materials()->CreateMaterial( "EmptyUnit", 1 );
		// Pure red cannot be mistaken for the grey fallback: a green of 0 shows that the pass's
		// colour was used.
		l_pEmptyUnit->GetPass( 0 )->SetAmbient( 1.0f, 0.0f, 0.0f, 1.0f );
		l_pEmptyUnit->GetPass( 0 )->AddTextureUnit();
		Open();
		ASSERT_EQ( 2, m_pFrame->GetList()->GetItemCount() );
		// "EmptyUnit" sorts first: its unit has no image, so its ambient colour shows; "NoPass" is grey.
		wxImage const * l_pEmpty = m_pFrame->GetList()->GetThumbnails()[0];
		wxImage const * l_pNoPass = m_pFrame->GetList()->GetThumbnails()[1];
		EXPECT_EQ( 255, l_pEmpty->GetRed( 5, 5 ) );
		EXPECT_EQ( 0, l_pEmpty->GetGreen( 5, 5 ) );
		EXPECT_EQ( 128, l_pNoPass->GetRed( 5, 5 ) );
		EXPECT_EQ( 128, l_pNoPass->GetBlue( 5, 5 ) );
	}

	TEST_F( MaterialsFrameTest, SelectingShowsTheMaterialAndDeselectingAppliesAndEmpties )
	{
		LoadSample();
		Open();
		// Starting at -1 searches from the first row; the result is -1 when no row has that label.
		long l_lItem = m_pFrame->GetList()->FindItem( -1, wxT( "Gold" ) );
		ASSERT_NE( -1, l_lItem );
		Select( l_lItem, true );
		ASSERT_TRUE( m_pFrame->GetSelectedMaterial() );
		EXPECT_EQ( "Gold", m_pFrame->GetSelectedMaterial()->GetName() );
		ASSERT_TRUE( m_pFrame->GetMaterialPanel()->GetMaterial() );
		EXPECT_EQ( "Gold", m_pFrame->GetMaterialPanel()->GetMaterial()->GetName() );
		EXPECT_EQ( wxT( "Gold" ), m_pFrame->GetMaterialPanel()->GetNameField()->GetValue() );
		// A texture given meanwhile shows in the list once it is rebuilt after the deselection.
		Trivet3D::PassPtr l_pGold = m_pFrame->GetSelectedMaterial()->GetPass( 0 );
		// The pass is changed directly and not through the panel, after its thumbnail was drawn,
		// so the list still holds the old picture at this point.
		auto l_pImage = Materials()->CreateImage( TrivetTest::SourceFolder() + "/samples/textures/planks.png" );
		ASSERT_TRUE( l_pImage );
		l_pGold->AddTextureUnit()->SetTexture2D( l_pImage );
		Select( l_lItem, false );
		// Runs the event loop so that work the deselection left for later is done before the list
		// is read again.
		TrivetTest::PumpWx( std::chrono::milliseconds( 50 ) );
		// The row is looked up again, since the list was rebuilt and the earlier index belongs to
		// the former rows.
		long l_lGold = m_pFrame->GetList()->FindItem( -1, wxT( "Gold" ) );
		ASSERT_NE( -1, l_lGold );
		wxImage const * l_pThumb = m_pFrame->GetList()->GetThumbnails()[std::size_t( l_lGold )];
		wxImage l_oracle( TrivetTest::SourceFolder() + "/samples/textures/planks.png", wxBITMAP_TYPE_PNG );
		l_oracle.Rescale( 40, 40, wxIMAGE_QUALITY_HIGH );
		// Two pixels are enough to tell the planks from the former picture; the whole thumbnail is
		// compared in the test of the textured material.
		EXPECT_NEAR( l_oracle.GetRed( 10, 10 ), l_pThumb->GetRed( 10, 10 ), 8 );
		EXPECT_NEAR( l_oracle.GetGreen( 30, 5 ), l_pThumb->GetGreen( 30, 5 ), 8 );
		EXPECT_FALSE( m_pFrame->GetSelectedMaterial() );
		EXPECT_FALSE( m_pFrame->GetMaterialPanel()->GetMaterial() );
		// The edited material is initialised again, on the render thread.
		EXPECT_TRUE( Materials()->IsQueued( "Gold" ) );
	}
}

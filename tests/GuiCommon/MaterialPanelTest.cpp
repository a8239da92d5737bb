// The material panel and its pass panel on real materials: the pass selector, creating and deleting
// passes, renaming, and the pass panel's controls written through to the pass.
#include "EditorTestScene.h"

#include "GuiCommon/MaterialPanel.h"
#include "GuiCommon/PassPanel.h"
#include "GuiCommon/SelectorIndex.h"

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureEnvironment.h"
#include "Trivet3D/material/TextureUnit.h"

#include <wx/combobox.h>

namespace
{
	using TrivetTest::EditorTest;

	// Opens a material panel on materials made by the test and sends it the events of its
	// controls. A material must be created before Open, which selects it by name. The panel's
	// selector decides which pass its pass panel edits, and the tests compare pass pointers to
	// tell which pass is shown, added or removed. Changes are expected to reach the material at
	// once and to queue it with the manager.
	class MaterialPanelTest : public EditorTest
	{
	protected:
		GuiCommon::MaterialPanel * Open( Trivet::String const & p_strName )
		{
			// The host window is the parent and deletes the panel with itself, so the fixture has
			// no teardown of its own.
			m_pPanel = new GuiCommon::MaterialPanel( Materials(), m_pHost, wxPoint( 0, 25 ), wxSize( 380, 470 ) );
			// Large enough for the whole panel: 0 + 380 fits in 400 and 25 + 470 = 495 fits in
			// 500.
			m_pHost->SetSize( 400, 500 );
			m_pPanel->SelectMaterial( p_strName );
			return m_pPanel;
		}

		// Reads the selector through the panel each time. It needs a selected material, as the
		// selector is null after an unknown name.
		std::vector< wxString > Choices()const
		{
			std::vector< wxString > l_return;

			for ( unsigned int i = 0; i < m_pPanel->GetPassSelector()->GetCount(); ++i )
			{
				l_return.push_back( m_pPanel->GetPassSelector()->GetString( i ) );
			}

			return l_return;
		}

		void Choose( wxString const & p_strChoice )
		{
			// SetValue sends no selection event, so the text is set as a user would see it and the
			// event follows with the same text.
			m_pPanel->GetPassSelector()->SetValue( p_strChoice );
			Command( m_pPanel, wxEVT_COMBOBOX, GuiCommon::MaterialPanel::eID_PASS_SELECTOR, p_strChoice );
		}

		// Sends the event straight to the panel, so it arrives even when the button is disabled.
		// The last-pass check relies on that.
		void Delete()
		{
			Command( m_pPanel, wxEVT_BUTTON, GuiCommon::MaterialPanel::eID_DELETE_PASS );
		}

		GuiCommon::MaterialPanel * m_pPanel = nullptr;
	};

	TEST( SelectorIndex, NumbersNewAndOtherTexts )
	{
		struct Case { char const * text; int index; };
		// A whole number gives itself, signs included, and an empty text gives 0. "New..." gives
		// -1, the same as the text "-1". Other texts give -2: "2 " fails for its trailing space,
		// so the whole text has to be a number.
		Case const l_cases[] = { { "0", 0 }, { "12", 12 }, { "+3", 3 }, { "-1", -1 }, { "", 0 }, { "New...", -1 }, { "abc", -2 }, { "1.5", -2 }, { "2 ", -2 } };

		for ( Case const & l_case : l_cases )
		{
			SCOPED_TRACE( l_case.text );
			EXPECT_EQ( l_case.index, GuiCommon::GetSelectorIndex( wxString::FromUTF8( l_case.text ), "GetPassIndex - " ) );
		}
	}

	TEST( SelectorIndex, ShininessTextsAreParsedAndClamped )
	{
		struct Case { char const * text; float value; };
		// Values are clamped to 0 through 128, so "200" gives 128 and "-3" gives 0. A text that is
		// not a plain decimal gives 0 as a whole: "12.5.3" does not become 12.5, and "1e3" is
		// refused rather than read as 1000 and clamped to 128.
		Case const l_cases[] = { { "12.5", 12.5f }, { "200", 128.0f }, { "-3", 0.0f }, { "1e3", 0.0f }, { "12.5.3", 0.0f }, { "abc", 0.0f }, { ".", 0.0f }, { "40", 40.0f }, { "+7.25", 7.25f }, { "", 0.0f } };

		for ( Case const & l_case : l_cases )
		{
			SCOPED_TRACE( l_case.text );
			EXPECT_FLOAT_EQ( l_case.value, GuiCommon::ParseShininess( wxString::FromUTF8( l_case.text ) ) );
		}
	}

	TEST_F( MaterialPanelTest, TheSelectorListsEveryPassThenNew )
	{
		Materials()->CreateMaterial( "Three", 3 );
		Open( "Three" );
		EXPECT_EQ( ( std::vector< wxString >{ wxT( "0" ), wxT( "1" ), wxT( "2" ), wxT( "New..." ) } ), Choices() );
		EXPECT_EQ( wxT( "0" ), m_pPanel->GetPassSelector()->GetValue() );
		EXPECT_EQ( 0, m_pPanel->GetPassIndex() );
		// The index and the pass panel must agree, or edits would land in a pass other than the
		// one the selector shows.
		EXPECT_EQ( m_pPanel->GetMaterial()->GetPass( 0 ), m_pPanel->GetPassPanel()->GetPass() );
		EXPECT_TRUE( m_pPanel->GetDeleteButton()->IsEnabled() );
		Choose( wxT( "2" ) );
		EXPECT_EQ( m_pPanel->GetMaterial()->GetPass( 2 ), m_pPanel->GetPassPanel()->GetPass() );
		// An unknown name empties the panel.
		m_pPanel->SelectMaterial( "Nothing" );
		EXPECT_FALSE( m_pPanel->GetMaterial() );
		// The selector itself is gone, not just empty, so callers must test it for null. The pass
		// index is then -2, the value also used for an unusable text.
		EXPECT_EQ( nullptr, m_pPanel->GetPassSelector() );
		EXPECT_EQ( -2, m_pPanel->GetPassIndex() );
	}

	TEST_F( MaterialPanelTest, NewMakesAPassThatDeleteThenRemoves )
	{
		Trivet3D::MaterialPtr l_pMaterial = Materials()->CreateMaterial( "Two", 2 );
		// The pointers are kept because indexes shift when a pass is removed, and only identity
		// tells which passes survived.
		Trivet3D::PassPtr l_pFirst = l_pMaterial->GetPass( 0 );
		Trivet3D::PassPtr l_pSecond = l_pMaterial->GetPass( 1 );
		Open( "Two" );
		Choose( wxT( "New..." ) );
		ASSERT_EQ( 3u, l_pMaterial->GetNbPasses() );
		EXPECT_EQ( ( std::vector< wxString >{ wxT( "0" ), wxT( "1" ), wxT( "2" ), wxT( "New..." ) } ), Choices() );
		EXPECT_EQ( wxT( "2" ), m_pPanel->GetPassSelector()->GetValue() );
		// The selector has to leave "New..." for the new index, since "New..." maps to -1 and
		// would give Delete no pass to act on.
		EXPECT_EQ( 2, m_pPanel->GetSelectedPassIndex() );
		Trivet3D::PassPtr l_pNew = l_pMaterial->GetPass( 2 );
		EXPECT_EQ( l_pNew, m_pPanel->GetPassPanel()->GetPass() );
		EXPECT_TRUE( Materials()->IsQueued( "Two" ) );
		// Delete right after New... removes that new pass, not another.
		Delete();
		ASSERT_EQ( 2u, l_pMaterial->GetNbPasses() );
		EXPECT_EQ( l_pFirst, l_pMaterial->GetPass( 0 ) );
		EXPECT_EQ( l_pSecond, l_pMaterial->GetPass( 1 ) );
		// The panel shows a pass that exists.
		EXPECT_EQ( 1, m_pPanel->GetSelectedPassIndex() );
		EXPECT_EQ( l_pSecond, m_pPanel->GetPassPanel()->GetPass() );
		EXPECT_EQ( ( std::vector< wxString >{ wxT( "0" ), wxT( "1" ), wxT( "New..." ) } ), Choices() );
		// Down to one pass: the button is disabled, and pressing it anyway keeps the last pass.
		Delete();
		ASSERT_EQ( 1u, l_pMaterial->GetNbPasses() );
		EXPECT_EQ( l_pFirst, l_pMaterial->GetPass( 0 ) );
		EXPECT_FALSE( m_pPanel->GetDeleteButton()->IsEnabled() );
		Delete();
		// The disabled button is not the only guard: the handler itself refuses to remove the last
		// pass.
		EXPECT_EQ( 1u, l_pMaterial->GetNbPasses() );
		EXPECT_EQ( l_pFirst, m_pPanel->GetPassPanel()->GetPass() );
	}

	TEST_F( MaterialPanelTest, RenamingTakesANewNameOnlyAndQueuesTheMaterial )
	{
		Materials()->CreateMaterial( "Taken", 1 );
		Trivet3D::MaterialPtr l_pMaterial = Materials()->CreateMaterial( "Old", 1 );
		Open( "Old" );
		// Changing the text alone sends no event, so the rename is attempted only when the Enter
		// event arrives.
		m_pPanel->GetNameField()->ChangeValue( wxT( "Taken" ) );
		Command( m_pPanel, wxEVT_TEXT_ENTER, GuiCommon::MaterialPanel::eID_MATERIAL_NAME );
		EXPECT_EQ( "Old", l_pMaterial->GetName() );
		// A refused name is also taken out of the field, so the panel does not show a name the
		// material does not have.
		EXPECT_EQ( wxT( "Old" ), m_pPanel->GetNameField()->GetValue() );
		m_pPanel->GetNameField()->ChangeValue( wxT( "Fresh" ) );
		Command( m_pPanel, wxEVT_TEXT_ENTER, GuiCommon::MaterialPanel::eID_MATERIAL_NAME );
		EXPECT_EQ( "Fresh", l_pMaterial->GetName() );
		// The manager must find the same object under the new name and nothing under the old one,
		// so a rename moves its key too.
		EXPECT_EQ( l_pMaterial, Materials()->GetElementByName( "Fresh" ) );
		EXPECT_FALSE( Materials()->GetElementByName( "Old" ) );
		EXPECT_TRUE( Materials()->IsQueued( "Fresh" ) );
	}

	// Adds access to the pass panel inside the material panel, so its controls are tested in the
	// place where they are used. Each test keeps the pass itself and checks that it changes after
	// an event or a direct call.
	class PassPanelTest : public MaterialPanelTest
	{
	protected:
		// Opening selects pass 0, so the returned panel edits the material's first pass. It
		// belongs to the material panel and must not be deleted here.
		GuiCommon::PassPanel * Pass( Trivet::String const & p_strName )
		{
			Open( p_strName );
			return m_pPanel->GetPassPanel();
		}

		template< class T >
		T * Find( GuiCommon::PassPanel * p_pPanel, int p_iId )
		{
			// The result is null both when no window has the id and when the window is of another
			// type, so either mistake shows up as a failed null check.
			return dynamic_cast< T * >( p_pPanel->FindWindow( p_iId ) );
		}
	};

	TEST_F( PassPanelTest, ColoursShininessFacesAndAlphaReachThePass )
	{
		Trivet3D::MaterialPtr l_pMaterial = Materials()->CreateMaterial( "Edited", 1 );
		Trivet3D::PassPtr l_pPass = l_pMaterial->GetPass( 0 );
		GuiCommon::PassPanel * l_pPanel = Pass( "Edited" );
		// Pairs a control id with the getter of the colour it edits, so one loop can show that
		// each id writes its own colour.
		struct Case { int id; Trivet::Math::Colour const & ( Trivet3D::Pass::*get )()const; };
		Case const l_cases[] =
		{
			{ GuiCommon::PassPanel::eID_AMBIENT, &Trivet3D::Pass::GetAmbient },
			{ GuiCommon::PassPanel::eID_DIFFUSE, &Trivet3D::Pass::GetDiffuse },
			{ GuiCommon::PassPanel::eID_SPECULAR, &Trivet3D::Pass::GetSpecular },
			{ GuiCommon::PassPanel::eID_EMISSIVE, &Trivet3D::Pass::GetEmissive },
			{ GuiCommon::PassPanel::eID_BLEND, &Trivet3D::Pass::GetTexBaseColour },
		};

		for ( Case const & l_case : l_cases )
		{
			SCOPED_TRACE( l_case.id );
			// Calls the step that applies a colour directly, so no colour dialog has to be
			// answered. The channels are divided by 255: 51 gives 0.2, 102 gives 0.4 and 255 gives
			// 1.
			l_pPanel->ApplyColour( l_case.id, wxColour( 51, 102, 255 ) );
			Trivet::Math::Colour const & l_colour = ( *l_pPass.*l_case.get )();
			EXPECT_FLOAT_EQ( 0.2f, l_colour[0] );
			EXPECT_FLOAT_EQ( 0.4f, l_colour[1] );
			EXPECT_FLOAT_EQ( 1.0f, l_colour[2] );
			EXPECT_FLOAT_EQ( 1.0f, l_colour[3] );
			EXPECT_EQ( wxColour( 51, 102, 255 ), Find< wxButton >( l_pPanel, l_case.id )->GetBackgroundColour() );
		}

		wxTextCtrl * l_pShininess = Find< wxTextCtrl >( l_pPanel, GuiCommon::PassPanel::eID_SHININESS );
		ASSERT_NE( nullptr, l_pShininess );
		// The untouched pass shows "50", without trailing decimals.
		EXPECT_EQ( wxT( "50" ), l_pShininess->GetValue() );
		l_pShininess->ChangeValue( wxT( "12.5" ) );
		Command( l_pPanel, wxEVT_TEXT_ENTER, GuiCommon::PassPanel::eID_SHININESS );
		EXPECT_FLOAT_EQ( 12.5f, l_pPass->GetShininess() );
		l_pShininess->ChangeValue( wxT( "200" ) );
		Command( l_pPanel, wxEVT_TEXT_ENTER, GuiCommon::PassPanel::eID_SHININESS );
		// The typed 200 reaches the pass as 128, so the field goes through the same clamping as
		// ParseShininess.
		EXPECT_FLOAT_EQ( 128.0f, l_pPass->GetShininess() );
		bool l_bDouble = l_pPass->IsDoubleFace();
		// Sends the opposite of the current state, so the check holds whatever a new pass starts
		// with.
		Command( l_pPanel, wxEVT_CHECKBOX, GuiCommon::PassPanel::eID_DOUBLE_FACE, wxString(), l_bDouble ? 0 : 1 );
		EXPECT_EQ( !l_bDouble, l_pPass->IsDoubleFace() );
		EXPECT_EQ( 255, Find< wxSlider >( l_pPanel, GuiCommon::PassPanel::eID_ALPHA )->GetValue() );
		// The slider's 0 to 255 maps to an alpha of 0 to 1. The diffuse colour's fourth component
		// has to follow it.
		Command( l_pPanel, wxEVT_SLIDER, GuiCommon::PassPanel::eID_ALPHA, wxString(), 0 );
		EXPECT_FLOAT_EQ( 0.0f, l_pPass->GetAlpha() );
		EXPECT_FLOAT_EQ( 0.0f, l_pPass->GetDiffuse()[3] );
		Command( l_pPanel, wxEVT_SLIDER, GuiCommon::PassPanel::eID_ALPHA, wxString(), 255 );
		EXPECT_FLOAT_EQ( 1.0f, l_pPass->GetAlpha() );
		EXPECT_TRUE( Materials()->IsQueued( "Edited" ) );
	}

	TEST_F( PassPanelTest, TextureUnitsAreAddedShownAndDeleted )
	{
		Trivet3D::MaterialPtr l_pMaterial = Materials()->CreateMaterial( "Units", 1 );
		Trivet3D::PassPtr l_pPass = l_pMaterial->GetPass( 0 );
		GuiCommon::PassPanel * l_pPanel = Pass( "Units" );
		// The selector and delete button are looked up once and used to the end, so the panel must
		// keep these same windows while units come and go.
		wxComboBox * l_pUnits = Find< wxComboBox >( l_pPanel, GuiCommon::PassPanel::eID_TEXTURE_UNITS );
		wxButton * l_pDelete = Find< wxButton >( l_pPanel, GuiCommon::PassPanel::eID_DELETE_TEXTURE_UNIT );
		ASSERT_NE( nullptr, l_pUnits );
		// No unit: "New..." alone, delete disabled, no unit area.
		EXPECT_EQ( 1u, l_pUnits->GetCount() );
		EXPECT_EQ( wxT( "New..." ), l_pUnits->GetValue() );
		EXPECT_FALSE( l_pDelete->IsEnabled() );
		EXPECT_EQ( nullptr, l_pPanel->FindWindow( GuiCommon::PassPanel::eID_ENVIRONMENT_MODE ) );
		// "New..." is already the shown text here, and choosing it again must still make a unit.
		l_pUnits->SetValue( wxT( "New..." ) );
		Command( l_pPanel, wxEVT_COMBOBOX, GuiCommon::PassPanel::eID_TEXTURE_UNITS, wxT( "New..." ) );
		ASSERT_EQ( 1u, l_pPass->GetNbTexUnits() );
		EXPECT_EQ( l_pPass->GetTextureUnit( 0 ), l_pPanel->GetTextureUnit() );
		EXPECT_EQ( wxT( "0" ), l_pUnits->GetValue() );
		EXPECT_TRUE( l_pDelete->IsEnabled() );
		// Combine shows the combinations and the configure button; another mode hides them.
		wxWindow * l_pRgb = l_pPanel->FindWindow( GuiCommon::PassPanel::eID_RGB_COMBINATION );
		// Looked up only now, because the unit controls do not exist until the pass has a unit.
		wxWindow * l_pConfigure = l_pPanel->FindWindow( GuiCommon::PassPanel::eID_CONFIGURE_ENVIRONMENT );
		ASSERT_NE( nullptr, l_pRgb );
		EXPECT_FALSE( l_pRgb->IsShown() );
		Command( l_pPanel, wxEVT_COMBOBOX, GuiCommon::PassPanel::eID_ENVIRONMENT_MODE, wxT( "Combine" ) );
		EXPECT_EQ( Trivet3D::TextureEnvironment::eModeCombine, l_pPass->GetTextureUnit( 0 )->GetEnvironment()->GetMode() );
		EXPECT_TRUE( l_pRgb->IsShown() );
		EXPECT_TRUE( l_pConfigure->IsShown() );
		Command( l_pPanel, wxEVT_COMBOBOX, GuiCommon::PassPanel::eID_RGB_COMBINATION, wxT( "Interpolate" ) );
		EXPECT_EQ( Trivet3D::TextureEnvironment::eRgbCombiInterpolate, l_pPass->GetTextureUnit( 0 )->GetEnvironment()->GetRgbCombination() );
		// The event's text picks the value, and the RGB and alpha combinations are stored
		// separately.
		Command( l_pPanel, wxEVT_COMBOBOX, GuiCommon::PassPanel::eID_ALPHA_COMBINATION, wxT( "Add Signed" ) );
		EXPECT_EQ( Trivet3D::TextureEnvironment::eAlphaCombiAddSigned, l_pPass->GetTextureUnit( 0 )->GetEnvironment()->GetAlphaCombination() );
		Command( l_pPanel, wxEVT_COMBOBOX, GuiCommon::PassPanel::eID_ENVIRONMENT_MODE, wxT( "Add" ) );
		EXPECT_EQ( Trivet3D::TextureEnvironment::eModeAdd, l_pPass->GetTextureUnit( 0 )->GetEnvironment()->GetMode() );
		EXPECT_FALSE( l_pRgb->IsShown() );
		EXPECT_FALSE( l_pConfigure->IsShown() );
		// The radio box is driven by position, so index 2 must stay the sphere mapping if choices
		// are reordered.
		Command( l_pPanel, wxEVT_RADIOBOX, GuiCommon::PassPanel::eID_MAP_MODE, wxString(), 2 );
		EXPECT_EQ( Trivet3D::TextureUnit::eMapSphere, l_pPass->GetTextureUnit( 0 )->GetTextureMapMode() );
		// Delete removes the unit and leaves nothing selected: a second press deletes nothing.
		Command( l_pPanel, wxEVT_BUTTON, GuiCommon::PassPanel::eID_DELETE_TEXTURE_UNIT );
		EXPECT_EQ( 0u, l_pPass->GetNbTexUnits() );
		EXPECT_FALSE( l_pDelete->IsEnabled() );
		EXPECT_EQ( wxT( "New..." ), l_pUnits->GetValue() );
		EXPECT_FALSE( l_pPanel->GetTextureUnit() );
		// Added on the pass directly, so the panel has not selected it. A delete that fell back to
		// the first unit would bring the count to 0, which an empty pass could not reveal.
		l_pPass->AddTextureUnit();
		Command( l_pPanel, wxEVT_BUTTON, GuiCommon::PassPanel::eID_DELETE_TEXTURE_UNIT );
		EXPECT_EQ( 1u, l_pPass->GetNbTexUnits() );
	}

	TEST_F( PassPanelTest, AnImageFileBecomesTheUnitsTextureAndThumbnail )
	{
		Trivet3D::MaterialPtr l_pMaterial = Materials()->CreateMaterial( "Textured", 1 );
		Trivet3D::PassPtr l_pPass = l_pMaterial->GetPass( 0 );
		// Added before the panel opens, so the panel must select an existing unit on its own,
		// without "New...".
		l_pPass->AddTextureUnit();
		GuiCommon::PassPanel * l_pPanel = Pass( "Textured" );
		ASSERT_TRUE( l_pPanel->GetTextureUnit() );
		// A unit without an image: a blank thumbnail.
		EXPECT_EQ( wxSize( 78, 78 ), l_pPanel->GetThumbnail().GetSize() );
		EXPECT_EQ( 0, l_pPanel->GetThumbnail().GetRed( 40, 40 ) );
		// Must exist before the failing call, so that its message is captured.
		TrivetTest::LogCapture l_log;
		EXPECT_FALSE( l_pPanel->ApplyTexturePath( wxT( "/nowhere/missing.png" ) ) );
		EXPECT_NE( std::string::npos, l_log.Text().find( "PassPanel :: OnTexturePath - Can't load the image /nowhere/missing.png" ) );
		// A failed load returns false and leaves the unit without a texture.
		EXPECT_FALSE( l_pPass->GetTextureUnit( 0 )->IsTextured() );
		std::string l_strPath = TrivetTest::SourceFolder() + "/samples/textures/planks.png";
		ASSERT_TRUE( l_pPanel->ApplyTexturePath( wxString::FromUTF8( l_strPath ) ) );
		Trivet3D::TextureUnitPtr l_pUnit = l_pPass->GetTextureUnit( 0 );
		EXPECT_TRUE( l_pUnit->IsTextured() );
		EXPECT_GT( l_pUnit->GetWidth(), 0u );
		// The same file is decoded and scaled here apart from the panel, which gives an
		// independent picture to compare with. Loading by type needs the PNG handler to be
		// registered with wxImage.
		wxImage l_oracle( wxString::FromUTF8( l_strPath ), wxBITMAP_TYPE_PNG );
		ASSERT_TRUE( l_oracle.IsOk() );
		l_oracle.Rescale( 78, 78, wxIMAGE_QUALITY_HIGH );
		wxImage const & l_thumb = l_pPanel->GetThumbnail();
		ASSERT_EQ( wxSize( 78, 78 ), l_thumb.GetSize() );

		// Three points near different corners and the centre can reveal a flipped image or swapped
		// axes, which one central point would miss. The tolerance of 8 levels out of 255 allows
		// for a different resampling.
		for ( wxPoint l_point : { wxPoint( 5, 5 ), wxPoint( 70, 10 ), wxPoint( 10, 70 ), wxPoint( 39, 39 ) } )
		{
			SCOPED_TRACE( testing::Message() << l_point.x << ", " << l_point.y );
			EXPECT_NEAR( l_oracle.GetRed( l_point.x, l_point.y ), l_thumb.GetRed( l_point.x, l_point.y ), 8 );
			EXPECT_NEAR( l_oracle.GetGreen( l_point.x, l_point.y ), l_thumb.GetGreen( l_point.x, l_point.y ), 8 );
			EXPECT_NEAR( l_oracle.GetBlue( l_point.x, l_point.y ), l_thumb.GetBlue( l_point.x, l_point.y ), 8 );
		}

		EXPECT_TRUE( Materials()->IsQueued( "Textured" ) );
	}
}

// The texture environment frame on a real environment: rows for the arguments in use, choices written at
// once, Cancel putting back what the frame found.
#include "EditorTestScene.h"

#include "GuiCommon/EnvironmentFrame.h"

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureEnvironment.h"
#include "Trivet3D/material/TextureUnit.h"

namespace
{
	using Trivet3D::TextureEnvironment;
	using GuiCommon::EnvironmentFrame;

	// Opens the frame on the environment of the first of three texture units. A test sets up
	// m_pEnvironment, calls Open, then acts through Choose or Command and reads the environment
	// back.
	class EnvironmentFrameTest : public TrivetTest::EditorTest
	{
	protected:
		void SetUp() override
		{
			// The base class goes first, because Materials() needs the root it creates.
			EditorTest::SetUp();
			m_pPass = Materials()->CreateMaterial( "Combined", 1 )->GetPass( 0 );

			for ( int i = 0; i < 3; ++i )
			{
				m_pPass->AddTextureUnit();
			}

			m_pEnvironment = m_pPass->GetTextureUnit( 0 )->GetEnvironment();
		}

		void TearDown() override
		{
			// The frame goes before the base class destroys the host it was opened on. The pointer
			// is null if the test opened no frame or has already destroyed it.
			if ( m_pFrame )
			{
				m_pFrame->Destroy();
			}

			EditorTest::TearDown();
		}

		// Values the frame should show must be set before this call. It overwrites m_pFrame, so an
		// earlier frame has to be destroyed first.
		EnvironmentFrame * Open()
		{
			m_pFrame = new EnvironmentFrame( m_pHost, wxT( "unused" ), m_pPass, m_pEnvironment, wxDefaultPosition, wxSize( 200, 200 ) );
			return m_pFrame;
		}

		// Setting a combo box's value from code sends no selection event, so the event is sent by
		// hand. Its id is the kind plus the argument: the second RGB source is eID_RGB_SOURCE + 1.
		void Choose( int p_iKind, unsigned int p_uiArgument, wxString const & p_strText )
		{
			wxComboBox * l_pSelector = m_pFrame->GetSelector( p_iKind, p_uiArgument );
			ASSERT_NE( nullptr, l_pSelector );
			l_pSelector->SetValue( p_strText );
			Command( m_pFrame, wxEVT_COMBOBOX, p_iKind + int( p_uiArgument ), p_strText );
		}

		Trivet3D::PassPtr m_pPass;
		Trivet3D::TextureEnvironmentPtr m_pEnvironment;
		EnvironmentFrame * m_pFrame = nullptr;
	};

	TEST_F( EnvironmentFrameTest, RowsFollowTheCombinationsInUse )
	{
		// The expected button heights follow from the rows: they start at 5, each group in use
		// adds 5 and each of its rows 45. Three rows in both groups give 5 + 2 * (5 + 135) = 285;
		// two rows in one group give 5 + 5 + 90 = 100.
		struct Case { int rgb, alpha; int rgbRows, alphaRows; int buttonsY; };
		Case const l_cases[] =
		{
			{ TextureEnvironment::eRgbCombiNone, TextureEnvironment::eAlphaCombiNone, 0, 0, 5 },
			{ TextureEnvironment::eRgbCombiReplace, TextureEnvironment::eAlphaCombiReplace, 1, 1, 105 },
			{ TextureEnvironment::eRgbCombiModulate, TextureEnvironment::eAlphaCombiNone, 2, 0, 100 },
			{ TextureEnvironment::eRgbCombiInterpolate, TextureEnvironment::eAlphaCombiInterpolate, 3, 3, 285 },
			{ TextureEnvironment::eRgbCombiNone, TextureEnvironment::eAlphaCombiAdd, 0, 2, 100 },
		};

		for ( Case const & l_case : l_cases )
		{
			SCOPED_TRACE( testing::Message() << "rgb " << l_case.rgb << ", alpha " << l_case.alpha );
			m_pEnvironment->SetRgbCombination( TextureEnvironment::eRGB_COMBINATION( l_case.rgb ) );
			m_pEnvironment->SetAlphaCombination( TextureEnvironment::eALPHA_COMBINATION( l_case.alpha ) );
			Open();

			for ( unsigned int i = 0; i < 3; ++i )
			{
				// A selector exists exactly for the arguments in use: with two RGB rows, arguments
				// 0 and 1 have one and argument 2 gives null.
				EXPECT_EQ( int( i ) < l_case.rgbRows, m_pFrame->GetSelector( EnvironmentFrame::eID_RGB_SOURCE, i ) != nullptr ) << i;
				EXPECT_EQ( int( i ) < l_case.rgbRows, m_pFrame->GetSelector( EnvironmentFrame::eID_RGB_OPERAND, i ) != nullptr ) << i;
				EXPECT_EQ( int( i ) < l_case.alphaRows, m_pFrame->GetSelector( EnvironmentFrame::eID_ALPHA_SOURCE, i ) != nullptr ) << i;
				EXPECT_EQ( int( i ) < l_case.alphaRows, m_pFrame->GetSelector( EnvironmentFrame::eID_ALPHA_OPERAND, i ) != nullptr ) << i;
			}

			EXPECT_EQ( l_case.buttonsY, m_pFrame->GetOkButton()->GetPosition().y );
			EXPECT_EQ( wxPoint( 130, l_case.buttonsY ), m_pFrame->GetCancelButton()->GetPosition() );
			// The frame sizes itself to its rows, whatever size Open asked for: 220 wide and 50
			// taller than the buttons' position.
			EXPECT_EQ( wxSize( 220, l_case.buttonsY + 50 ), m_pFrame->GetSize() );
			m_pFrame->Destroy();
			// Cleared so that TearDown does not destroy the same frame again.
			m_pFrame = nullptr;
		}
	}

	TEST_F( EnvironmentFrameTest, ChoicesAreWrittenAtOnceAndCancelRestoresThem )
	{
		// Interpolation takes three arguments and modulation two, so each selector used below has
		// a row.
		m_pEnvironment->SetRgbCombination( TextureEnvironment::eRgbCombiInterpolate );
		m_pEnvironment->SetAlphaCombination( TextureEnvironment::eAlphaCombiModulate );
		m_pEnvironment->SetRgbSource( 0, TextureEnvironment::eCombiSrcPrevious, 1 );
		m_pEnvironment->SetRgbSource( 1, TextureEnvironment::eCombiSrcTexture, 1 );
		m_pEnvironment->SetRgbOperand( 2, TextureEnvironment::eRgbOpeOneMinusSrcAlpha );
		m_pEnvironment->SetAlphaSource( 1, TextureEnvironment::eCombiSrcConstant, 0 );
		m_pEnvironment->SetAlphaOperand( 0, TextureEnvironment::eAlphaOpeOneMinusSrcAlpha );
		// A copy and not a pointer, since the choices below change the environment itself.
		TextureEnvironment const l_before( *m_pEnvironment );
		Open();
		// The selectors show the stored values, and offer one texture per unit of the pass.
		wxComboBox * l_pSource = m_pFrame->GetSelector( EnvironmentFrame::eID_RGB_SOURCE, 0 );
		EXPECT_EQ( wxT( "Previous" ), l_pSource->GetValue() );
		EXPECT_EQ( wxT( "Texture 1" ), m_pFrame->GetSelector( EnvironmentFrame::eID_RGB_SOURCE, 1 )->GetValue() );
		EXPECT_EQ( wxT( "One Minus Source Alpha" ), m_pFrame->GetSelector( EnvironmentFrame::eID_RGB_OPERAND, 2 )->GetValue() );
		// Three textures, one for each unit, and four other sources make seven entries, which puts
		// Texture 2 last at index 6.
		EXPECT_EQ( 7u, l_pSource->GetCount() );
		EXPECT_EQ( wxT( "Texture 2" ), l_pSource->GetString( 6 ) );
		int l_iTexture = -1;
		// One choice has to set two things, the source kind and the texture index.
		Choose( EnvironmentFrame::eID_RGB_SOURCE, 0, wxT( "Texture 2" ) );
		EXPECT_EQ( TextureEnvironment::eCombiSrcTexture, m_pEnvironment->GetRgbSource( 0, l_iTexture ) );
		EXPECT_EQ( 2, l_iTexture );
		Choose( EnvironmentFrame::eID_RGB_OPERAND, 1, wxT( "Source Alpha" ) );
		EXPECT_EQ( TextureEnvironment::eRgbOpeSrcAlpha, m_pEnvironment->GetRgbOperand( 1 ) );
		Choose( EnvironmentFrame::eID_ALPHA_SOURCE, 1, wxT( "Primary Colour" ) );
		EXPECT_EQ( TextureEnvironment::eCombiSrcPrimaryColour, m_pEnvironment->GetAlphaSource( 1, l_iTexture ) );
		Choose( EnvironmentFrame::eID_ALPHA_OPERAND, 0, wxT( "Source Alpha" ) );
		EXPECT_EQ( TextureEnvironment::eAlphaOpeSrcAlpha, m_pEnvironment->GetAlphaOperand( 0 ) );
		// The combination changes elsewhere meanwhile: Cancel still writes back only what it read.
		m_pEnvironment->SetAlphaCombination( TextureEnvironment::eAlphaCombiInterpolate );
		Command( m_pFrame, wxEVT_BUTTON, EnvironmentFrame::eID_CANCEL );

		// Runs over all three arguments, although the frame opened with only two alpha rows: the
		// third alpha argument must come through Cancel unchanged.
		for ( unsigned int i = 0; i < 3; ++i )
		{
			SCOPED_TRACE( i );
			// Different start values, so that the first comparison fails if the getters leave the
			// index unwritten.
			int l_iBefore = -1, l_iAfter = -2;
			EXPECT_EQ( l_before.GetRgbSource( i, l_iBefore ), m_pEnvironment->GetRgbSource( i, l_iAfter ) );
			EXPECT_EQ( l_iBefore, l_iAfter );
			EXPECT_EQ( l_before.GetRgbOperand( i ), m_pEnvironment->GetRgbOperand( i ) );
			EXPECT_EQ( l_before.GetAlphaSource( i, l_iBefore ), m_pEnvironment->GetAlphaSource( i, l_iAfter ) );
			EXPECT_EQ( l_iBefore, l_iAfter );
			EXPECT_EQ( l_before.GetAlphaOperand( i ), m_pEnvironment->GetAlphaOperand( i ) );
		}
	}
}

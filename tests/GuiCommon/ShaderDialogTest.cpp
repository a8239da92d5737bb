// The shader dialog with the recording back-end's programs: the pass's GLSL program or one made at
// opening, Apply giving it the saved files and variables, Cancel removing a program made here, and a
// program of another language shown read-only.
#include "EditorTestScene.h"

#include "GuiCommon/FrameVariableDialog.h"
#include "GuiCommon/ShaderDialog.h"
#include "GuiCommon/TextCtrl.h"
#include "GuiCommon/TextPanel.h"

#include "Trivet3D/material/GlslShaderObject.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/ShaderManager.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include <algorithm>

namespace
{
	using GuiCommon::ShaderDialog;

	// The dialog's message and question hooks are replaced for each test, so no modal box waits
	// for a user. Both replacements append to m_arrayMessages, in the order of the calls, and
	// questions are answered with no. The tests share one pass without a shader and two source
	// files on disk.
	class ShaderDialogTest : public TrivetTest::EditorTest
	{
	protected:
		void SetUp() override
		{
			EditorTest::SetUp();
			m_pPass = Materials()->CreateMaterial( "Shaded", 1 )->GetPass( 0 );
			// The hooks are reached by reference and outlive the fixture. The former ones are kept
			// because the lambdas below capture this, and would point to a destroyed fixture if
			// they stayed in place.
			m_previousMessage = ShaderDialog::GetMessageHook();
			m_previousQuestion = ShaderDialog::GetQuestionHook();
			// The caption goes in front, which is why errors are expected as "ERROR: " and the
			// text. Questions are recorded without their caption.
			ShaderDialog::GetMessageHook() = [this]( wxString const & p_strText, wxString const & p_strCaption ) { m_arrayMessages.push_back( p_strCaption + wxT( ": " ) + p_strText ); };
			ShaderDialog::GetQuestionHook() = [this]( wxString const & p_strText, wxString const & ) { m_arrayMessages.push_back( p_strText ); return false; };
			// Four line ends make five lines in a text control, the last one empty; the first test
			// counts on that.
			m_strVertex = m_folder.Write( "plain.vert", "void main()\n{\n\tgl_Position = vec4( 0.0 );\n}\n" );
			m_strFragment = m_folder.Write( "plain.frag", "void main()\n{\n}\n" );
		}

		void TearDown() override
		{
			ShaderDialog::GetMessageHook() = m_previousMessage;
			ShaderDialog::GetQuestionHook() = m_previousQuestion;
			// The fixture's hold on the pass is given up before the base takes its scene down.
			m_pPass.reset();
			EditorTest::TearDown();
		}

		Trivet3D::ShaderManager * Shaders() { return Materials()->GetShaderManager(); }

		// Tells whether the manager still lists the program, by comparing pointers and not
		// contents.
		bool Registered( Trivet3D::GlslShaderProgramPtr const & p_pProgram )
		{
			// Kept in a local so that begin and end belong to the same container.
			auto l_programs = Shaders()->GetGlslPrograms();
			return std::find( l_programs.begin(), l_programs.end(), p_pProgram ) != l_programs.end();
		}

		TrivetTest::TempFolder m_folder;
		Trivet3D::PassPtr m_pPass;
		std::vector< wxString > m_arrayMessages;
		ShaderDialog::MessageHook m_previousMessage;
		ShaderDialog::QuestionHook m_previousQuestion;
		std::string m_strVertex;
		std::string m_strFragment;
	};

	TEST_F( ShaderDialogTest, AProgramMadeAtOpeningLeavesAgainOnCancelEvenAfterApply )
	{
		// The dialog lives on the stack and is not run modally: button events are sent to it, and
		// the outcome is read from GetReturnCode.
		ShaderDialog l_dialog( m_pHost, Shaders(), m_pPass );
		Trivet3D::GlslShaderProgramPtr l_pProgram = l_dialog.GetProgram();
		ASSERT_TRUE( l_pProgram );
		// From its opening the program is known to the manager, but the pass gets it at Apply.
		// Cancel therefore has two things to undo.
		EXPECT_TRUE( Registered( l_pProgram ) );
		EXPECT_FALSE( m_pPass->HasShader() );
		l_dialog.LoadShaderFile( 0, wxString::FromUTF8( m_strVertex ) );
		l_dialog.LoadShaderFile( 1, wxString::FromUTF8( m_strFragment ) );
		EXPECT_EQ( 5, l_dialog.GetTextPanel( 0 )->GetTextCtrl()->GetNumberOfLines() );
		Command( &l_dialog, wxEVT_BUTTON, ShaderDialog::eID_APPLY );
		EXPECT_TRUE( m_arrayMessages.empty() );
		ASSERT_TRUE( m_pPass->HasShader() );
		EXPECT_EQ( l_pProgram, m_pPass->GetShader< Trivet3D::GlslShaderProgram >() );
		EXPECT_EQ( m_strVertex, l_pProgram->GetVertexProgram()->GetFile() );
		EXPECT_EQ( m_strFragment, l_pProgram->GetFragmentProgram()->GetFile() );
		// No file was loaded into a geometry page, so that stage stays off.
		EXPECT_FALSE( l_pProgram->UsesGeometryShader() );
		EXPECT_TRUE( Materials()->IsQueued( "Shaded" ) );
		Command( &l_dialog, wxEVT_BUTTON, ShaderDialog::eID_CANCEL );
		EXPECT_EQ( wxID_CANCEL, l_dialog.GetReturnCode() );
		EXPECT_FALSE( m_pPass->HasShader() );
		EXPECT_FALSE( Registered( l_pProgram ) );
		// The program is queued for deletion, not destroyed on the spot. The local pointer still
		// holds it, which lets the search above be made after the dialog has let go.
		EXPECT_EQ( 1u, Shaders()->GetToDeleteCount() );
		EXPECT_FALSE( l_dialog.GetProgram() );
	}

	TEST_F( ShaderDialogTest, MissingFileNamesAreReportedAfterWhatCouldBeSaved )
	{
		ShaderDialog l_dialog( m_pHost, Shaders(), m_pPass );
		// Called directly to get its result. Neither name is given, yet one message comes:
		// checking stops at the first missing name, and the vertex page comes first.
		EXPECT_FALSE( l_dialog.ApplyShader() );
		ASSERT_EQ( 1u, m_arrayMessages.size() );
		EXPECT_EQ( wxT( "ERROR: Remplissez le nom du vertex shader" ), m_arrayMessages[0] );
		l_dialog.LoadShaderFile( 0, wxString::FromUTF8( m_strVertex ) );
		// ChangeValue sends no text event and no key is pressed, so the page is written by Apply
		// without having been marked as edited by a key.
		l_dialog.GetTextPanel( 0 )->GetTextCtrl()->ChangeValue( wxT( "// edited\nvoid main(){}\n" ) );
		EXPECT_FALSE( l_dialog.ApplyShader() );
		ASSERT_EQ( 2u, m_arrayMessages.size() );
		EXPECT_EQ( wxT( "ERROR: Remplissez le nom du fragment shader" ), m_arrayMessages[1] );
		// The vertex page was saved before the fragment name was found missing.
		EXPECT_EQ( "// edited\nvoid main(){}\n", TrivetTest::TempFolder::ReadAll( m_strVertex ) );
		EXPECT_FALSE( m_pPass->HasShader() );
	}

	TEST_F( ShaderDialogTest, VariablesAreListedAndGivenToTheProgramOnApply )
	{
		ShaderDialog l_dialog( m_pHost, Shaders(), m_pPass );
		wxListBox * l_pList = l_dialog.GetVariableList( 0 );
		// The "New..." row is there from the start and stays last: a variable is inserted above
		// it, so the first variable has index 0.
		ASSERT_EQ( 1u, l_pList->GetCount() );
		EXPECT_EQ( wxT( "New..." ), l_pList->GetString( 0 ) );
		std::shared_ptr< Trivet3D::FrameVariable > l_pScale = GuiCommon::FrameVariableDialog::CreateVariable( 1 );
		l_pScale->SetName( "Scale" );
		l_pScale->SetValue( "2", 0 );
		l_dialog.AddFrameVariable( 0, l_pScale );
		ASSERT_EQ( 2u, l_pList->GetCount() );
		EXPECT_EQ( wxT( "Scale=2" ), l_pList->GetString( 0 ) );
		EXPECT_EQ( wxT( "New..." ), l_pList->GetString( 1 ) );
		l_dialog.LoadShaderFile( 0, wxString::FromUTF8( m_strVertex ) );
		l_dialog.LoadShaderFile( 1, wxString::FromUTF8( m_strFragment ) );
		ASSERT_TRUE( l_dialog.ApplyShader() );
		Trivet3D::GlslShaderProgramPtr l_pProgram = l_dialog.GetProgram();
		// The pointers are compared: the program and its vertex stage share the very object given
		// to the dialog, not copies, so a later change of its value reaches both.
		EXPECT_EQ( l_pScale, l_pProgram->GetFrameVariables()["Scale"] );
		EXPECT_EQ( l_pScale, l_pProgram->GetVertexProgram()->GetFrameVariables()["Scale"] );
		// OK keeps the program on the pass; a second dialog finds it, with its files and variable.
		Command( &l_dialog, wxEVT_BUTTON, ShaderDialog::eID_OK );
		EXPECT_EQ( wxID_OK, l_dialog.GetReturnCode() );
		EXPECT_EQ( l_pProgram, m_pPass->GetShader< Trivet3D::GlslShaderProgram >() );
		ShaderDialog l_again( m_pHost, Shaders(), m_pPass );
		EXPECT_EQ( l_pProgram, l_again.GetProgram() );
		EXPECT_EQ( wxString::FromUTF8( m_strVertex ), l_again.GetFilePath( 0 ) );
		// A row made at opening shows the name alone, while one added through AddFrameVariable
		// also showed its value, as in "Scale=2".
		EXPECT_EQ( wxT( "Scale" ), l_again.GetVariableList( 0 )->GetString( 0 ) );
		// Cancelling leaves a program the pass already had.
		Command( &l_again, wxEVT_BUTTON, ShaderDialog::eID_CANCEL );
		EXPECT_EQ( l_pProgram, m_pPass->GetShader< Trivet3D::GlslShaderProgram >() );
		EXPECT_TRUE( Registered( l_pProgram ) );
	}

	TEST_F( ShaderDialogTest, UnsavedPagesAreOfferedForSavingWhenTheDialogEnds )
	{
		ShaderDialog l_dialog( m_pHost, Shaders(), m_pPass );
		l_dialog.LoadShaderFile( 0, wxString::FromUTF8( m_strVertex ) );
		// Loading a file does not mark the page as edited; a key press does, so one is handed to
		// the control's handler.
		wxKeyEvent l_key( wxEVT_KEY_DOWN );
		l_key.m_keyCode = 'A';
		l_dialog.GetTextPanel( 0 )->GetTextCtrl()->OnKeyDown( l_key );
		Command( &l_dialog, wxEVT_BUTTON, ShaderDialog::eID_CANCEL );
		// One question for the one edited page; the untouched pages raise none. The hook answers
		// no and the dialog still ends.
		ASSERT_EQ( 1u, m_arrayMessages.size() );
		EXPECT_EQ( wxT( "Enregistrer les modifications?" ), m_arrayMessages[0] );
	}

	TEST_F( ShaderDialogTest, AProgramOfAnotherLanguageIsShownReadOnly )
	{
		// The files hold the same plain sources as before. Here they serve as text to be
		// displayed, in a program whose type is not the GLSL one.
		Trivet3D::HlslShaderProgramPtr l_pHlsl = Trivet3D::RenderSystem::CreateHlslShaderProgram( m_strVertex, m_strFragment, "" );
		ASSERT_TRUE( l_pHlsl );
		m_pPass->SetShader( l_pHlsl );
		// Made before the dialog, which logs its notice and shows its message while it is being
		// constructed.
		TrivetTest::LogCapture l_log;
		ShaderDialog l_dialog( m_pHost, Shaders(), m_pPass );
		EXPECT_TRUE( l_dialog.IsReadOnly() );
		EXPECT_FALSE( l_dialog.GetProgram() );
		ASSERT_EQ( 1u, m_arrayMessages.size() );
		// Find gives a position, and 0 is a valid one, so the result is compared with wxNOT_FOUND
		// and not tested as a truth value.
		EXPECT_NE( wxNOT_FOUND, m_arrayMessages[0].Find( wxT( "GLSL" ) ) );
		EXPECT_FALSE( l_dialog.GetTextPanel( 0 )->GetTextCtrl()->IsEditable() );
		// Its sources are shown.
		EXPECT_EQ( wxString::FromUTF8( TrivetTest::TempFolder::ReadAll( m_strVertex ) ), l_dialog.GetTextPanel( 0 )->GetTextCtrl()->GetValue() );
		EXPECT_EQ( wxString::FromUTF8( TrivetTest::TempFolder::ReadAll( m_strFragment ) ), l_dialog.GetTextPanel( 1 )->GetTextCtrl()->GetValue() );
		// Nothing can be applied in this state, and the call reports it by returning false.
		EXPECT_FALSE( l_dialog.ApplyShader() );
		Command( &l_dialog, wxEVT_BUTTON, ShaderDialog::eID_CANCEL );
		// The pass keeps its program, and no GLSL program was made.
		EXPECT_EQ( l_pHlsl, m_pPass->GetShader< Trivet3D::HlslShaderProgram >() );
		EXPECT_TRUE( Shaders()->GetGlslPrograms().empty() );
		EXPECT_NE( std::string::npos, l_log.Text().find( "ShaderDialog - The pass's program is not a GLSL program: it is shown read-only" ) );
	}
}

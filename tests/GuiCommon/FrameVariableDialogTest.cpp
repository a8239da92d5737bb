// The frame variable dialog: the type table, creation and edit modes, driven by the dialog's own events.
#include "EditorTestScene.h"

#include "GuiCommon/FrameVariableDialog.h"

#include "Trivet3D/material/FrameVariable.h"
#include "Trivet3D/material/PointFrameVariable.h"

namespace
{
	using GuiCommon::FrameVariableDialog;

	// Drives the frame variable dialog by sending it the events its controls would send, then
	// reads the outcome from its getters. A null variable opens it in creation mode, where
	// choosing a type makes the variable that OK keeps and Cancel drops. An existing variable
	// opens it in edit mode, where the type is locked and the shared object takes the field texts
	// on OK only.
	class FrameVariableDialogTest : public TrivetTest::EditorTest
	{
	protected:
		// Setting the selection in code sends no event in wxWidgets, so the event is built by hand
		// with the index and text of a real choice. The control is set first, so a handler sees
		// the same type whether it reads the control or the event.
		void ChooseType( FrameVariableDialog & p_dialog, int p_iType )
		{
			p_dialog.GetTypeSelector()->SetSelection( p_iType );
			wxCommandEvent l_event( wxEVT_COMBOBOX, FrameVariableDialog::eID_TYPE );
			l_event.SetInt( p_iType );
			l_event.SetString( p_dialog.GetTypeSelector()->GetString( unsigned( p_iType ) ) );
			p_dialog.GetEventHandler()->ProcessEvent( l_event );
		}
	};

	TEST_F( FrameVariableDialogTest, EachTypeMakesItsVariable )
	{
		struct Case { char const * text; Trivet3D::FrameVariable::eTYPE type; char const * typeName; };
		// Row order is the selector's order, as one index serves both. "int" and "real" share type
		// 0 and differ only by type name, and "real" must report "float".
		Case const l_cases[] =
		{
			{ "int", Trivet3D::FrameVariable::eTYPE( 0 ), "int" },
			{ "real", Trivet3D::FrameVariable::eTYPE( 0 ), "float" },
			{ "ivec2", Trivet3D::FrameVariable::eTYPE( 2 ), "int" },
			{ "ivec3", Trivet3D::FrameVariable::eTYPE( 3 ), "int" },
			{ "ivec4", Trivet3D::FrameVariable::eTYPE( 4 ), "int" },
			{ "vec2", Trivet3D::FrameVariable::eTYPE( 2 ), "float" },
			{ "vec3", Trivet3D::FrameVariable::eTYPE( 3 ), "float" },
			{ "vec4", Trivet3D::FrameVariable::eTYPE( 4 ), "float" },
			{ "mat2", Trivet3D::FrameVariable::eTYPE( 6 ), "float" },
			{ "mat3", Trivet3D::FrameVariable::eTYPE( 10 ), "float" },
			{ "mat4", Trivet3D::FrameVariable::eTYPE( 14 ), "float" },
		};
		FrameVariableDialog l_dialog( m_pHost, nullptr );
		// The loop below indexes the selector by row, so a different count has to stop the test
		// here.
		ASSERT_EQ( 11u, l_dialog.GetTypeSelector()->GetCount() );
		EXPECT_FALSE( l_dialog.GetNameField()->IsShown() );

		for ( int i = 0; i < 11; ++i )
		{
			SCOPED_TRACE( l_cases[i].text );
			EXPECT_EQ( wxString::FromUTF8( l_cases[i].text ), l_dialog.GetTypeSelector()->GetString( unsigned( i ) ) );
			ChooseType( l_dialog, i );
			// One dialog serves all rows, so each choice must replace the variable made by the
			// previous one.
			std::shared_ptr< Trivet3D::FrameVariable > l_pVariable = l_dialog.GetFrameVariable();
			ASSERT_TRUE( l_pVariable );
			EXPECT_EQ( l_cases[i].type, l_pVariable->GetType() );
			EXPECT_EQ( l_cases[i].typeName, l_pVariable->GetTypeName() );
			EXPECT_EQ( 1u, l_pVariable->GetOccurrences() );
			EXPECT_TRUE( l_dialog.GetNameField()->IsShown() );
		}
	}

	TEST_F( FrameVariableDialogTest, CreationModeGivesANamedVariableOrNone )
	{
		{
			FrameVariableDialog l_dialog( m_pHost, nullptr );
			Command( &l_dialog, wxEVT_BUTTON, FrameVariableDialog::eID_OK );
			// OK without a type still returns wxID_OK, so a caller has to test the variable and
			// not just the return code.
			EXPECT_EQ( wxID_OK, l_dialog.GetReturnCode() );
			EXPECT_FALSE( l_dialog.GetFrameVariable() );
		}
		{
			FrameVariableDialog l_dialog( m_pHost, nullptr );
			ChooseType( l_dialog, 6 );
			// ChangeValue sends no text event, so the dialog must read the fields itself instead
			// of relying on a change notice.
			l_dialog.GetNameField()->ChangeValue( wxT( "Tint" ) );
			l_dialog.GetValueField()->ChangeValue( wxT( "0.5, 1, 2" ) );
			Command( &l_dialog, wxEVT_BUTTON, FrameVariableDialog::eID_OK );
			EXPECT_EQ( wxID_OK, l_dialog.GetReturnCode() );
			// Index 6 is the "vec3" row, hence three floats, and the value text "0.5, 1, 2" holds
			// one number per component.
			auto l_pVariable = std::dynamic_pointer_cast< Trivet3D::PointFrameVariable< float, 3 > >( l_dialog.GetFrameVariable() );
			ASSERT_TRUE( l_pVariable );
			EXPECT_EQ( "Tint", l_pVariable->GetName() );
			EXPECT_EQ( "0.5, 1, 2", l_pVariable->GetStrValue( 0 ) );
		}
		{
			FrameVariableDialog l_dialog( m_pHost, nullptr );
			ChooseType( l_dialog, 1 );
			Command( &l_dialog, wxEVT_BUTTON, FrameVariableDialog::eID_CANCEL );
			EXPECT_EQ( wxID_CANCEL, l_dialog.GetReturnCode() );
			// The choice had already made a variable, so this shows that Cancel discards it.
			EXPECT_FALSE( l_dialog.GetFrameVariable() );
		}
	}

	TEST_F( FrameVariableDialogTest, EditModeChangesTheSharedVariableOnlyOnValider )
	{
		std::shared_ptr< Trivet3D::FrameVariable > l_pVariable = FrameVariableDialog::CreateVariable( 1 );
		l_pVariable->SetName( "Scale" );
		l_pVariable->SetValue( "2", 0 );
		{
			FrameVariableDialog l_dialog( m_pHost, l_pVariable );
			EXPECT_FALSE( l_dialog.GetTypeSelector()->IsEnabled() );
			EXPECT_EQ( wxT( "Scale" ), l_dialog.GetNameField()->GetValue() );
			EXPECT_EQ( wxT( "2" ), l_dialog.GetValueField()->GetValue() );
			// The type is fixed: a choice makes no new variable.
			ChooseType( l_dialog, 3 );
			EXPECT_EQ( l_pVariable, l_dialog.GetFrameVariable() );
			l_dialog.GetNameField()->ChangeValue( wxT( "Other" ) );
			Command( &l_dialog, wxEVT_BUTTON, FrameVariableDialog::eID_CANCEL );
			// Unlike in creation mode, Cancel leaves the caller's variable in place.
			EXPECT_EQ( l_pVariable, l_dialog.GetFrameVariable() );
		}
		// "Other" was typed before Cancel, so the name would differ here if the dialog wrote field
		// changes straight to the variable.
		EXPECT_EQ( "Scale", l_pVariable->GetName() );
		{
			FrameVariableDialog l_dialog( m_pHost, l_pVariable );
			l_dialog.GetNameField()->ChangeValue( wxT( "Size" ) );
			l_dialog.GetValueField()->ChangeValue( wxT( "3.5" ) );
			Command( &l_dialog, wxEVT_BUTTON, FrameVariableDialog::eID_OK );
		}
		// The dialog is gone and its result was never fetched: the edit is visible because OK
		// wrote to the object this test shares.
		EXPECT_EQ( "Size", l_pVariable->GetName() );
		EXPECT_EQ( "3.5", l_pVariable->GetStrValue( 0 ) );
	}
}

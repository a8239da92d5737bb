/*
 * Builds a small form for one shader variable and writes the typed name and value into it on
 * confirmation. Without a variable at construction, the name and value fields stay hidden until a
 * type choice makes one through CreateVariable; with one, the type is locked and the fields show
 * its current content. The text reaches the variable only in OnOk, so a cancelled edit leaves a
 * given variable as it was. The confirm and cancel handlers finish through _end, after which the
 * caller fetches the result with GetFrameVariable.
 */
#include "GuiCommon/FrameVariableDialog.h"

#include "GuiCommon/StringConversion.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/MatrixFrameVariable.h"
#include "Trivet3D/material/OneFrameVariable.h"
#include "Trivet3D/material/PointFrameVariable.h"

#include "trivetutils/ScopedLock.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace GuiCommon
{
	namespace
	{
		// The position in this list is the type number that CreateVariable switches on, so both
		// must keep the same order: entry 9, "mat3", is case 9, a 3 by 3 float matrix. The count
		// 11 is repeated where the combo box is made.
		wxString const g_types[11] = { wxT( "int" ), wxT( "real" ), wxT( "ivec2" ), wxT( "ivec3" ), wxT( "ivec4" ), wxT( "vec2" ), wxT( "vec3" ), wxT( "vec4" ), wxT( "mat2" ), wxT( "mat3" ), wxT( "mat4" ) };
	}

	wxBEGIN_EVENT_TABLE( FrameVariableDialog, wxDialog )
		EVT_BUTTON( FrameVariableDialog::eID_OK, FrameVariableDialog::OnOk )
		EVT_BUTTON( FrameVariableDialog::eID_CANCEL, FrameVariableDialog::OnCancel )
		EVT_COMBOBOX( FrameVariableDialog::eID_TYPE, FrameVariableDialog::OnSelectType )
		EVT_CLOSE( FrameVariableDialog::OnClose )
	wxEND_EVENT_TABLE()

	FrameVariableDialog::FrameVariableDialog( wxWindow * p_pParent, std::shared_ptr< Trivet3D::FrameVariable > const & p_pVariable )
		: wxDialog( p_pParent, wxID_ANY, wxT( "Uniform Variable" ), wxDefaultPosition, wxSize( 200, 200 ), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT( "dialog" ) )
		, m_pFrameVariable( p_pVariable )
		, m_bCreation( !p_pVariable )
	{
		new wxStaticText( this, wxID_ANY, wxT( "Type" ), wxPoint( 10, 10 ), wxSize( 90, 20 ) );
		m_pType = new wxComboBox( this, eID_TYPE, wxT( "int" ), wxPoint( 100, 10 ), wxSize( 90, 20 ), 11, g_types, wxCB_READONLY );
		m_pType->SetValue( wxT( "int" ) );
		new wxStaticText( this, wxID_ANY, wxT( "Nom" ), wxPoint( 10, 40 ), wxSize( 90, 20 ) );
		m_pName = new wxTextCtrl( this, wxID_ANY, wxEmptyString, wxPoint( 100, 40 ), wxSize( 90, 20 ), wxBORDER_SIMPLE );
		new wxStaticText( this, wxID_ANY, wxT( "Valeur" ), wxPoint( 10, 70 ), wxSize( 90, 20 ) );
		m_pValue = new wxTextCtrl( this, wxID_ANY, wxEmptyString, wxPoint( 100, 70 ), wxSize( 90, 20 ), wxBORDER_SIMPLE );

		if ( !m_pFrameVariable )
		{
			m_pName->Hide();
			m_pValue->Hide();
		}
		else
		{
			// The type is part of the variable's C++ class, so an existing variable can't change
			// it.
			m_pType->Disable();
			m_pName->ChangeValue( ToWx( m_pFrameVariable->GetName() ) );
			m_pValue->ChangeValue( ToWx( m_pFrameVariable->GetStrValue( 0 ) ) );
		}

		wxSize l_size = GetClientSize();
		new wxButton( this, eID_OK, wxT( "Valider" ), wxPoint( 20, l_size.y - 30 ), wxSize( 70, 20 ) );
		// Both buttons keep a margin of 20: in a client area 190 wide, this one runs from 100 to
		// 170 and the other from 20 to 90.
		new wxButton( this, eID_CANCEL, wxT( "Annuler" ), wxPoint( l_size.x - 90, l_size.y - 30 ), wxSize( 70, 20 ) );
	}

	FrameVariableDialog::~FrameVariableDialog()
	{
	}

	std::shared_ptr< Trivet3D::FrameVariable > FrameVariableDialog::CreateVariable( int p_iType )
	{
		using namespace Trivet3D;

		switch ( p_iType )
		{
		case 0: return std::make_shared< OneFrameVariable< int > >( 1 );
		case 1: return std::make_shared< OneFrameVariable< float > >( 1 );
		case 2: return std::make_shared< PointFrameVariable< int, 2 > >( 1 );
		case 3: return std::make_shared< PointFrameVariable< int, 3 > >( 1 );
		case 4: return std::make_shared< PointFrameVariable< int, 4 > >( 1 );
		case 5: return std::make_shared< PointFrameVariable< float, 2 > >( 1 );
		case 6: return std::make_shared< PointFrameVariable< float, 3 > >( 1 );
		case 7: return std::make_shared< PointFrameVariable< float, 4 > >( 1 );
		case 8: return std::make_shared< MatrixFrameVariable< float, 2, 2 > >( 1 );
		case 9: return std::make_shared< MatrixFrameVariable< float, 3, 3 > >( 1 );
		case 10: return std::make_shared< MatrixFrameVariable< float, 4, 4 > >( 1 );
		default: return std::shared_ptr< FrameVariable >();
		}
	}

	// EndModal is valid only while ShowModal runs; a modeless dialog stores the code and hides
	// itself. It is not destroyed here, so the variable can still be read.
	void FrameVariableDialog::_end( int p_iCode )
	{
		if ( IsModal() )
		{
			EndModal( p_iCode );
		}
		else
		{
			SetReturnCode( p_iCode );
			Hide();
		}
	}

	void FrameVariableDialog::OnSelectType( wxCommandEvent & p_event )
	{
		if ( !m_bCreation )
		{
			return;
		}

		m_pFrameVariable.reset();
		int l_iType = p_event.GetSelection();

		// Without a usable index in the event, the label is searched in the list. A label not
		// found gives -1, for which CreateVariable returns null.
		if ( l_iType < 0 )
		{
			l_iType = m_pType->FindString( p_event.GetString() );
		}

		m_pFrameVariable = CreateVariable( l_iType );

		if ( m_pFrameVariable )
		{
			m_pName->Show();
			m_pValue->Show();
		}
	}

	void FrameVariableDialog::OnOk( wxCommandEvent & )
	{
		if ( m_pFrameVariable )
		{
			if ( m_pName->GetValue().empty() )
			{
				Trivet3D::Logger::LogWarning( "FrameVariableDialog :: OnOk - A variable without a name is not given to a program" );
			}

			// A variable of a program may be read by the render thread.
			Trivet::MultiThreading::ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			m_pFrameVariable->SetName( FromWx( m_pName->GetValue() ) );
			m_pFrameVariable->SetValue( FromWx( m_pValue->GetValue() ), 0 );
		}

		_end( wxID_OK );
	}

	void FrameVariableDialog::OnCancel( wxCommandEvent & )
	{
		// A variable made here is dropped, so GetFrameVariable returns null after a cancelled
		// creation.
		if ( m_bCreation )
		{
			m_pFrameVariable.reset();
		}

		_end( wxID_CANCEL );
	}

	void FrameVariableDialog::OnClose( wxCloseEvent & )
	{
		_end( wxID_CANCEL );
	}
}

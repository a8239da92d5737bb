/*
 * Builds the controls for editing one material and keeps three things in step: the selector's
 * entry, m_iSelectedPassIndex and m_pPass. SelectMaterial tears down the old controls and builds
 * new ones, then _selectPass turns the index into a pass and hands it to the pass panel. For
 * _selectPass, an index of 0 or more is a pass number, -1 asks for a new pass and -2 means no
 * pass. Creating or deleting a pass or entering a name queues the material with the manager, as
 * does leaving it or destroying the panel.
 */
#include "GuiCommon/MaterialPanel.h"

#include "GuiCommon/PassPanel.h"
#include "GuiCommon/SelectorIndex.h"
#include "GuiCommon/StringConversion.h"

#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"

#include "trivetutils/ScopedLock.h"

#include <wx/statbox.h>
#include <wx/stattext.h>

namespace GuiCommon
{
	using Trivet::MultiThreading::ScopedLock;

	wxBEGIN_EVENT_TABLE( MaterialPanel, wxPanel )
		EVT_BUTTON( MaterialPanel::eID_DELETE_PASS, MaterialPanel::OnDeletePass )
		EVT_TEXT_ENTER( MaterialPanel::eID_MATERIAL_NAME, MaterialPanel::OnMaterialName )
		EVT_COMBOBOX( MaterialPanel::eID_PASS_SELECTOR, MaterialPanel::OnPassSelect )
	wxEND_EVENT_TABLE()

	MaterialPanel::MaterialPanel( Trivet3D::MaterialManager * p_pManager, wxWindow * p_pParent, wxPoint const & p_ptPos, wxSize const & p_size )
		: wxPanel( p_pParent, wxID_ANY, p_ptPos, p_size, wxTAB_TRAVERSAL | wxBORDER_NONE, wxT( "panel" ) )
		, m_pMaterialName( nullptr )
		, m_pPassSelector( nullptr )
		, m_pDeletePass( nullptr )
		, m_pPassPanelContainer( nullptr )
		, m_iSelectedPassIndex( -1 )
		, m_pPassPanel( nullptr )
		, m_pManager( p_pManager )
	{
	}

	MaterialPanel::~MaterialPanel()
	{
		_queueInitialise();
	}

	void MaterialPanel::SelectMaterial( Trivet::String const & p_strName )
	{
		_createMaterialPanel( p_strName );
	}

	int MaterialPanel::GetPassIndex()const
	{
		// Before a material is shown there is no selector, and the result is the same -2 as for
		// unrecognised text.
		return m_pPassSelector ? GetSelectorIndex( m_pPassSelector->GetValue(), "GetPassIndex - " ) : -2;
	}

	void MaterialPanel::_queueInitialise()
	{
		if ( m_pMaterial && m_pManager )
		{
			m_pManager->SetToInitialise( m_pMaterial );
		}
	}

	void MaterialPanel::_createMaterialPanel( Trivet::String const & p_strName )
	{
		// Must come before the reset: it queues the material being left, which m_pMaterial still
		// points to.
		_queueInitialise();
		m_pMaterial.reset();
		m_pPass.reset();
		m_pMaterial = ( m_pManager && !p_strName.empty() ) ? m_pManager->GetElementByName( p_strName ) : Trivet3D::MaterialPtr();
		// Destroying the children deletes the controls, so the pointers to them are cleared at
		// once; the getters then return null rather than stale addresses when no material follows.
		DestroyChildren();
		m_pMaterialName = nullptr;
		m_pPassSelector = nullptr;
		m_pDeletePass = nullptr;
		m_pPassPanelContainer = nullptr;
		m_pPassPanel = nullptr;
		// Here -1 marks a panel without a material. _selectPass would take it as a request for a
		// new pass, but it is called only while a material is set.
		m_iSelectedPassIndex = -1;

		if ( !m_pMaterial )
		{
			return;
		}

		m_iSelectedPassIndex = 0;
		wxSize l_size = GetClientSize();
		new wxStaticText( this, wxID_ANY, wxT( "Nom : " ), wxPoint( 10, 5 ), wxDefaultSize, 0, wxT( "staticText" ) );
		m_pMaterialName = new wxTextCtrl( this, eID_MATERIAL_NAME, ToWx( p_strName ), wxPoint( 50, 2 ), wxSize( 100, 20 ), wxBORDER_SIMPLE | wxTE_PROCESS_ENTER, wxDefaultValidator, wxT( "text" ) );
		wxStaticBox * l_pBox = new wxStaticBox( this, wxID_ANY, wxT( "Passes" ), wxPoint( 10, 30 ), wxSize( l_size.x - 20, l_size.y - 30 ), 0, wxT( "groupBox" ) );
		m_pPassSelector = new wxComboBox( this, eID_PASS_SELECTOR, wxEmptyString, wxPoint( 20, 45 ), wxSize( 50, 20 ), 0, nullptr, wxBORDER_SIMPLE | wxCB_READONLY, wxDefaultValidator, wxT( "comboBox" ) );
		m_pDeletePass = new wxButton( this, eID_DELETE_PASS, wxT( "Supprimer" ), wxPoint( 80, 44 ), wxSize( 80, 23 ), wxBORDER_SIMPLE, wxDefaultValidator, wxT( "button" ) );
		wxSize l_boxSize = l_pBox->GetClientSize();
		m_pPassPanelContainer = new wxPanel( this, wxID_ANY, wxPoint( 15, 70 ), wxSize( l_boxSize.x - 10, l_boxSize.y - 30 ), wxTAB_TRAVERSAL | wxBORDER_NONE, wxT( "panel" ) );
		m_pPassPanel = new PassPanel( m_pManager, m_pPassPanelContainer, wxPoint( 0, 0 ), m_pPassPanelContainer->GetClientSize() );
		_fillSelector();
		// The last pass can't be deleted, so the button works from two passes on.
		m_pDeletePass->Enable( m_pMaterial->GetNbPasses() > 1 );

		if ( m_pMaterial->GetNbPasses() == 0 )
		{
			// A material without a pass shows "New...": choosing it makes the first one.
			m_iSelectedPassIndex = -2;
			m_pPassSelector->SetValue( wxT( "New..." ) );
			m_pPassPanel->SetPass( Trivet3D::PassPtr() );
		}
		else
		{
			m_pPassSelector->SetValue( wxT( "0" ) );
			_selectPass();
		}
	}

	void MaterialPanel::_fillSelector()
	{
		// Clearing also drops the shown entry, so callers set the value again afterwards.
		m_pPassSelector->Clear();

		for ( unsigned int i = 0; i < m_pMaterial->GetNbPasses(); ++i )
		{
			m_pPassSelector->Append( wxString::Format( wxT( "%u" ), i ) );
		}

		m_pPassSelector->Append( wxT( "New..." ) );
	}

	void MaterialPanel::_selectPass()
	{
		if ( m_iSelectedPassIndex == -1 )
		{
			{
				ScopedLock l_lock( Trivet3D::Root::sm_mutex );
				m_pPass = m_pMaterial->CreatePass();
			}
			// The new pass is the selected one, so that a deletion acts on it.
			m_iSelectedPassIndex = int( m_pMaterial->GetNbPasses() ) - 1;
			wxString l_strNumber = wxString::Format( wxT( "%d" ), m_iSelectedPassIndex );
			// "New..." stays last: with passes 0 and 1 the selector has three entries, and "2"
			// goes in at position 2, before it.
			m_pPassSelector->Insert( l_strNumber, m_pPassSelector->GetCount() - 1 );
			m_pPassSelector->SetValue( l_strNumber );
			m_pDeletePass->Enable( m_pMaterial->GetNbPasses() > 1 );
			_queueInitialise();
		}
		else if ( m_iSelectedPassIndex >= 0 )
		{
			m_pPass = m_pMaterial->GetPass( unsigned( m_iSelectedPassIndex ) );
		}
		else
		{
			m_pPass.reset();
		}

		m_pPassPanel->SetPass( m_pPass );
	}

	void MaterialPanel::OnPassSelect( wxCommandEvent & )
	{
		if ( m_pMaterial )
		{
			m_iSelectedPassIndex = GetPassIndex();
			_selectPass();
		}
	}

	void MaterialPanel::OnMaterialName( wxCommandEvent & )
	{
		if ( m_pMaterial && m_pMaterialName )
		{
			// When SetName returns false, the field goes back to the name the material holds.
			// ChangeValue sends no text event.
			if ( !m_pMaterial->SetName( FromWx( m_pMaterialName->GetValue() ) ) )
			{
				m_pMaterialName->ChangeValue( ToWx( m_pMaterial->GetName() ) );
			}

			_queueInitialise();
		}
	}

	void MaterialPanel::OnDeletePass( wxCommandEvent & )
	{
		// Without a material the count is 0, which the test below rejects.
		unsigned int l_uiCount = m_pMaterial ? m_pMaterial->GetNbPasses() : 0;

		// Only an existing pass is deleted, and never the last one.
		if ( l_uiCount > 1 && m_iSelectedPassIndex >= 0 && unsigned( m_iSelectedPassIndex ) < l_uiCount )
		{
			{
				ScopedLock l_lock( Trivet3D::Root::sm_mutex );
				m_pMaterial->DestroyPass( unsigned( m_iSelectedPassIndex ) );
			}
			_queueInitialise();
			// The entries are positions, so they are rebuilt after a deletion: three passes become
			// "0" and "1", whichever was deleted. Removing pass 2 then selects 1, and removing
			// pass 0 selects 0 again, now another pass.
			_fillSelector();
			// The pass shown afterwards is one that exists: the one that took the deleted one's place, or the last.
			m_iSelectedPassIndex = std::min( m_iSelectedPassIndex, int( m_pMaterial->GetNbPasses() ) - 1 );
			m_pPassSelector->SetValue( wxString::Format( wxT( "%d" ), m_iSelectedPassIndex ) );
			_selectPass();
			m_pDeletePass->Enable( m_pMaterial->GetNbPasses() > 1 );
		}
	}
}

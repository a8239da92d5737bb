/*
 * Connects a list of materials to the panel that edits one. Showing the frame rebuilds the list
 * and empties the panel; selecting an item passes its label to SelectMaterial, which updates both
 * m_pSelectedMaterial and the panel. Deselecting empties the panel and schedules a new list if a
 * material was selected. Labels serve as lookup keys in the manager, so they must be exact
 * material names.
 */
#include "GuiCommon/MaterialsFrame.h"

#include "GuiCommon/MaterialPanel.h"
#include "GuiCommon/MaterialsListView.h"
#include "GuiCommon/StringConversion.h"

#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"

namespace GuiCommon
{
	wxBEGIN_EVENT_TABLE( MaterialsFrame, wxFrame )
		EVT_SHOW( MaterialsFrame::OnShow )
		EVT_LIST_ITEM_SELECTED( MaterialsFrame::eID_MATERIALS_LIST, MaterialsFrame::OnSelected )
		EVT_LIST_ITEM_DESELECTED( MaterialsFrame::eID_MATERIALS_LIST, MaterialsFrame::OnDeselected )
	wxEND_EVENT_TABLE()

	MaterialsFrame::MaterialsFrame( Trivet3D::MaterialManager * p_pManager, wxWindow * p_pParent, wxString const & p_strTitle, wxPoint const & p_ptPos, wxSize const & p_size )
		: wxFrame( p_pParent, wxID_ANY, p_strTitle, p_ptPos, p_size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxCLIP_CHILDREN | wxFRAME_FLOAT_ON_PARENT, wxT( "frame" ) )
		, m_pMaterialsList( nullptr )
		, m_iListWidth( 120 )
		, m_pMaterialPanel( nullptr )
		, m_pManager( p_pManager )
	{
		wxSize l_size = GetClientSize();
		// The list keeps a fixed width at the right edge: in a client area 490 wide it starts at
		// 370, and the panel gets the 370 to its left.
		m_pMaterialsList = new MaterialsListView( m_pManager, this, eID_MATERIALS_LIST, wxPoint( l_size.x - m_iListWidth, 0 ), wxSize( m_iListWidth, l_size.y ) );
		m_pMaterialPanel = new MaterialPanel( m_pManager, this, wxPoint( 0, 25 ), wxSize( l_size.x - m_iListWidth, l_size.y - 25 ) );
		m_pMaterialsList->Show();
	}

	MaterialsFrame::~MaterialsFrame()
	{
		m_pSelectedMaterial.reset();
	}

	void MaterialsFrame::SelectMaterial( Trivet::String const & p_strName )
	{
		m_pSelectedMaterial = ( m_pManager && !p_strName.empty() ) ? m_pManager->GetElementByName( p_strName ) : Trivet3D::MaterialPtr();
		m_pMaterialPanel->SelectMaterial( p_strName );
	}

	void MaterialsFrame::OnShow( wxShowEvent & p_event )
	{
		if ( p_event.IsShown() )
		{
			m_pMaterialsList->CreateList();
			SelectMaterial( Trivet::String() );
		}

		p_event.Skip();
	}

	void MaterialsFrame::OnSelected( wxListEvent & p_event )
	{
		SelectMaterial( FromWx( p_event.GetLabel() ) );
	}

	void MaterialsFrame::OnDeselected( wxListEvent & )
	{
		if ( m_pSelectedMaterial )
		{
			// The panel applies the edits first, so the thumbnails show them.
			m_pMaterialPanel->SelectMaterial( Trivet::String() );
			// The list is rebuilt once its own event is over: it is not cleared under its handler.
			CallAfter( [this]() { m_pMaterialsList->CreateList(); } );
			m_pSelectedMaterial.reset();
		}

		// After the branch above, the panel has no material any more, so this second call doesn't
		// queue it again.
		SelectMaterial( Trivet::String() );
	}
}

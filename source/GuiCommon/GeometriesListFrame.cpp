/*
 * Shows the geometries of a scene as a tree and applies the user's actions on its items to them.
 * The constructor fills the tree once, under the root lock, attaching to each item below the root
 * a GeometryTreeItemData with its geometry and kind. The activation and deletion handlers read
 * that data back through DataOf to decide what to do. Activating a visibility item toggles the
 * geometry, activating a submesh item lists the material names, and the button removes the
 * selected geometries. No method refills the tree, so later additions to the scene don't appear.
 */
#include "GuiCommon/GeometriesListFrame.h"

#include "GuiCommon/BitmapCache.h"
#include "GuiCommon/GeometryTreeItemData.h"
#include "GuiCommon/StringConversion.h"

#include "GuiCommon/xpm/tree_geometry.xpm"
#include "GuiCommon/xpm/tree_geometry_open.xpm"
#include "GuiCommon/xpm/tree_hidden.xpm"
#include "GuiCommon/xpm/tree_submesh.xpm"
#include "GuiCommon/xpm/tree_visible.xpm"

#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/Scene.h"

#include "trivetutils/ScopedLock.h"

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/utils.h>

namespace GuiCommon
{
	using Trivet::MultiThreading::ScopedLock;

	namespace
	{
		// Images go in pairs, normal then selected: 0 and 1 visible, 2 and 3 hidden, 4 and 5
		// closed geometry, 6 and 7 open geometry, 8 and 9 submesh. The methods below use these
		// positions as literal numbers, so a change of order must reach them too.
		char const * const * const g_treeImages[10] =
		{
			tree_visible_xpm, tree_visible_xpm,
			tree_hidden_xpm, tree_hidden_xpm,
			tree_geometry_xpm, tree_geometry_xpm,
			tree_geometry_open_xpm, tree_geometry_open_xpm,
			tree_submesh_xpm, tree_submesh_xpm,
		};

		// Gives null for an invalid id and for an item without data, such as the root, so a caller
		// needs a single test.
		GeometryTreeItemData * DataOf( wxTreeCtrl * p_pTree, wxTreeItemId const & p_item )
		{
			return p_item.IsOk() ? dynamic_cast< GeometryTreeItemData * >( p_pTree->GetItemData( p_item ) ) : nullptr;
		}
	}

	wxBEGIN_EVENT_TABLE( GeometriesListFrame, wxFrame )
		EVT_BUTTON( GeometriesListFrame::eID_DELETE, GeometriesListFrame::OnDeleteItem )
		EVT_TREE_ITEM_EXPANDED( wxID_ANY, GeometriesListFrame::OnExpandItem )
		EVT_TREE_ITEM_COLLAPSED( wxID_ANY, GeometriesListFrame::OnCollapseItem )
		EVT_TREE_ITEM_ACTIVATED( wxID_ANY, GeometriesListFrame::OnActivateItem )
	wxEND_EVENT_TABLE()

	GeometriesListFrame::GeometriesListFrame( Trivet3D::MaterialManager * p_pManager, wxWindow * p_pParent, wxString const &, std::shared_ptr< Trivet3D::Scene > const & p_pScene, wxPoint const & p_ptPos, wxSize const & p_size )
		: wxFrame( p_pParent, wxID_ANY, wxT( "Geometries list" ), p_ptPos, p_size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxCLIP_CHILDREN | wxFRAME_FLOAT_ON_PARENT, wxT( "frame" ) )
		, m_pScene( p_pScene )
		, m_pTree( nullptr )
		, m_pDelete( nullptr )
		, m_pMaterialSelector( nullptr )
		, m_pManager( p_pManager )
	{
		// The bottom 50 units are kept for the two other controls: with a client height of 250,
		// the tree takes 200, the selector starts at 205 and the button at 230.
		wxSize l_size = GetClientSize();
		m_pTree = new wxTreeCtrl( this, eID_TREE, wxDefaultPosition, wxSize( l_size.x, l_size.y - 50 ), wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_MULTIPLE, wxDefaultValidator, wxT( "treeCtrl" ) );
		m_pTree->Show();
		m_pMaterialSelector = new wxComboBox( this, eID_MATERIAL_COMBO, wxEmptyString, wxPoint( 0, l_size.y - 45 ), wxSize( l_size.x, 20 ), 0, nullptr, 0, wxDefaultValidator, wxT( "comboBox" ) );
		m_pMaterialSelector->Hide();
		m_pDelete = new wxButton( this, eID_DELETE, wxT( "Supprimer" ), wxPoint( 0, l_size.y - 20 ), wxSize( l_size.x, 20 ), 0, wxDefaultValidator, wxT( "button" ) );
		wxTreeItemId l_root = m_pTree->AddRoot( ToWx( "Géométries" ) );
		wxImageList * l_pImages = new wxImageList( 32, 32, true, 1 );
		{
			wxBusyCursor l_busy;

			for ( unsigned int i = 0; i < 10; ++i )
			{
				wxBitmap * l_pBitmap = GetBitmap( i, g_treeImages[i] );

				// The image list holds 32 by 32 pictures, so a bitmap of another width is
				// rescaled. Each turn adds one image, which keeps its number in the list equal to
				// i.
				if ( l_pBitmap->GetWidth() == 32 )
				{
					l_pImages->Add( *l_pBitmap );
				}
				else
				{
					l_pImages->Add( wxBitmap( l_pBitmap->ConvertToImage().Rescale( 32, 32, wxIMAGE_QUALITY_HIGH ) ) );
				}
			}

			// The tree takes ownership of the image list and deletes it, so no member keeps it.
			m_pTree->AssignImageList( l_pImages );

			if ( m_pScene )
			{
				ScopedLock l_lock( Trivet3D::Root::sm_mutex );

				for ( auto l_it = m_pScene->GetGeometriesIterator(); l_it != m_pScene->GetGeometriesEnd(); ++l_it )
				{
					Trivet3D::GeometryPtr l_pGeometry = l_it->second;
					// The tree owns the item data and deletes it with the item; until then its
					// shared pointer keeps the geometry alive.
					wxTreeItemId l_item = m_pTree->AppendItem( l_root, ToWx( l_pGeometry->GetName() ), 4, 5, new GeometryTreeItemData( l_pGeometry, GeometryTreeItemData::eGeometry ) );
					m_pTree->AppendItem( l_item, l_pGeometry->IsVisible() ? wxString( wxT( "Visible" ) ) : ToWx( "Caché" ), 0, 1, new GeometryTreeItemData( l_pGeometry, GeometryTreeItemData::eVisibility ) );
					// A geometry without a mesh gets its visibility item and no submesh items.
					unsigned int l_uiSubmeshes = l_pGeometry->GetMesh() ? l_pGeometry->GetMesh()->GetNbSubmeshes() : 0;

					for ( unsigned int i = 0; i < l_uiSubmeshes; ++i )
					{
						m_pTree->AppendItem( l_item, wxString::Format( wxT( "Submesh %u" ), i ), 8, 9, new GeometryTreeItemData( l_pGeometry, GeometryTreeItemData::eSubmesh, i ) );
					}

					m_setGeometryItems.insert( l_item );
				}
			}
		}
	}

	GeometriesListFrame::~GeometriesListFrame()
	{
		m_pScene.reset();
	}

	// Besides the hidden root, only geometry items have children, so the open geometry images are
	// set without a look at the item's kind. OnCollapseItem puts the closed ones back.
	void GeometriesListFrame::OnExpandItem( wxTreeEvent & p_event )
	{
		m_pTree->SetItemImage( p_event.GetItem(), 6, wxTreeItemIcon_Normal );
		m_pTree->SetItemImage( p_event.GetItem(), 7, wxTreeItemIcon_Selected );
		p_event.Skip();
	}

	void GeometriesListFrame::OnCollapseItem( wxTreeEvent & p_event )
	{
		m_pTree->SetItemImage( p_event.GetItem(), 4, wxTreeItemIcon_Normal );
		m_pTree->SetItemImage( p_event.GetItem(), 5, wxTreeItemIcon_Selected );
		p_event.Skip();
	}

	void GeometriesListFrame::OnActivateItem( wxTreeEvent & p_event )
	{
		wxTreeItemId l_item = p_event.GetItem();
		GeometryTreeItemData * l_pData = DataOf( m_pTree, l_item );

		if ( l_pData && l_pData->GetKind() == GeometryTreeItemData::eVisibility && l_pData->GetGeometry() )
		{
			m_pMaterialSelector->Hide();
			bool l_bVisible;
			{
				// Reading and inverting the flag under one lock keeps another holder of the lock
				// from changing it in between.
				ScopedLock l_lock( Trivet3D::Root::sm_mutex );
				l_bVisible = !l_pData->GetGeometry()->IsVisible();
				l_pData->GetGeometry()->SetVisible( l_bVisible );
			}
			m_pTree->SetItemText( l_item, l_bVisible ? wxString( wxT( "Visible" ) ) : ToWx( "Caché" ) );
			m_pTree->SetItemImage( l_item, l_bVisible ? 0 : 2, wxTreeItemIcon_Normal );
			m_pTree->SetItemImage( l_item, l_bVisible ? 1 : 3, wxTreeItemIcon_Selected );
		}
		else if ( l_pData && l_pData->GetKind() == GeometryTreeItemData::eSubmesh )
		{
			m_pMaterialSelector->Clear();
			std::vector< Trivet::String > l_arrayNames;

			if ( m_pManager )
			{
				m_pManager->GetMaterialNames( l_arrayNames );
			}

			for ( Trivet::String const & l_strName : l_arrayNames )
			{
				m_pMaterialSelector->Append( ToWx( l_strName ) );
			}

			m_pMaterialSelector->Show();
		}
		else
		{
			m_pMaterialSelector->Hide();
		}

		p_event.Skip();
	}

	void GeometriesListFrame::OnDeleteItem( wxCommandEvent & p_event )
	{
		wxArrayTreeItemIds l_selection;
		m_pTree->GetSelections( l_selection );
		std::set< wxTreeItemId, ItemOrder > l_setSelected( l_selection.begin(), l_selection.end() );

		for ( wxTreeItemId l_item : l_selection )
		{
			// The scene is dealt with before the tree, because deleting an item destroys the data
			// that leads to its geometry.
			GeometryTreeItemData * l_pData = DataOf( m_pTree, l_item );

			if ( l_pData && l_pData->GetKind() == GeometryTreeItemData::eGeometry && m_pScene && l_pData->GetGeometry() )
			{
				m_pScene->RemoveGeometry( l_pData->GetGeometry() );
			}
		}

		// A child of a selected item goes with it: its id would be gone by its turn. The choice is made
		// before any deletion, while every selected id is still valid.
		std::vector< wxTreeItemId > l_arrayToDelete;

		for ( wxTreeItemId l_item : l_selection )
		{
			wxTreeItemId l_parent = m_pTree->GetItemParent( l_item );

			// With a geometry and its submesh 0 both selected, only the geometry item is listed
			// here; Delete then takes the submesh item with it.
			if ( !l_parent.IsOk() || !l_setSelected.count( l_parent ) )
			{
				l_arrayToDelete.push_back( l_item );
			}
		}

		for ( wxTreeItemId const & l_item : l_arrayToDelete )
		{
			m_setGeometryItems.erase( l_item );
			m_pTree->Delete( l_item );
		}

		m_pTree->Refresh();
		Refresh();
		p_event.Skip();
	}
}

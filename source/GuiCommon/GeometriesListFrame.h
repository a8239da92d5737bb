#pragma once

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/treectrl.h>

#include <memory>
#include <set>

namespace Trivet3D
{
	class MaterialManager;
	class Scene;
}

namespace GuiCommon
{
	//! The geometries of a scene in a tree: each with its visibility, which activation toggles, and its submeshes.
	/*!
	Each item keeps the geometry it stands for and its kind, so names never decide what an item is. The
	selected geometries can be removed from the scene, which drops them at its next frame.
	*/
	class GeometriesListFrame : public wxFrame
	{
	public:
		enum eIDs
		{
			eID_TREE = 0,
			eID_MATERIAL_COMBO = 1,
			eID_DELETE = 2,
		};

	public:
		GeometriesListFrame( Trivet3D::MaterialManager * p_pManager, wxWindow * p_pParent, wxString const & p_strTitle, std::shared_ptr< Trivet3D::Scene > const & p_pScene, wxPoint const & p_ptPos = wxDefaultPosition, wxSize const & p_size = wxSize( 200, 300 ) );
		~GeometriesListFrame()override;

		wxTreeCtrl * GetTree()const { return m_pTree; }
		wxComboBox * GetMaterialSelector()const { return m_pMaterialSelector; }
		wxButton * GetDeleteButton()const { return m_pDelete; }

	private:
		void OnDeleteItem( wxCommandEvent & p_event );
		void OnExpandItem( wxTreeEvent & p_event );
		void OnCollapseItem( wxTreeEvent & p_event );
		void OnActivateItem( wxTreeEvent & p_event );
		wxDECLARE_EVENT_TABLE();

	private:
		struct ItemOrder
		{
			bool operator()( wxTreeItemId const & p_lhs, wxTreeItemId const & p_rhs )const { return p_lhs.GetID() < p_rhs.GetID(); }
		};

		std::shared_ptr< Trivet3D::Scene > m_pScene;
		wxTreeCtrl * m_pTree;
		wxButton * m_pDelete;
		wxComboBox * m_pMaterialSelector;
		std::set< wxTreeItemId, ItemOrder > m_setGeometryItems;
		Trivet3D::MaterialManager * m_pManager;
	};
}

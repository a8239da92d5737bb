#pragma once

#include <wx/frame.h>
#include <wx/listctrl.h>

#include "trivetutils/String.h"

#include <memory>

namespace Trivet3D
{
	class Material;
	class MaterialManager;
}

namespace GuiCommon
{
	class MaterialPanel;
	class MaterialsListView;

	//! The material browser: the thumbnails list on the right, the panel editing the selected material on the left.
	class MaterialsFrame : public wxFrame
	{
	public:
		enum eIDs
		{
			eID_MATERIALS_LIST = 0,
		};

	public:
		MaterialsFrame( Trivet3D::MaterialManager * p_pManager, wxWindow * p_pParent, wxString const & p_strTitle, wxPoint const & p_ptPos = wxDefaultPosition, wxSize const & p_size = wxSize( 500, 500 ) );
		~MaterialsFrame()override;

		//! The manager's material of that name (none for an empty or unknown name) goes to the panel.
		virtual void SelectMaterial( Trivet::String const & p_strName );

		MaterialsListView * GetList()const { return m_pMaterialsList; }
		MaterialPanel * GetMaterialPanel()const { return m_pMaterialPanel; }
		std::shared_ptr< Trivet3D::Material > GetSelectedMaterial()const { return m_pSelectedMaterial; }

	private:
		void OnShow( wxShowEvent & p_event );
		void OnSelected( wxListEvent & p_event );
		void OnDeselected( wxListEvent & p_event );
		wxDECLARE_EVENT_TABLE();

	private:
		MaterialsListView * m_pMaterialsList;
		int m_iListWidth;
		std::shared_ptr< Trivet3D::Material > m_pSelectedMaterial;
		MaterialPanel * m_pMaterialPanel;
		Trivet3D::MaterialManager * m_pManager;
	};
}

#pragma once

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include "trivetutils/String.h"

#include <vector>

namespace Trivet3D
{
	class MaterialManager;
}

namespace GuiCommon
{
	//! The materials of a manager as 40 x 40 thumbnails with their names, sorted by name.
	/*!
	A thumbnail is the image of pass 0's texture unit 0, rescaled; else a square of pass 0's ambient colour;
	a material without a pass gets a grey square.
	*/
	class MaterialsListView : public wxListCtrl
	{
	public:
		MaterialsListView( Trivet3D::MaterialManager * p_pManager, wxWindow * p_pParent, wxWindowID p_id = wxID_ANY, wxPoint const & p_ptPos = wxDefaultPosition, wxSize const & p_size = wxDefaultSize );
		~MaterialsListView()override;

		//! Rebuilds the whole list from the manager.
		void CreateList();
		void AddItem( Trivet::String const & p_strMaterialName );

		unsigned int GetNbMaterials()const { return m_uiNbMaterials; }
		//! The thumbnail of each item, in insertion order.
		std::vector< wxImage * > const & GetThumbnails()const { return m_arrayImages; }

	private:
		//! The rescaled texture of that unit of pass 0, or null when there is none to show.
		wxImage * _createImage( Trivet::String const & p_strMaterialName, unsigned int p_uiIndex, int p_iWidth, int p_iHeight );
		void _clearImages();

	private:
		wxImageList * m_pImages;
		unsigned int m_uiNbMaterials;
		std::vector< wxImage * > m_arrayImages;
		Trivet3D::MaterialManager * m_pManager;
	};
}

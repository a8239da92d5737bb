#pragma once

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "trivetutils/String.h"

#include <memory>

namespace Trivet3D
{
	class Material;
	class MaterialManager;
	class Pass;
}

namespace GuiCommon
{
	class PassPanel;

	//! Edits one material: its name and its passes, the selected one in a pass panel.
	/*!
	Edits are made under the engine's root lock; the material is initialised again on the render thread
	(queued with the material manager).
	*/
	class MaterialPanel : public wxPanel
	{
	public:
		enum eIDs
		{
			eID_DELETE_PASS = 0,
			eID_MATERIAL_NAME = 1,
			eID_PASS_SELECTOR = 2,
		};

	public:
		MaterialPanel( Trivet3D::MaterialManager * p_pManager, wxWindow * p_pParent, wxPoint const & p_ptPos = wxDefaultPosition, wxSize const & p_size = wxDefaultSize );
		~MaterialPanel()override;

		//! Rebuilds the panel for the manager's material of that name; the empty name empties it.
		void SelectMaterial( Trivet::String const & p_strName );
		//! The selector's pass number, -1 for "New...", -2 for any other text.
		int GetPassIndex()const;

		std::shared_ptr< Trivet3D::Material > GetMaterial()const { return m_pMaterial; }
		std::shared_ptr< Trivet3D::Pass > GetPass()const { return m_pPass; }
		int GetSelectedPassIndex()const { return m_iSelectedPassIndex; }
		wxComboBox * GetPassSelector()const { return m_pPassSelector; }
		wxButton * GetDeleteButton()const { return m_pDeletePass; }
		wxTextCtrl * GetNameField()const { return m_pMaterialName; }
		PassPanel * GetPassPanel()const { return m_pPassPanel; }

	private:
		void _createMaterialPanel( Trivet::String const & p_strName );
		void _selectPass();
		void _fillSelector();
		void _queueInitialise();
		void OnDeletePass( wxCommandEvent & p_event );
		void OnMaterialName( wxCommandEvent & p_event );
		void OnPassSelect( wxCommandEvent & p_event );
		wxDECLARE_EVENT_TABLE();

	private:
		wxTextCtrl * m_pMaterialName;
		wxComboBox * m_pPassSelector;
		wxButton * m_pDeletePass;
		wxPanel * m_pPassPanelContainer;
		std::shared_ptr< Trivet3D::Material > m_pMaterial;
		std::shared_ptr< Trivet3D::Pass > m_pPass;
		int m_iSelectedPassIndex;
		PassPanel * m_pPassPanel;
		Trivet3D::MaterialManager * m_pManager;
	};
}

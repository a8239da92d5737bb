#pragma once

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <memory>

namespace Trivet3D
{
	class FrameVariable;
}

namespace GuiCommon
{
	//! Creates a shader variable (no variable given: each type choice makes a fresh one), or edits the name
	//! and first value of a given one in place.
	class FrameVariableDialog : public wxDialog
	{
	public:
		enum eIDs
		{
			eID_OK = 0,
			eID_CANCEL = 1,
			eID_TYPE = 2,
		};

	public:
		FrameVariableDialog( wxWindow * p_pParent, std::shared_ptr< Trivet3D::FrameVariable > const & p_pVariable );
		~FrameVariableDialog()override;

		std::shared_ptr< Trivet3D::FrameVariable > GetFrameVariable()const { return m_pFrameVariable; }
		//! A new variable of the type at that position of the type list (0 "int" to 10 "mat4"), 1 occurrence.
		static std::shared_ptr< Trivet3D::FrameVariable > CreateVariable( int p_iType );

		wxComboBox * GetTypeSelector()const { return m_pType; }
		wxTextCtrl * GetNameField()const { return m_pName; }
		wxTextCtrl * GetValueField()const { return m_pValue; }

	private:
		void _end( int p_iCode );
		void OnOk( wxCommandEvent & p_event );
		void OnCancel( wxCommandEvent & p_event );
		void OnClose( wxCloseEvent & p_event );
		void OnSelectType( wxCommandEvent & p_event );
		wxDECLARE_EVENT_TABLE();

	private:
		std::shared_ptr< Trivet3D::FrameVariable > m_pFrameVariable;
		bool m_bCreation;
		wxComboBox * m_pType;
		wxTextCtrl * m_pName;
		wxTextCtrl * m_pValue;
	};
}

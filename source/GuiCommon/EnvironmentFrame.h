#pragma once

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>

#include <memory>

namespace Trivet3D
{
	class Pass;
	class TextureEnvironment;
}

namespace GuiCommon
{
	//! Edits the sources and operands of the arguments a texture environment's combinations use.
	/*!
	Each choice is written at once, under the engine's root lock. Cancel puts back every source, texture
	index and operand the environment had when the frame opened.
	*/
	class EnvironmentFrame : public wxFrame
	{
	public:
		enum eIDs
		{
			eID_OK = 0,
			eID_CANCEL = 1,
			eID_RGB_SOURCE = 2,
			eID_RGB_OPERAND = 5,
			eID_ALPHA_SOURCE = 8,
			eID_ALPHA_OPERAND = 11,
		};

	public:
		EnvironmentFrame( wxWindow * p_pParent, wxString const & p_strTitle, std::shared_ptr< Trivet3D::Pass > const & p_pPass, std::shared_ptr< Trivet3D::TextureEnvironment > const & p_pEnvironment, wxPoint const & p_ptPos = wxDefaultPosition, wxSize const & p_size = wxSize( 200, 200 ) );
		~EnvironmentFrame()override;

		wxButton * GetOkButton()const { return m_pOk; }
		wxButton * GetCancelButton()const { return m_pCancel; }
		//! The selector of that kind (an id above) and argument, or null when the argument is not in use.
		wxComboBox * GetSelector( int p_iKind, unsigned int p_uiArgument )const;

	private:
		void _addRgbSource( unsigned int p_uiIndex, int p_iY );
		void _addRgbOperand( unsigned int p_uiIndex, int p_iY );
		void _addAlphaSource( unsigned int p_uiIndex, int p_iY );
		void _addAlphaOperand( unsigned int p_uiIndex, int p_iY );
		wxComboBox * _addSourceRow( wxString const & p_strLabel, int p_iId, int p_iLabelWidth, int p_iX, int p_iY, int p_iSource, int p_iTexture );
		void _applyRgbSource( unsigned int p_uiIndex );
		void _applyRgbOperand( unsigned int p_uiIndex );
		void _applyAlphaSource( unsigned int p_uiIndex );
		void _applyAlphaOperand( unsigned int p_uiIndex );
		//! A source selector's text as a source and a texture index; false for a text that is neither.
		static bool _readSource( wxString const & p_strText, int & p_iSource, int & p_iTexture );
		void OnOk( wxCommandEvent & p_event );
		void OnCancel( wxCommandEvent & p_event );
		void OnRgbSource( wxCommandEvent & p_event );
		void OnRgbOperand( wxCommandEvent & p_event );
		void OnAlphaSource( wxCommandEvent & p_event );
		void OnAlphaOperand( wxCommandEvent & p_event );
		wxDECLARE_EVENT_TABLE();

	private:
		std::shared_ptr< Trivet3D::TextureEnvironment > m_pEnvironment;
		std::shared_ptr< Trivet3D::Pass > m_pPass;
		wxButton * m_pOk;
		wxButton * m_pCancel;
		wxComboBox * m_pRgbSources[3];
		wxComboBox * m_pRgbOperands[3];
		wxComboBox * m_pAlphaSources[3];
		wxComboBox * m_pAlphaOperands[3];
		int m_iRgbSources[3];
		int m_iRgbTextures[3];
		int m_iRgbOperands[3];
		int m_iAlphaSources[3];
		int m_iAlphaTextures[3];
		int m_iAlphaOperands[3];
	};
}

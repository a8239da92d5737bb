#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

namespace Trivet3D
{
	class MaterialManager;
	class Pass;
	class TextureUnit;
}

namespace GuiCommon
{
	//! Edits one pass: its colours, shininess, faces and alpha, its texture units and their environments,
	//! and (through the shader dialog) its program.
	/*!
	Every edit is written under the engine's root lock, and the pass's material is queued to be initialised
	again on the render thread. The dialogs' OK paths are public so that they can be driven without a dialog.
	*/
	class PassPanel : public wxScrolledWindow
	{
	public:
		enum eIDs
		{
			eID_DELETE_TEXTURE_UNIT = 0,
			eID_AMBIENT = 1,
			eID_DIFFUSE = 2,
			eID_SPECULAR = 3,
			eID_EMISSIVE = 4,
			eID_SHININESS = 5,
			eID_TEXTURE_UNITS = 6,
			eID_TEXTURE_PATH = 8,
			eID_ENVIRONMENT_MODE = 9,
			eID_BLEND = 10,
			eID_RGB_COMBINATION = 11,
			eID_ALPHA_COMBINATION = 12,
			eID_CONFIGURE_ENVIRONMENT = 13,
			eID_DOUBLE_FACE = 14,
			eID_MAP_MODE = 15,
			eID_ALPHA = 16,
			eID_EDIT_SHADERS = 17,
		};

	public:
		PassPanel( Trivet3D::MaterialManager * p_pManager, wxWindow * p_pParent, wxPoint const & p_ptPos = wxDefaultPosition, wxSize const & p_size = wxDefaultSize );
		~PassPanel()override;

		//! Shows that pass (none empties the panel); texture unit 0 is selected when there is one.
		void SetPass( std::shared_ptr< Trivet3D::Pass > const & p_pPass );
		//! The selector's unit number, -1 for "New...", -2 for any other text.
		int GetTextureUnitIndex()const;

		//! The colour dialog's OK path for the colour button of that id: the pass gets the colour / 255, alpha 1.
		void ApplyColour( int p_iButtonId, wxColour const & p_colour );
		//! The image dialog's OK path: the selected unit takes the image of that file. False, with a logged
		//! error, when there is no unit or the image does not load.
		bool ApplyTexturePath( wxString const & p_strPath );

		std::shared_ptr< Trivet3D::Pass > GetPass()const { return m_pPass; }
		std::shared_ptr< Trivet3D::TextureUnit > GetTextureUnit()const { return m_pTextureUnit; }
		int GetSelectedUnitIndex()const { return m_iSelectedUnitIndex; }
		wxImage const & GetThumbnail()const { return m_imgSelected; }

	private:
		void _createPassPanel();
		void _selectTextureUnit( int p_iIndex );
		void _setTextureImage( int p_iWidth, int p_iHeight );
		void _fillUnitSelector();
		void _showCombination( bool p_bShow );
		void _changed();
		void _chooseColour( int p_iButtonId );
		void OnDeleteTextureUnit( wxCommandEvent & p_event );
		void OnAmbientColour( wxCommandEvent & p_event );
		void OnDiffuseColour( wxCommandEvent & p_event );
		void OnSpecularColour( wxCommandEvent & p_event );
		void OnEmissiveColour( wxCommandEvent & p_event );
		void OnBlendColour( wxCommandEvent & p_event );
		void OnShininess( wxCommandEvent & p_event );
		void OnTextureUnitSelect( wxCommandEvent & p_event );
		void OnTexturePath( wxCommandEvent & p_event );
		void OnEnvironmentMode( wxCommandEvent & p_event );
		void OnRgbCombination( wxCommandEvent & p_event );
		void OnAlphaCombination( wxCommandEvent & p_event );
		void OnConfigureEnvironment( wxCommandEvent & p_event );
		void OnDoubleFace( wxCommandEvent & p_event );
		void OnTextureMapMode( wxCommandEvent & p_event );
		void OnAlpha( wxCommandEvent & p_event );
		void OnEditShaders( wxCommandEvent & p_event );
		wxDECLARE_EVENT_TABLE();

	private:
		std::shared_ptr< Trivet3D::Pass > m_pPass;
		int m_iSelectedUnitIndex;
		std::shared_ptr< Trivet3D::TextureUnit > m_pTextureUnit;
		wxImage m_imgSelected;
		wxPanel * m_pTexturePanel;
		wxBitmapButton * m_pTextureImageButton;
		wxButton * m_pDeleteTextureUnit;
		wxButton * m_pColourButtons[5];
		wxCheckBox * m_pDoubleFace;
		wxTextCtrl * m_pShininess;
		wxSlider * m_pAlpha;
		wxStaticText * m_pTexturePath;
		//! Diffuse, ambient, emissive, specular, blend: set by the colour dialogs only.
		wxColour m_colours[5];
		Trivet3D::MaterialManager * m_pManager;
		wxComboBox * m_pTextureUnits;
		wxComboBox * m_pEnvironmentMode;
		wxStaticText * m_pRgbCombinationLabel;
		wxComboBox * m_pRgbCombination;
		wxStaticText * m_pAlphaCombinationLabel;
		wxComboBox * m_pAlphaCombination;
		wxButton * m_pConfigureEnvironment;
		wxRadioBox * m_pMapMode;
		wxButton * m_pEditShaders;
	};
}

/*
 * Builds the controls that edit one pass and writes each edit back to it. SetPass stores the pass
 * and rebuilds the panel, which then selects unit 0 or nothing; _selectTextureUnit rebuilds the
 * lower part for one unit and can add a new one. Handlers change the pass or the unit under the
 * root mutex, and most then call _changed to queue the material. The selected index and
 * m_pTextureUnit must move together, and control pointers are nulled whenever their windows are
 * destroyed, since other methods test them.
 */
#include "GuiCommon/PassPanel.h"

#include "GuiCommon/BitmapFromBuffer.h"
#include "GuiCommon/EnvironmentFrame.h"
#include "GuiCommon/SelectorIndex.h"
#include "GuiCommon/ShaderDialog.h"
#include "GuiCommon/StringConversion.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureEnvironment.h"
#include "Trivet3D/material/TextureUnit.h"

#include "trivetutils/ScopedLock.h"

#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/statbox.h>

#include <exception>
#include <utility>

namespace GuiCommon
{
	using Trivet::MultiThreading::ScopedLock;
	using Trivet3D::TextureEnvironment;

	namespace
	{
		// The text shown in a combo box, paired with the engine's enum value held as an int.
		typedef std::pair< wxString, int > Choice;

		// The table is built on the first call and lives until exit, so the returned reference
		// stays valid. The text is also the lookup key for ValueOf, so each text must be unique
		// within its table; the order here is the order in the combo box.
		std::vector< Choice > const & EnvironmentModes()
		{
			static std::vector< Choice > const s_choices =
			{
				{ wxT( "Modulate" ), TextureEnvironment::eModeModulate },
				{ wxT( "replace" ), TextureEnvironment::eModeReplace },
				{ wxT( "Blend" ), TextureEnvironment::eModeBlend },
				{ wxT( "Add" ), TextureEnvironment::eModeAdd },
				{ wxT( "Combine" ), TextureEnvironment::eModeCombine },
			};
			return s_choices;
		}

		// Same scheme as EnvironmentModes. The two Dot3 entries have no counterpart in the alpha
		// table, so a position in one list can't be used in the other.
		std::vector< Choice > const & RgbCombinations()
		{
			static std::vector< Choice > const s_choices =
			{
				{ wxT( "None" ), TextureEnvironment::eRgbCombiNone },
				{ wxT( "Modulate" ), TextureEnvironment::eRgbCombiModulate },
				{ wxT( "replace" ), TextureEnvironment::eRgbCombiReplace },
				{ wxT( "Add" ), TextureEnvironment::eRgbCombiAdd },
				{ wxT( "Add Signed" ), TextureEnvironment::eRgbCombiAddSigned },
				{ wxT( "Dot3 RGB" ), TextureEnvironment::eRgbCombiDot3Rgb },
				{ wxT( "Dot3 RGBA" ), TextureEnvironment::eRgbCombiDot3Rgba },
				{ wxT( "Interpolate" ), TextureEnvironment::eRgbCombiInterpolate },
			};
			return s_choices;
		}

		// Kept apart from the RGB table because the values belong to another enum, even where the
		// texts are the same.
		std::vector< Choice > const & AlphaCombinations()
		{
			static std::vector< Choice > const s_choices =
			{
				{ wxT( "None" ), TextureEnvironment::eAlphaCombiNone },
				{ wxT( "Modulate" ), TextureEnvironment::eAlphaCombiModulate },
				{ wxT( "replace" ), TextureEnvironment::eAlphaCombiReplace },
				{ wxT( "Add" ), TextureEnvironment::eAlphaCombiAdd },
				{ wxT( "Add Signed" ), TextureEnvironment::eAlphaCombiAddSigned },
				{ wxT( "Interpolate" ), TextureEnvironment::eAlphaCombiInterpolate },
			};
			return s_choices;
		}

		// Keeps the table's order, so the combo box lists the choices as they are written there.
		wxArrayString Texts( std::vector< Choice > const & p_choices )
		{
			wxArrayString l_return;

			for ( Choice const & l_choice : p_choices )
			{
				l_return.Add( l_choice.first );
			}

			return l_return;
		}

		// Exact, case-sensitive search: "replace" is found, "Replace" gives -1. Callers must test
		// for -1 before casting the result to an enum.
		int ValueOf( std::vector< Choice > const & p_choices, wxString const & p_strText )
		{
			for ( Choice const & l_choice : p_choices )
			{
				if ( l_choice.first == p_strText )
				{
					return l_choice.second;
				}
			}

			return -1;
		}

		// The reverse of ValueOf. A value that is missing from the table gives the default text,
		// so the read-only combo box still gets one of its own entries.
		wxString TextOf( std::vector< Choice > const & p_choices, int p_iValue, wxString const & p_strDefault )
		{
			for ( Choice const & l_choice : p_choices )
			{
				if ( l_choice.second == p_iValue )
				{
					return l_choice.first;
				}
			}

			return p_strDefault;
		}

		// Scales components from 0 to 1 up to bytes, dropping the fraction: 0.5 gives 127 and 1.0
		// gives 255. Alpha is fixed at 255, so the buttons show an opaque colour whatever the pass
		// holds.
		wxColour ToColour( Trivet::Math::Colour const & p_colour )
		{
			return wxColour( ( unsigned char )( int( p_colour[0] * 255.0f ) & 0xFF ), ( unsigned char )( int( p_colour[1] * 255.0f ) & 0xFF ), ( unsigned char )( int( p_colour[2] * 255.0f ) & 0xFF ), 255 );
		}

		//! The colour buttons' ids in their slot order: ambient, diffuse, specular, emissive, blend.
		int const g_colourIds[5] = { PassPanel::eID_AMBIENT, PassPanel::eID_DIFFUSE, PassPanel::eID_SPECULAR, PassPanel::eID_EMISSIVE, PassPanel::eID_BLEND };
	}

	// Command events travel up from child windows, so this table also receives those of the
	// controls inside m_pTexturePanel. The ids tie a control to its handler: a control created
	// with another id would do nothing.
	wxBEGIN_EVENT_TABLE( PassPanel, wxScrolledWindow )
		EVT_BUTTON( PassPanel::eID_DELETE_TEXTURE_UNIT, PassPanel::OnDeleteTextureUnit )
		EVT_BUTTON( PassPanel::eID_AMBIENT, PassPanel::OnAmbientColour )
		EVT_BUTTON( PassPanel::eID_DIFFUSE, PassPanel::OnDiffuseColour )
		EVT_BUTTON( PassPanel::eID_SPECULAR, PassPanel::OnSpecularColour )
		EVT_BUTTON( PassPanel::eID_EMISSIVE, PassPanel::OnEmissiveColour )
		EVT_TEXT_ENTER( PassPanel::eID_SHININESS, PassPanel::OnShininess )
		EVT_COMBOBOX( PassPanel::eID_TEXTURE_UNITS, PassPanel::OnTextureUnitSelect )
		EVT_BUTTON( PassPanel::eID_TEXTURE_PATH, PassPanel::OnTexturePath )
		EVT_COMBOBOX( PassPanel::eID_ENVIRONMENT_MODE, PassPanel::OnEnvironmentMode )
		EVT_BUTTON( PassPanel::eID_BLEND, PassPanel::OnBlendColour )
		EVT_COMBOBOX( PassPanel::eID_RGB_COMBINATION, PassPanel::OnRgbCombination )
		EVT_COMBOBOX( PassPanel::eID_ALPHA_COMBINATION, PassPanel::OnAlphaCombination )
		EVT_BUTTON( PassPanel::eID_CONFIGURE_ENVIRONMENT, PassPanel::OnConfigureEnvironment )
		EVT_CHECKBOX( PassPanel::eID_DOUBLE_FACE, PassPanel::OnDoubleFace )
		EVT_RADIOBOX( PassPanel::eID_MAP_MODE, PassPanel::OnTextureMapMode )
		EVT_SLIDER( PassPanel::eID_ALPHA, PassPanel::OnAlpha )
		EVT_BUTTON( PassPanel::eID_EDIT_SHADERS, PassPanel::OnEditShaders )
	wxEND_EVENT_TABLE()

	PassPanel::PassPanel( Trivet3D::MaterialManager * p_pManager, wxWindow * p_pParent, wxPoint const & p_ptPos, wxSize const & p_size )
		: wxScrolledWindow( p_pParent, wxID_ANY, p_ptPos, p_size, wxTAB_TRAVERSAL | wxBORDER_NONE, wxT( "panel" ) )
		, m_iSelectedUnitIndex( -1 )
		, m_pTexturePanel( nullptr )
		, m_pTextureImageButton( nullptr )
		, m_pDeleteTextureUnit( nullptr )
		, m_pColourButtons{}
		, m_pDoubleFace( nullptr )
		, m_pShininess( nullptr )
		, m_pAlpha( nullptr )
		, m_pTexturePath( nullptr )
		, m_pManager( p_pManager )
		, m_pTextureUnits( nullptr )
		, m_pEnvironmentMode( nullptr )
		, m_pRgbCombinationLabel( nullptr )
		, m_pRgbCombination( nullptr )
		, m_pAlphaCombinationLabel( nullptr )
		, m_pAlphaCombination( nullptr )
		, m_pConfigureEnvironment( nullptr )
		, m_pMapMode( nullptr )
		, m_pEditShaders( nullptr )
	{
	}

	PassPanel::~PassPanel()
	{
	}

	// The old unit and index are dropped before the rebuild, because they belong to the previous
	// pass. A null pass is valid and leaves the panel without controls.
	void PassPanel::SetPass( Trivet3D::PassPtr const & p_pPass )
	{
		m_pPass = p_pPass;
		m_pTextureUnit.reset();
		m_iSelectedUnitIndex = -1;
		_createPassPanel();
	}

	// Reads the selector's text rather than its position. Before the selector is built the result
	// is -2, which _selectTextureUnit treats as no selection.
	int PassPanel::GetTextureUnitIndex()const
	{
		return m_pTextureUnits ? GetSelectorIndex( m_pTextureUnits->GetValue(), "PassPanel :: GetTextureUnitIndex - " ) : -2;
	}

	// Queues the pass's material, and does nothing while the pass, its parent or the manager is
	// missing. Callers leave the scope of their root lock before they call this.
	void PassPanel::_changed()
	{
		if ( m_pPass && m_pManager && m_pPass->GetParent() )
		{
			m_pManager->SetToInitialise( m_pPass->GetParent() );
		}
	}

	// Tears down and rebuilds the whole panel. The order of creation matters: the unit selector,
	// the delete button and the texture panel must exist before _selectTextureUnit runs, as it
	// uses the first two without a null test and returns at once without the third.
	void PassPanel::_createPassPanel()
	{
		m_pTextureUnit.reset();

		if ( m_pTexturePanel )
		{
			m_pTexturePanel->DestroyChildren();
		}

		// Destroys the child windows, so the members below would dangle if they weren't nulled
		// before anything tests them.
		DestroyChildren();
		m_pTexturePanel = nullptr;
		m_pTextureImageButton = nullptr;
		m_pDeleteTextureUnit = nullptr;
		m_pTexturePath = nullptr;
		m_pTextureUnits = nullptr;
		m_pEnvironmentMode = nullptr;
		m_pRgbCombinationLabel = nullptr;
		m_pRgbCombination = nullptr;
		m_pAlphaCombinationLabel = nullptr;
		m_pAlphaCombination = nullptr;
		m_pConfigureEnvironment = nullptr;
		m_pMapMode = nullptr;
		m_pEditShaders = nullptr;
		m_pShininess = nullptr;
		m_pDoubleFace = nullptr;
		m_pAlpha = nullptr;

		for ( wxButton *& l_pButton : m_pColourButtons )
		{
			l_pButton = nullptr;
		}

		// With no pass the panel stays empty and the control pointers stay null.
		if ( !m_pPass )
		{
			return;
		}

		int l_iWidth = GetClientSize().x;
		new wxStaticBox( this, wxID_ANY, ToWx( "Général" ), wxPoint( 5, 5 ), wxSize( l_iWidth - 10, 120 ) );
		wxColour l_colours[5];
		float l_fShininess;
		bool l_bDoubleFace;
		{
			// Copies the values under the lock and builds the widgets after it is released, so the
			// mutex isn't held during slow GUI work.
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			l_colours[0] = ToColour( m_pPass->GetAmbient() );
			l_colours[1] = ToColour( m_pPass->GetDiffuse() );
			l_colours[2] = ToColour( m_pPass->GetSpecular() );
			l_colours[3] = ToColour( m_pPass->GetEmissive() );
			l_colours[4] = ToColour( m_pPass->GetTexBaseColour() );
			l_fShininess = m_pPass->GetShininess();
			l_bDoubleFace = m_pPass->IsDoubleFace();
		}
		char const * const l_labels[5] = { "Ambiante", "Diffuse", "Speculaire", "Emissive", "Blend" };

		// The labels, ids, colours and buttons share one slot order. Buttons are 60 pixels apart:
		// slot 0 is at x = 15, and slot 4, Blend, at x = 255.
		for ( int i = 0; i < 5; ++i )
		{
			new wxStaticText( this, wxID_ANY, ToWx( l_labels[i] ), wxPoint( 15 + 60 * i, 25 ) );
			m_pColourButtons[i] = new wxButton( this, g_colourIds[i], wxEmptyString, wxPoint( 15 + 60 * i, 45 ), wxSize( 50, 50 ), wxBORDER_SIMPLE );
			m_pColourButtons[i]->SetBackgroundColour( l_colours[i] );
		}

		new wxStaticText( this, wxID_ANY, wxT( "Exposant" ), wxPoint( 20, 105 ) );
		// The fraction isn't shown: 12.7 appears as 12. wxTE_PROCESS_ENTER is required for the
		// EVT_TEXT_ENTER entry to fire.
		m_pShininess = new wxTextCtrl( this, eID_SHININESS, wxString::Format( wxT( "%d" ), int( l_fShininess ) ), wxPoint( 80, 100 ), wxSize( 40, 20 ), wxTE_PROCESS_ENTER | wxBORDER_SIMPLE );
		m_pDoubleFace = new wxCheckBox( this, eID_DOUBLE_FACE, wxT( "Double face" ), wxPoint( 130, 100 ), wxSize( 100, 20 ) );
		m_pDoubleFace->SetValue( l_bDoubleFace );
		// Takes the width left over on the right, but at least 20: a client width of 300 gives 60,
		// one of 200 gives 20.
		m_pAlpha = new wxSlider( this, eID_ALPHA, 255, 0, 255, wxPoint( 230, 100 ), wxSize( std::max( l_iWidth - 240, 20 ), 20 ), wxSL_HORIZONTAL );
		wxStaticBox * l_pUnitsBox = new wxStaticBox( this, wxID_ANY, wxT( "Texture Units" ), wxPoint( 5, 125 ), wxSize( l_iWidth - 10, 205 ) );
		m_pTextureUnits = new wxComboBox( this, eID_TEXTURE_UNITS, wxEmptyString, wxPoint( 20, 145 ), wxSize( 170, 20 ), 0, nullptr, wxCB_READONLY );
		m_pDeleteTextureUnit = new wxButton( this, eID_DELETE_TEXTURE_UNIT, wxT( "Supprimer" ), wxPoint( 200, 144 ), wxSize( 80, 23 ) );
		_fillUnitSelector();
		m_pDeleteTextureUnit->Enable( m_pPass->GetNbTexUnits() > 0 );
		wxSize l_boxSize = l_pUnitsBox->GetClientSize();
		// The minimum of 280 x 140 holds the fixed layout of _selectTextureUnit, whose combo boxes
		// end at x = 270 and whose radio box ends at y = 138.
		m_pTexturePanel = new wxPanel( this, wxID_ANY, wxPoint( 20, 175 ), wxSize( std::max( l_boxSize.x - 20, 280 ), std::max( l_boxSize.y - 40, 140 ) ), wxTAB_TRAVERSAL | wxBORDER_NONE );
		// With no units the index is -2 and not -1, since -1 would add a unit to the pass just by
		// showing it.
		_selectTextureUnit( m_pPass->GetNbTexUnits() > 0 ? 0 : -2 );
		m_pEditShaders = new wxButton( this, eID_EDIT_SHADERS, wxT( "Editer les shaders" ), wxPoint( 20, 345 ), wxSize( 150, 20 ), wxBORDER_NONE );
		// Steps of 10 pixels, 40 across and 38 down, give a scrolled area of 400 x 380; the shader
		// button ends at y = 365.
		SetScrollbars( 10, 10, 40, 38 );
	}

	// Two units give "0", "1" and "New...". The last place of "New..." is relied on when a new
	// unit's number is inserted before it. The caller must have a pass and a selector.
	void PassPanel::_fillUnitSelector()
	{
		m_pTextureUnits->Clear();

		for ( unsigned int i = 0; i < m_pPass->GetNbTexUnits(); ++i )
		{
			m_pTextureUnits->Append( wxString::Format( wxT( "%u" ), i ) );
		}

		m_pTextureUnits->Append( wxT( "New..." ) );
		m_pTextureUnits->SetValue( wxT( "New..." ) );
	}

	// These five controls matter only in Combine mode. They are null until a unit has been shown,
	// hence the test in the loop.
	void PassPanel::_showCombination( bool p_bShow )
	{
		// The element type is spelled out because the pointers have different types, which a plain
		// braced list can't deduce.
		for ( wxWindow * l_pWindow : std::initializer_list< wxWindow * >{ m_pRgbCombinationLabel, m_pRgbCombination, m_pAlphaCombinationLabel, m_pAlphaCombination, m_pConfigureEnvironment } )
		{
			if ( l_pWindow )
			{
				l_pWindow->Show( p_bShow );
			}
		}
	}

	// Shows the unit at that index; -1 adds a unit first, and an index out of range selects
	// nothing. With two units, 0 and 1 are shown, -1 creates unit 2, while 2 and -2 leave the
	// texture panel empty. Needs a pass, as m_pPass is used without a test.
	void PassPanel::_selectTextureUnit( int p_iIndex )
	{
		if ( !m_pTexturePanel )
		{
			return;
		}

		// Clears the previous unit's controls and pointers before the index is checked, so that a
		// refused index also leaves no stale control behind.
		m_pTexturePanel->DestroyChildren();
		m_pTextureImageButton = nullptr;
		m_pTexturePath = nullptr;
		m_pEnvironmentMode = nullptr;
		m_pRgbCombinationLabel = nullptr;
		m_pRgbCombination = nullptr;
		m_pAlphaCombinationLabel = nullptr;
		m_pAlphaCombination = nullptr;
		m_pConfigureEnvironment = nullptr;
		m_pMapMode = nullptr;
		m_pTextureUnit.reset();
		m_iSelectedUnitIndex = p_iIndex;
		// Read before a unit is added, so it is also the index that the added unit gets.
		unsigned int l_uiCount = m_pPass->GetNbTexUnits();

		if ( p_iIndex < -1 || p_iIndex >= int( l_uiCount ) )
		{
			// Nothing is selected: a deletion waits for a unit to be chosen.
			m_iSelectedUnitIndex = -2;
			m_pDeleteTextureUnit->Enable( false );
			return;
		}

		m_pDeleteTextureUnit->Enable( true );

		if ( p_iIndex == -1 )
		{
			{
				ScopedLock l_lock( Trivet3D::Root::sm_mutex );
				m_pTextureUnit = m_pPass->AddTextureUnit();
			}
			m_iSelectedUnitIndex = int( l_uiCount );
			wxString l_strNumber = wxString::Format( wxT( "%d" ), m_iSelectedUnitIndex );
			// Goes in just before "New...": with "0", "1" and "New..." the count is 3, so "2" is
			// inserted at position 2.
			m_pTextureUnits->Insert( l_strNumber, m_pTextureUnits->GetCount() - 1 );
			m_pTextureUnits->SetValue( l_strNumber );
			_changed();
		}
		else
		{
			m_pTextureUnit = m_pPass->GetTextureUnit( unsigned( p_iIndex ) );
			m_pTextureUnits->SetValue( wxString::Format( wxT( "%d" ), p_iIndex ) );
		}

		int l_iWidth = m_pTexturePanel->GetClientSize().x;
		Trivet3D::TextureEnvironmentPtr l_pEnvironment = m_pTextureUnit->GetEnvironment();
		new wxStaticText( m_pTexturePanel, wxID_ANY, wxT( "Chemin de l'image : " ), wxPoint( 0, -3 ) );
		m_pTexturePath = new wxStaticText( m_pTexturePanel, wxID_ANY, ToWx( m_pTextureUnit->GetTexturePath() ), wxPoint( 120, -3 ), wxSize( std::max( l_iWidth - 120, 10 ), 16 ) );
		// A placeholder, 2 pixels smaller than the button each way; _setTextureImage replaces it
		// when the unit has an image.
		wxBitmap l_empty( 78, 78, 24 );
		m_pTextureImageButton = new wxBitmapButton( m_pTexturePanel, eID_TEXTURE_PATH, l_empty, wxPoint( 0, 15 ), wxSize( 80, 80 ) );
		// Must follow the creation of the button, which receives the bitmap.
		_setTextureImage( 78, 78 );
		new wxStaticText( m_pTexturePanel, wxID_ANY, wxT( "Environment mode" ), wxPoint( 90, 16 ), wxSize( 90, 20 ) );
		m_pEnvironmentMode = new wxComboBox( m_pTexturePanel, eID_ENVIRONMENT_MODE, wxEmptyString, wxPoint( 190, 13 ), wxSize( 80, 20 ), Texts( EnvironmentModes() ), wxCB_READONLY );
		m_pEnvironmentMode->SetValue( TextOf( EnvironmentModes(), l_pEnvironment->GetMode(), wxT( "Modulate" ) ) );
		m_pRgbCombinationLabel = new wxStaticText( m_pTexturePanel, wxID_ANY, wxT( "RGB Combination" ), wxPoint( 90, 36 ), wxSize( 90, 20 ) );
		m_pRgbCombination = new wxComboBox( m_pTexturePanel, eID_RGB_COMBINATION, wxEmptyString, wxPoint( 190, 33 ), wxSize( 80, 20 ), Texts( RgbCombinations() ), wxCB_READONLY );
		m_pRgbCombination->SetValue( TextOf( RgbCombinations(), l_pEnvironment->GetRgbCombination(), wxT( "None" ) ) );
		m_pAlphaCombinationLabel = new wxStaticText( m_pTexturePanel, wxID_ANY, wxT( "Alpha Combination" ), wxPoint( 90, 56 ), wxSize( 90, 17 ) );
		m_pAlphaCombination = new wxComboBox( m_pTexturePanel, eID_ALPHA_COMBINATION, wxEmptyString, wxPoint( 190, 53 ), wxSize( 80, 20 ), Texts( AlphaCombinations() ), wxCB_READONLY );
		m_pAlphaCombination->SetValue( TextOf( AlphaCombinations(), l_pEnvironment->GetAlphaCombination(), wxT( "None" ) ) );
		m_pConfigureEnvironment = new wxButton( m_pTexturePanel, eID_CONFIGURE_ENVIRONMENT, wxT( "Configure Environment" ), wxPoint( 120, 73 ), wxSize( 140, 20 ) );
		// Sets the first visibility of the combination controls from the unit's mode;
		// OnEnvironmentMode keeps it up to date afterwards.
		_showCombination( l_pEnvironment->GetMode() == TextureEnvironment::eModeCombine );
		wxString const l_modes[3] = { wxT( "Normal" ), wxT( "Reflexion map" ), wxT( "Sphere map" ) };
		m_pMapMode = new wxRadioBox( m_pTexturePanel, eID_MAP_MODE, wxT( "Mode" ), wxPoint( 0, 93 ), wxSize( l_iWidth, 45 ), 3, l_modes, 3 );
		// The radio box has three entries, so the mode is held within 0 to 2 to be a valid
		// selection.
		m_pMapMode->SetSelection( std::clamp( int( m_pTextureUnit->GetTextureMapMode() ), 0, 2 ) );
	}

	// Rebuilds the thumbnail from the selected unit's pixels. With no unit, or pixels that give no
	// valid image, m_imgSelected becomes a cleared image of the asked size, so GetThumbnail has a
	// usable image either way.
	void PassPanel::_setTextureImage( int p_iWidth, int p_iHeight )
	{
		wxImage l_image;

		if ( m_pTextureUnit )
		{
			// The pixels and both dimensions are read under one lock, so they describe the same
			// texture.
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			l_image = CreateImageFromBuffer( m_pTextureUnit->GetImagePixels(), m_pTextureUnit->GetWidth(), m_pTextureUnit->GetHeight() );
		}

		if ( l_image.IsOk() )
		{
			// Stretches to the asked size without keeping the proportions: a 256 x 128 texture
			// becomes 78 x 78.
			m_imgSelected = l_image.Rescale( p_iWidth, p_iHeight, wxIMAGE_QUALITY_HIGH );

			if ( m_pTextureImageButton )
			{
				m_pTextureImageButton->SetBitmapLabel( wxBitmap( m_imgSelected ) );
			}
		}
		else
		{
			// No image, or one that did not load: a blank thumbnail.
			m_imgSelected = wxImage( p_iWidth, p_iHeight, true );
		}
	}

	void PassPanel::ApplyColour( int p_iButtonId, wxColour const & p_colour )
	{
		// An id that isn't in the table gives slot 5, the end of the array, which the test below
		// refuses. eID_BLEND gives 4, eID_SHININESS gives 5.
		int l_iSlot = int( std::find( std::begin( g_colourIds ), std::end( g_colourIds ), p_iButtonId ) - std::begin( g_colourIds ) );

		if ( !m_pPass || l_iSlot >= 5 )
		{
			return;
		}

		m_colours[l_iSlot] = p_colour;

		if ( m_pColourButtons[l_iSlot] )
		{
			m_pColourButtons[l_iSlot]->SetBackgroundColour( p_colour );
		}

		// Maps bytes to the engine's 0 to 1 range: 255 becomes 1.0 and 51 becomes 0.2.
		float l_r = p_colour.Red() / 255.0f, l_g = p_colour.Green() / 255.0f, l_b = p_colour.Blue() / 255.0f;
		{
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );

			switch ( p_iButtonId )
			{
			case eID_AMBIENT: m_pPass->SetAmbient( l_r, l_g, l_b, 1.0f ); break;
			case eID_DIFFUSE: m_pPass->SetDiffuse( l_r, l_g, l_b, 1.0f ); break;
			case eID_SPECULAR: m_pPass->SetSpecular( l_r, l_g, l_b, 1.0f ); break;
			case eID_EMISSIVE: m_pPass->SetEmissive( l_r, l_g, l_b, 1.0f ); break;
			// Only eID_BLEND gets here, since other ids outside the four cases were refused by the
			// slot test.
			default: m_pPass->SetTexBaseColour( l_r, l_g, l_b, 1.0f ); break;
			}
		}
		_changed();
	}

	// Cancelling the dialog leaves the pass and the button untouched.
	void PassPanel::_chooseColour( int p_iButtonId )
	{
		wxColourDialog l_dialog( this );

		if ( l_dialog.ShowModal() == wxID_OK )
		{
			ApplyColour( p_iButtonId, l_dialog.GetColourData().GetColour() );
		}
	}

	// Each colour handler only passes its own button id; the id picks the slot and the setter in
	// ApplyColour.
	void PassPanel::OnAmbientColour( wxCommandEvent & ) { _chooseColour( eID_AMBIENT ); }
	void PassPanel::OnDiffuseColour( wxCommandEvent & ) { _chooseColour( eID_DIFFUSE ); }
	void PassPanel::OnSpecularColour( wxCommandEvent & ) { _chooseColour( eID_SPECULAR ); }
	void PassPanel::OnEmissiveColour( wxCommandEvent & ) { _chooseColour( eID_EMISSIVE ); }
	void PassPanel::OnBlendColour( wxCommandEvent & ) { _chooseColour( eID_BLEND ); }

	// Runs when Enter is pressed in the field, so a half-typed number never reaches the pass.
	void PassPanel::OnShininess( wxCommandEvent & )
	{
		if ( m_pPass && m_pShininess )
		{
			float l_fValue = ParseShininess( m_pShininess->GetValue() );
			{
				// The inner scope ends the lock before _changed is called.
				ScopedLock l_lock( Trivet3D::Root::sm_mutex );
				m_pPass->SetShininess( l_fValue );
			}
			_changed();
		}
	}

	void PassPanel::OnDoubleFace( wxCommandEvent & p_event )
	{
		if ( m_pPass )
		{
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			m_pPass->SetDoubleFace( p_event.IsChecked() );
		}
	}

	// The slider's 0 to 255 becomes 0 to 1: position 51 gives an alpha of 0.2.
	void PassPanel::OnAlpha( wxCommandEvent & p_event )
	{
		if ( m_pPass )
		{
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			m_pPass->SetAlpha( float( p_event.GetInt() ) / 255.0f );
		}
	}

	void PassPanel::OnTextureMapMode( wxCommandEvent & p_event )
	{
		// The range is tested before the cast, so an event without a valid selection, such as -1,
		// can't become an enum value.
		if ( m_pTextureUnit && p_event.GetInt() >= 0 && p_event.GetInt() <= 2 )
		{
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			m_pTextureUnit->SetTextureMapMode( Trivet3D::TextureUnit::eMAP_MODE( p_event.GetInt() ) );
		}
	}

	void PassPanel::OnEnvironmentMode( wxCommandEvent & p_event )
	{
		if ( !m_pTextureUnit )
		{
			return;
		}

		int l_iMode = ValueOf( EnvironmentModes(), p_event.GetString() );
		// An unknown text gives -1, which isn't Combine, so the combination controls are hidden.
		_showCombination( l_iMode == TextureEnvironment::eModeCombine );

		if ( l_iMode > 0 )
		{
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			m_pTextureUnit->GetEnvironment()->SetMode( TextureEnvironment::eMODE( l_iMode ) );
		}

		_changed();
	}

	// The unit is tested because the event may come when none is selected; an unknown text gives
	// -1 and changes nothing.
	void PassPanel::OnRgbCombination( wxCommandEvent & p_event )
	{
		int l_iValue = ValueOf( RgbCombinations(), p_event.GetString() );

		if ( m_pTextureUnit && l_iValue >= 0 )
		{
			{
				ScopedLock l_lock( Trivet3D::Root::sm_mutex );
				m_pTextureUnit->GetEnvironment()->SetRgbCombination( TextureEnvironment::eRGB_COMBINATION( l_iValue ) );
			}
			_changed();
		}
	}

	// The same steps as OnRgbCombination, with the alpha table and the alpha enum.
	void PassPanel::OnAlphaCombination( wxCommandEvent & p_event )
	{
		int l_iValue = ValueOf( AlphaCombinations(), p_event.GetString() );

		if ( m_pTextureUnit && l_iValue >= 0 )
		{
			{
				ScopedLock l_lock( Trivet3D::Root::sm_mutex );
				m_pTextureUnit->GetEnvironment()->SetAlphaCombination( TextureEnvironment::eALPHA_COMBINATION( l_iValue ) );
			}
			_changed();
		}
	}

	// Loads first and assigns after, so a failed load leaves the unit's current texture in place.
	// The thumbnail is refreshed and the material queued only on success.
	bool PassPanel::ApplyTexturePath( wxString const & p_strPath )
	{
		if ( m_pTexturePath )
		{
			m_pTexturePath->SetLabel( p_strPath );
		}

		if ( !m_pTextureUnit || !m_pManager )
		{
			return false;
		}

		std::shared_ptr< Trivet::Resources::Image > l_pImage;

		// An exception is logged and leaves l_pImage null, so a throw and a null result both end
		// in the test below and return false.
		try
		{
			l_pImage = m_pManager->CreateImage( FromWx( p_strPath ) );
		}
		catch ( std::exception const & l_exc )
		{
			Trivet3D::Logger::LogError( "PassPanel :: OnTexturePath - %s", l_exc.what() );
		}

		if ( !l_pImage )
		{
			Trivet3D::Logger::LogError( "PassPanel :: OnTexturePath - Can't load the image %s", FromWx( p_strPath ).c_str() );
			return false;
		}

		{
			// Loading is done before the lock is taken; only the assignment needs it.
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			m_pTextureUnit->SetTexture2D( l_pImage );
		}
		// Takes the root lock itself, so it is called once the scope above has ended. It reads the
		// pixels back from the unit, so it must come after SetTexture2D.
		_setTextureImage( 78, 78 );
		_changed();
		return true;
	}

	void PassPanel::OnTexturePath( wxCommandEvent & )
	{
		wxFileDialog l_dialog( this, wxT( "Choose an image" ), wxEmptyString, wxEmptyString,
			wxT( "Fichiers BITMAP (*.bmp)|*.bmp|Fichiers GIF (*.gif)|*.gif|Fichiers JPEG (*.jpg)|*.jpg|Fichiers PNG (*.png)|*.png|Fichiers TARGA (*.tga)|*.tga|Toutes Images (*.bmp;*.gif;*.png;*.jpg;*.tga)|*.bmp;*.gif;*.png;*.jpg;*.tga" ),
			wxFD_OPEN, wxDefaultPosition, wxDefaultSize, wxT( "filedlg" ) );

		if ( l_dialog.ShowModal() == wxID_OK )
		{
			ApplyTexturePath( l_dialog.GetPath() );
		}
	}

	// Choosing "New..." yields -1 here, which makes _selectTextureUnit add a unit to the pass.
	void PassPanel::OnTextureUnitSelect( wxCommandEvent & )
	{
		if ( m_pPass )
		{
			_selectTextureUnit( GetTextureUnitIndex() );
		}
	}

	void PassPanel::OnDeleteTextureUnit( wxCommandEvent & )
	{
		// Only a selected unit that exists is deleted.
		if ( !m_pPass || m_iSelectedUnitIndex < 0 || unsigned( m_iSelectedUnitIndex ) >= m_pPass->GetNbTexUnits() )
		{
			return;
		}

		{
			// The index is checked before the lock, and the negative test comes first because -2
			// cast to unsigned would be a huge number.
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			m_pPass->DestroyTextureUnit( unsigned( m_iSelectedUnitIndex ) );
		}
		_changed();
		// Units are renumbered from the pass: deleting one of "0", "1", "2" leaves "0" and "1".
		// The old index would now name another unit or none.
		_fillUnitSelector();
		// Drops the pointer to the deleted unit, empties its controls and disables the delete
		// button until a unit is chosen, so a second click can't delete a neighbour.
		_selectTextureUnit( -2 );
	}

	void PassPanel::OnConfigureEnvironment( wxCommandEvent & )
	{
		if ( m_pTextureUnit )
		{
			// Show doesn't block, so the frame is created on the heap to outlive this handler. It
			// is handed the selected unit's environment, so a later selection in the panel doesn't
			// redirect it.
			EnvironmentFrame * l_pFrame = new EnvironmentFrame( this, wxT( "Environment mode" ), m_pPass, m_pTextureUnit->GetEnvironment(), wxDefaultPosition, wxSize( 200, 200 ) );
			l_pFrame->Show();
		}
	}

	void PassPanel::OnEditShaders( wxCommandEvent & )
	{
		if ( m_pPass && m_pManager )
		{
			// ShowModal returns only when the dialog is closed, so the dialog can live on the
			// stack.
			ShaderDialog l_dialog( this, m_pManager->GetShaderManager(), m_pPass, wxPoint( 0, 0 ), wxSize( 800, 600 ) );
			l_dialog.ShowModal();
		}
	}
}

/*
 * Shows a frame of drop-down selectors for the RGB and alpha arguments of a texture environment,
 * and writes each choice straight to it. The constructor saves the current sources, textures and
 * operands, then builds one source and one operand selector for each argument the combinations
 * use. A selection event goes to its handler, which turns the control id into an argument index
 * and calls the matching apply method; that method turns the displayed text back into a value. The
 * texts are therefore the link between display and data: building and reading must use the same
 * tables. Environment reads and writes hold Root::sm_mutex.
 */
#include "GuiCommon/EnvironmentFrame.h"

#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureEnvironment.h"

#include "trivetutils/ScopedLock.h"

#include <wx/stattext.h>

namespace GuiCommon
{
	using Trivet::MultiThreading::ScopedLock;
	using Trivet3D::TextureEnvironment;

	namespace
	{
		// The order is tied to the source values: entry i stands for source i + 1, both when a row
		// is built and when _readSource reads it back.
		wxString const g_namedSources[4] = { wxT( "Current Texture" ), wxT( "Constant" ), wxT( "Primary Colour" ), wxT( "Previous" ) };
		// In both operand tables the index is the operand value itself, so entries cannot be
		// reordered freely.
		wxString const g_rgbOperands[4] = { wxT( "Source Colour" ), wxT( "One Minus Source Colour" ), wxT( "Source Alpha" ), wxT( "One Minus Source Alpha" ) };
		wxString const g_alphaOperands[2] = { wxT( "Source Alpha" ), wxT( "One Minus Source Alpha" ) };

		// Gives the index of the exact text, or -1, which the callers treat as nothing to apply.
		int Find( wxString const * p_pTexts, int p_iCount, wxString const & p_strText )
		{
			for ( int i = 0; i < p_iCount; ++i )
			{
				if ( p_pTexts[i] == p_strText )
				{
					return i;
				}
			}

			return -1;
		}
	}

	// Each kind owns three consecutive ids, one per argument: RGB sources 2 to 4, RGB operands 5
	// to 7, alpha sources 8 to 10, alpha operands 11 to 13. A fourth argument would run into the
	// next kind's ids.
	wxBEGIN_EVENT_TABLE( EnvironmentFrame, wxFrame )
		EVT_BUTTON( EnvironmentFrame::eID_OK, EnvironmentFrame::OnOk )
		EVT_BUTTON( EnvironmentFrame::eID_CANCEL, EnvironmentFrame::OnCancel )
		EVT_COMMAND_RANGE( EnvironmentFrame::eID_RGB_SOURCE, EnvironmentFrame::eID_RGB_SOURCE + 2, wxEVT_COMBOBOX, EnvironmentFrame::OnRgbSource )
		EVT_COMMAND_RANGE( EnvironmentFrame::eID_RGB_OPERAND, EnvironmentFrame::eID_RGB_OPERAND + 2, wxEVT_COMBOBOX, EnvironmentFrame::OnRgbOperand )
		EVT_COMMAND_RANGE( EnvironmentFrame::eID_ALPHA_SOURCE, EnvironmentFrame::eID_ALPHA_SOURCE + 2, wxEVT_COMBOBOX, EnvironmentFrame::OnAlphaSource )
		EVT_COMMAND_RANGE( EnvironmentFrame::eID_ALPHA_OPERAND, EnvironmentFrame::eID_ALPHA_OPERAND + 2, wxEVT_COMBOBOX, EnvironmentFrame::OnAlphaOperand )
	wxEND_EVENT_TABLE()

	EnvironmentFrame::EnvironmentFrame( wxWindow * p_pParent, wxString const &, std::shared_ptr< Trivet3D::Pass > const & p_pPass, std::shared_ptr< TextureEnvironment > const & p_pEnvironment, wxPoint const & p_ptPos, wxSize const & p_size )
		: wxFrame( p_pParent, wxID_ANY, wxT( "Environment mode" ), p_ptPos, p_size, wxDEFAULT_FRAME_STYLE, wxT( "frame" ) )
		, m_pEnvironment( p_pEnvironment )
		, m_pPass( p_pPass )
		, m_pOk( nullptr )
		, m_pCancel( nullptr )
		, m_pRgbSources{}
		, m_pRgbOperands{}
		, m_pAlphaSources{}
		, m_pAlphaOperands{}
		, m_iRgbSources{}
		, m_iRgbTextures{}
		, m_iRgbOperands{}
		, m_iAlphaSources{}
		, m_iAlphaTextures{}
		, m_iAlphaOperands{}
	{
		int l_iY = 5;
		unsigned int l_uiRgbCount = 0;
		unsigned int l_uiAlphaCount = 0;

		// Without an environment both counts stay 0 and the frame holds just its two buttons.
		if ( m_pEnvironment )
		{
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );

			// Every slot is saved, so that Cancel never writes a value it did not read.
			for ( unsigned int i = 0; i < 3; ++i )
			{
				// The call returns the source and fills in the texture index through its second
				// argument.
				m_iRgbSources[i] = m_pEnvironment->GetRgbSource( i, m_iRgbTextures[i] );
				m_iRgbOperands[i] = m_pEnvironment->GetRgbOperand( i );
				m_iAlphaSources[i] = m_pEnvironment->GetAlphaSource( i, m_iAlphaTextures[i] );
				m_iAlphaOperands[i] = m_pEnvironment->GetAlphaOperand( i );
			}

			l_uiRgbCount = TextureEnvironment::GetRgbArgumentCount( m_pEnvironment->GetRgbCombination() );
			l_uiAlphaCount = TextureEnvironment::GetAlphaArgumentCount( m_pEnvironment->GetAlphaCombination() );
		}

		// An argument takes 45 pixels, with its operand 20 below its source. The limit of 3 is the
		// size of the selector arrays.
		for ( unsigned int i = 0; i < l_uiRgbCount && i < 3; ++i )
		{
			_addRgbSource( i, 5 + 45 * int( i ) );
			_addRgbOperand( i, 25 + 45 * int( i ) );
		}

		if ( l_uiRgbCount > 0 )
		{
			// Two RGB arguments give 10 + 90 = 100, below the last operand row, which starts at
			// 70.
			l_iY = 10 + 45 * int( std::min( l_uiRgbCount, 3u ) );
		}

		// The alpha rows start here: at 5 when there are no RGB arguments, since l_iY has not
		// moved.
		int const l_iFree = l_iY;

		for ( unsigned int i = 0; i < l_uiAlphaCount && i < 3; ++i )
		{
			_addAlphaSource( i, l_iFree + 45 * int( i ) );
			_addAlphaOperand( i, l_iFree + 20 + 45 * int( i ) );
		}

		if ( l_uiAlphaCount > 0 )
		{
			// Continuing from 100 with one alpha argument, its rows are at 100 and 120 and the
			// buttons at 150.
			l_iY = l_iFree + 5 + 45 * int( std::min( l_uiAlphaCount, 3u ) );
		}

		m_pOk = new wxButton( this, eID_OK, wxT( "OK" ), wxPoint( 30, l_iY ), wxSize( 60, 20 ), wxBORDER_SIMPLE );
		m_pCancel = new wxButton( this, eID_CANCEL, wxT( "Cancel" ), wxPoint( 130, l_iY ), wxSize( 60, 20 ), wxBORDER_SIMPLE );
		// The height follows the rows that were built, so this replaces the size given to the
		// constructor.
		SetSize( wxSize( 220, l_iY + 50 ) );
	}

	EnvironmentFrame::~EnvironmentFrame()
	{
	}

	wxComboBox * EnvironmentFrame::GetSelector( int p_iKind, unsigned int p_uiArgument )const
	{
		// Checked before the arrays are indexed; an argument in range but without a selector gives
		// the null its entry was initialised with.
		if ( p_uiArgument >= 3 )
		{
			return nullptr;
		}

		switch ( p_iKind )
		{
		case eID_RGB_SOURCE: return m_pRgbSources[p_uiArgument];
		case eID_RGB_OPERAND: return m_pRgbOperands[p_uiArgument];
		case eID_ALPHA_SOURCE: return m_pAlphaSources[p_uiArgument];
		case eID_ALPHA_OPERAND: return m_pAlphaOperands[p_uiArgument];
		default: return nullptr;
		}
	}

	// Builds a label and its source selector, offering the four named sources and then one entry
	// per texture unit of the pass. The RGB and alpha rows share it and differ in id, label width
	// and position.
	wxComboBox * EnvironmentFrame::_addSourceRow( wxString const & p_strLabel, int p_iId, int p_iLabelWidth, int p_iX, int p_iY, int p_iSource, int p_iTexture )
	{
		new wxStaticText( this, wxID_ANY, p_strLabel, wxPoint( 5, p_iY ), wxSize( p_iLabelWidth, 20 ) );
		wxArrayString l_choices;

		for ( wxString const & l_strName : g_namedSources )
		{
			l_choices.Add( l_strName );
		}

		unsigned int l_uiUnits = m_pPass ? m_pPass->GetNbTexUnits() : 0;

		for ( unsigned int i = 0; i < l_uiUnits; ++i )
		{
			l_choices.Add( wxString::Format( wxT( "Texture %u" ), i ) );
		}

		// Turns the stored value into its text: source 2 shows "Constant", and a texture source
		// with index 3 shows "Texture 3". A value that is neither gives an empty text.
		wxString l_strValue = p_iSource == TextureEnvironment::eCombiSrcTexture ? wxString::Format( wxT( "Texture %d" ), p_iTexture ) : ( p_iSource >= 1 && p_iSource <= 4 ? g_namedSources[p_iSource - 1] : wxString() );

		// A texture the pass no longer has is still shown as the stored value.
		if ( !l_strValue.empty() && l_choices.Index( l_strValue ) == wxNOT_FOUND )
		{
			l_choices.Add( l_strValue );
		}

		// Read-only, so the user can pick only listed texts, which are the ones _readSource
		// understands.
		wxComboBox * l_pReturn = new wxComboBox( this, p_iId, l_strValue, wxPoint( p_iX, p_iY - 3 ), wxSize( 105, 20 ), l_choices, wxCB_READONLY | wxBORDER_SIMPLE );
		l_pReturn->SetValue( l_strValue );
		return l_pReturn;
	}

	void EnvironmentFrame::_addRgbSource( unsigned int p_uiIndex, int p_iY )
	{
		// Without a pass no source selector is made; its pointer stays null, which _applyRgbSource
		// checks.
		if ( p_uiIndex < 3 && m_pPass )
		{
			m_pRgbSources[p_uiIndex] = _addSourceRow( wxString::Format( wxT( "RGB Source %u" ), p_uiIndex ), eID_RGB_SOURCE + int( p_uiIndex ), 80, 90, p_iY, m_iRgbSources[p_uiIndex], m_iRgbTextures[p_uiIndex] );
		}
	}

	void EnvironmentFrame::_addAlphaSource( unsigned int p_uiIndex, int p_iY )
	{
		if ( p_uiIndex < 3 && m_pPass )
		{
			m_pAlphaSources[p_uiIndex] = _addSourceRow( wxString::Format( wxT( "Alpha Source %u" ), p_uiIndex ), eID_ALPHA_SOURCE + int( p_uiIndex ), 90, 100, p_iY, m_iAlphaSources[p_uiIndex], m_iAlphaTextures[p_uiIndex] );
		}
	}

	void EnvironmentFrame::_addRgbOperand( unsigned int p_uiIndex, int p_iY )
	{
		new wxStaticText( this, wxID_ANY, wxString::Format( wxT( "RGB Operand %u" ), p_uiIndex ), wxPoint( 5, p_iY ), wxSize( 80, 20 ) );
		int l_iOperand = m_iRgbOperands[p_uiIndex];
		// A stored operand outside the table shows as empty instead of indexing past its end.
		wxString l_strValue = l_iOperand >= 0 && l_iOperand < 4 ? g_rgbOperands[l_iOperand] : wxString();
		m_pRgbOperands[p_uiIndex] = new wxComboBox( this, eID_RGB_OPERAND + int( p_uiIndex ), l_strValue, wxPoint( 90, p_iY - 3 ), wxSize( 105, 20 ), 4, g_rgbOperands, wxCB_READONLY | wxBORDER_SIMPLE );
		m_pRgbOperands[p_uiIndex]->SetValue( l_strValue );
	}

	void EnvironmentFrame::_addAlphaOperand( unsigned int p_uiIndex, int p_iY )
	{
		new wxStaticText( this, wxID_ANY, wxString::Format( wxT( "Alpha Operand %u" ), p_uiIndex ), wxPoint( 5, p_iY ), wxSize( 90, 20 ) );
		int l_iOperand = m_iAlphaOperands[p_uiIndex];
		wxString l_strValue = l_iOperand >= 0 && l_iOperand < 2 ? g_alphaOperands[l_iOperand] : wxString();
		m_pAlphaOperands[p_uiIndex] = new wxComboBox( this, eID_ALPHA_OPERAND + int( p_uiIndex ), l_strValue, wxPoint( 100, p_iY - 3 ), wxSize( 105, 20 ), 2, g_alphaOperands, wxCB_READONLY | wxBORDER_SIMPLE );
		m_pAlphaOperands[p_uiIndex]->SetValue( l_strValue );
	}

	// The inverse of the text built in _addSourceRow. On false p_iSource is left unset, so callers
	// must not use it.
	bool EnvironmentFrame::_readSource( wxString const & p_strText, int & p_iSource, int & p_iTexture )
	{
		int l_iNamed = Find( g_namedSources, 4, p_strText );
		// Named sources have no texture of their own, so they are written with index 0.
		p_iTexture = 0;
		long l_lTexture = 0;

		if ( l_iNamed >= 0 )
		{
			// "Primary Colour" is at index 2, so it gives source 3.
			p_iSource = l_iNamed + 1;
		}
		else if ( p_strText.AfterLast( ' ' ).ToLong( &l_lTexture ) && l_lTexture >= 0 && l_lTexture < 4096 )
		{
			// "Texture 12" gives index 12, from the text after the last space.
			p_iSource = TextureEnvironment::eCombiSrcTexture;
			p_iTexture = int( l_lTexture );
		}
		else
		{
			return false;
		}

		return true;
	}

	void EnvironmentFrame::_applyRgbSource( unsigned int p_uiIndex )
	{
		int l_iSource, l_iTexture;

		// The order of the tests matters: the selector is checked before it is read, and l_iSource
		// is used only once _readSource has set it.
		if ( m_pEnvironment && m_pRgbSources[p_uiIndex] && _readSource( m_pRgbSources[p_uiIndex]->GetValue(), l_iSource, l_iTexture ) )
		{
			// The lock is taken after the selector is read, so it covers only the write to the
			// environment.
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			m_pEnvironment->SetRgbSource( p_uiIndex, TextureEnvironment::eCOMBINATION_SOURCE( l_iSource ), l_iTexture );
		}
	}

	void EnvironmentFrame::_applyAlphaSource( unsigned int p_uiIndex )
	{
		int l_iSource, l_iTexture;

		if ( m_pEnvironment && m_pAlphaSources[p_uiIndex] && _readSource( m_pAlphaSources[p_uiIndex]->GetValue(), l_iSource, l_iTexture ) )
		{
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			m_pEnvironment->SetAlphaSource( p_uiIndex, TextureEnvironment::eCOMBINATION_SOURCE( l_iSource ), l_iTexture );
		}
	}

	void EnvironmentFrame::_applyRgbOperand( unsigned int p_uiIndex )
	{
		// A missing selector and an empty text both give -1, so neither writes to the environment.
		int l_iOperand = m_pRgbOperands[p_uiIndex] ? Find( g_rgbOperands, 4, m_pRgbOperands[p_uiIndex]->GetValue() ) : -1;

		if ( m_pEnvironment && l_iOperand >= 0 )
		{
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			m_pEnvironment->SetRgbOperand( p_uiIndex, TextureEnvironment::eRGB_OPERAND( l_iOperand ) );
		}
	}

	void EnvironmentFrame::_applyAlphaOperand( unsigned int p_uiIndex )
	{
		int l_iOperand = m_pAlphaOperands[p_uiIndex] ? Find( g_alphaOperands, 2, m_pAlphaOperands[p_uiIndex]->GetValue() ) : -1;

		if ( m_pEnvironment && l_iOperand >= 0 )
		{
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			m_pEnvironment->SetAlphaOperand( p_uiIndex, TextureEnvironment::eALPHA_OPERAND( l_iOperand ) );
		}
	}

	// The id's offset from its kind's first id is the argument: for RGB operands, id 6 gives 6 - 5
	// = 1.
	void EnvironmentFrame::OnRgbSource( wxCommandEvent & p_event ) { _applyRgbSource( unsigned( p_event.GetId() - eID_RGB_SOURCE ) ); }
	void EnvironmentFrame::OnRgbOperand( wxCommandEvent & p_event ) { _applyRgbOperand( unsigned( p_event.GetId() - eID_RGB_OPERAND ) ); }
	void EnvironmentFrame::OnAlphaSource( wxCommandEvent & p_event ) { _applyAlphaSource( unsigned( p_event.GetId() - eID_ALPHA_SOURCE ) ); }
	void EnvironmentFrame::OnAlphaOperand( wxCommandEvent & p_event ) { _applyAlphaOperand( unsigned( p_event.GetId() - eID_ALPHA_OPERAND ) ); }

	void EnvironmentFrame::OnOk( wxCommandEvent & )
	{
		// Nothing is left to write, since each choice was stored when it was made.
		Close( false );
	}

	void EnvironmentFrame::OnCancel( wxCommandEvent & )
	{
		if ( m_pEnvironment )
		{
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );

			// Restores all three slots, including those without a selector. One lock spans the
			// loop, so a thread taking the same lock never sees a half-restored environment.
			for ( unsigned int i = 0; i < 3; ++i )
			{
				m_pEnvironment->SetRgbSource( i, TextureEnvironment::eCOMBINATION_SOURCE( m_iRgbSources[i] ), m_iRgbTextures[i] );
				m_pEnvironment->SetRgbOperand( i, TextureEnvironment::eRGB_OPERAND( m_iRgbOperands[i] ) );
				m_pEnvironment->SetAlphaSource( i, TextureEnvironment::eCOMBINATION_SOURCE( m_iAlphaSources[i] ), m_iAlphaTextures[i] );
				m_pEnvironment->SetAlphaOperand( i, TextureEnvironment::eALPHA_OPERAND( m_iAlphaOperands[i] ) );
			}
		}

		// The lock's scope has ended, so the root mutex is not held by this method while the frame
		// closes.
		Close( false );
	}
}

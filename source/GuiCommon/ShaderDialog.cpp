/*
 * Lets the user edit, save and rebuild the shader program of one pass, with one page per stage.
 * The constructor settles on one of three modes: a GLSL program is adopted, a program in another
 * language is only displayed, or a fresh GLSL program is made and marked as owned. Texts and added
 * variables wait in the editors and maps until ApplyShader writes the files and hands everything
 * to the program under the root lock; a timer then polls the outcome. Cancelling or closing
 * removes an owned program. The stage index 0, 1 or 2 ties together pages, paths, maps and lists.
 */
#include "GuiCommon/ShaderDialog.h"

#include "GuiCommon/FrameVariableDialog.h"
#include "GuiCommon/StringConversion.h"
#include "GuiCommon/TextCtrl.h"
#include "GuiCommon/TextPanel.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/FrameVariable.h"
#include "Trivet3D/material/GlslShaderObject.h"
#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/ShaderManager.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "trivetutils/ScopedLock.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

namespace GuiCommon
{
	using Trivet::MultiThreading::ScopedLock;

	namespace
	{
		// The order matters: the index of a name is also cast to eSHADER_PROGRAM_TYPE and added to
		// the first button and list ids.
		wxString const g_pageNames[3] = { wxT( "Vertex" ), wxT( "Pixel" ), wxT( "Geometry" ) };

		// The cast is unchecked, so T has to match the program's GetType(). A stage without an
		// object gives an empty text.
		template< class T >
		Trivet::String SourceOf( Trivet3D::ShaderProgramBase const & p_program, int p_iStage )
		{
			auto l_pObject = static_cast< T const & >( p_program ).GetProgram( Trivet3D::eSHADER_PROGRAM_TYPE( p_iStage ) );
			return l_pObject ? l_pObject->GetSource() : Trivet::String();
		}

		//! The source of a stage of a program of any language.
		Trivet::String StageSource( Trivet3D::ShaderProgramBase const & p_program, int p_iStage )
		{
			switch ( p_program.GetType() )
			{
			case Trivet3D::ShaderProgramBase::eHlslShader: return SourceOf< Trivet3D::HlslShaderProgram >( p_program, p_iStage );
			case Trivet3D::ShaderProgramBase::eCgShader: return SourceOf< Trivet3D::CgShaderProgram >( p_program, p_iStage );
			// Every type without a case of its own is cast to the GLSL class, so a new language
			// needs its own case here.
			default: return SourceOf< Trivet3D::GlslShaderProgram >( p_program, p_iStage );
			}
		}

		// Builds the "name=value" row of a variable from its value at index 0.
		wxString EntryText( Trivet3D::FrameVariable const & p_variable )
		{
			return ToWx( p_variable.GetName() ) + wxT( "=" ) + ToWx( p_variable.GetStrValue( 0 ) );
		}
	}

	// The ids tie the widgets to their handlers; the timer's events arrive here because
	// m_buildTimer is constructed with this dialog and eID_BUILD_TIMER.
	wxBEGIN_EVENT_TABLE( ShaderDialog, wxDialog )
		EVT_BUTTON( ShaderDialog::eID_VERTEX_FILE, ShaderDialog::OnOpenVertexFile )
		EVT_BUTTON( ShaderDialog::eID_FRAGMENT_FILE, ShaderDialog::OnOpenFragmentFile )
		EVT_BUTTON( ShaderDialog::eID_GEOMETRY_FILE, ShaderDialog::OnOpenGeometryFile )
		EVT_BUTTON( ShaderDialog::eID_APPLY, ShaderDialog::OnApply )
		EVT_BUTTON( ShaderDialog::eID_OK, ShaderDialog::OnOk )
		EVT_BUTTON( ShaderDialog::eID_CANCEL, ShaderDialog::OnCancel )
		EVT_LISTBOX_DCLICK( ShaderDialog::eID_VERTEX_VARIABLES, ShaderDialog::OnVertexVariable )
		EVT_LISTBOX_DCLICK( ShaderDialog::eID_FRAGMENT_VARIABLES, ShaderDialog::OnFragmentVariable )
		EVT_LISTBOX_DCLICK( ShaderDialog::eID_GEOMETRY_VARIABLES, ShaderDialog::OnGeometryVariable )
		EVT_CLOSE( ShaderDialog::OnClose )
		EVT_TIMER( ShaderDialog::eID_BUILD_TIMER, ShaderDialog::OnBuildTimer )
	wxEND_EVENT_TABLE()

	ShaderDialog::MessageHook & ShaderDialog::GetMessageHook()
	{
		// The hook is made at the first call and returned by reference, so assigning to the result
		// replaces it for every later message in the process.
		static MessageHook s_hook = []( wxString const & p_strText, wxString const & p_strCaption )
		{
			wxMessageBox( p_strText, p_strCaption, wxOK | wxCENTRE, nullptr );
		};
		return s_hook;
	}

	ShaderDialog::QuestionHook & ShaderDialog::GetQuestionHook()
	{
		// Replaceable in the same way as the message hook; any answer other than Yes counts as no.
		static QuestionHook s_hook = []( wxString const & p_strText, wxString const & p_strCaption )
		{
			return wxMessageBox( p_strText, p_strCaption, wxYES_NO, nullptr ) == wxYES;
		};
		return s_hook;
	}

	ShaderDialog::ShaderDialog( wxWindow * p_pParent, Trivet3D::ShaderManager * p_pManager, std::shared_ptr< Trivet3D::Pass > const & p_pPass, wxPoint const & p_ptPos, wxSize const & p_size )
		: wxDialog( p_pParent, wxID_ANY, wxT( "Shaders" ), p_ptPos, p_size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT( "dialog" ) )
		, m_pTextPanels{}
		, m_pPass( p_pPass )
		, m_bOwnProgram( true )
		, m_bReadOnly( false )
		, m_pManager( p_pManager )
		, m_pFileButtons{}
		, m_pVariableLists{}
		, m_pNotebook( nullptr )
		, m_buildTimer( this, eID_BUILD_TIMER )
		, m_iBuildTicks( 0 )
	{
		wxSize l_size = GetClientSize();
		// Asking for the base class finds a program of any language; the downcast below is made
		// only after its type has been checked.
		std::shared_ptr< Trivet3D::ShaderProgramBase > l_pAny = m_pPass ? m_pPass->GetShader< Trivet3D::ShaderProgramBase >() : nullptr;

		if ( l_pAny && l_pAny->GetType() == Trivet3D::ShaderProgramBase::eGlslShader )
		{
			m_pProgram = std::static_pointer_cast< Trivet3D::GlslShaderProgram >( l_pAny );
			m_bOwnProgram = false;
		}
		else if ( l_pAny )
		{
			// Only GLSL programs are edited here: another language is left as it is.
			m_bReadOnly = true;
			m_bOwnProgram = false;
			Trivet3D::Logger::LogWarning( "ShaderDialog - The pass's program is not a GLSL program: it is shown read-only" );
		}

		// The strip of 85 pixels on the left is kept for the buttons.
		m_pNotebook = new wxNotebook( this, eID_NOTEBOOK, wxPoint( 85, 0 ), wxSize( l_size.x - 95, l_size.y ), 0, wxT( "notebook" ) );

		for ( int i = 0; i < 3; ++i )
		{
			// Adding i to the first id gives the ids of the other stages, so the three file ids,
			// and likewise the three variable list ids, must stay consecutive in eIDs.
			m_pFileButtons[i] = new wxButton( this, eID_VERTEX_FILE + i, g_pageNames[i], wxPoint( 10, 10 + 20 * i ), wxSize( 65, 20 ), wxBORDER_SIMPLE );
			m_pFileButtons[i]->Enable( !m_bReadOnly );
			wxPanel * l_pPage = new wxPanel( m_pNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE );
			// Each page is selected as it is added, so the geometry page is the one in front after
			// the loop.
			m_pNotebook->AddPage( l_pPage, g_pageNames[i], true );
			l_pPage->SetBackgroundColour( *wxWHITE );
			wxSize l_bookSize = m_pNotebook->GetClientSize();
			l_pPage->SetSize( 0, 22, l_bookSize.x, l_bookSize.y - 22 );
			wxSize l_pageSize = l_pPage->GetClientSize();
			// The editor leaves the bottom 60 pixels to the variable list but keeps a height of at
			// least 40; the list starts at that same height. A page 500 high gives an editor of
			// 440 with the list at 440.
			m_pTextPanels[i] = new TextPanel( l_pPage, wxID_ANY, wxPoint( 0, 0 ), wxSize( l_pageSize.x, std::max( l_pageSize.y - 60, 40 ) ), wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_RICH, true );
			wxArrayString l_entries;

			if ( m_pProgram )
			{
				if ( std::shared_ptr< Trivet3D::GlslShaderObject > l_pObject = m_pProgram->GetProgram( Trivet3D::eSHADER_PROGRAM_TYPE( i ) ) )
				{
					for ( auto const & l_entry : l_pObject->GetFrameVariables() )
					{
						// The key is the row the name is about to take, as size() is read before
						// Add. _editFrameVariable depends on keys and rows being equal.
						m_mapVariables[i][int( l_entries.size() )] = l_entry.second;
						l_entries.Add( ToWx( l_entry.first ) );
					}
				}
			}

			// This row is last and has no key in the map, which is how a double click on it is
			// recognised.
			l_entries.Add( wxT( "New..." ) );
			m_pVariableLists[i] = new wxListBox( l_pPage, eID_VERTEX_VARIABLES + i, wxPoint( 0, std::max( l_pageSize.y - 60, 40 ) ), wxSize( l_pageSize.x, 60 ), l_entries, wxBORDER_SIMPLE | wxWANTS_CHARS, wxDefaultValidator, wxT( "listBox" ) );
			m_pVariableLists[i]->Enable( !m_bReadOnly );
		}

		if ( m_pProgram )
		{
			for ( int i = 0; i < 3; ++i )
			{
				std::shared_ptr< Trivet3D::GlslShaderObject > l_pObject = m_pProgram->GetProgram( Trivet3D::eSHADER_PROGRAM_TYPE( i ) );

				// A geometry object may exist while the program does not use it; its file is then
				// not shown and its path stays empty, which ApplyShader takes as no geometry
				// stage.
				if ( l_pObject && ( i < 2 || m_pProgram->UsesGeometryShader() ) )
				{
					m_strFilePaths[i] = ToWx( l_pObject->GetFile() );

					if ( !m_strFilePaths[i].empty() )
					{
						m_pTextPanels[i]->LoadFile( m_strFilePaths[i] );
					}
				}
			}
		}
		else if ( m_bReadOnly )
		{
			new wxStaticText( this, wxID_ANY, ToWx( "Programme non GLSL :\nlecture seule" ), wxPoint( 5, 80 ), wxSize( 80, 60 ) );

			for ( int i = 0; i < 3; ++i )
			{
				// l_pAny can be dereferenced here because m_bReadOnly is set only when the pass
				// has a program.
				Trivet::String l_strSource = StageSource( *l_pAny, i );
				// ChangeValue, unlike SetValue, sends no text event.
				m_pTextPanels[i]->GetTextCtrl()->ChangeValue( ToWx( l_strSource ) );
				m_pTextPanels[i]->GetTextCtrl()->SetEditable( false );
			}
		}
		else
		{
			// The program starts with empty sources and m_bOwnProgram still true from the
			// initialiser list, so CancelShader will remove it. When none can be made, ApplyShader
			// tries again with the file paths.
			m_pProgram = Trivet3D::RenderSystem::CreateGlslShaderProgram( Trivet::String(), Trivet::String(), Trivet::String() );

			if ( !m_pProgram )
			{
				Trivet3D::Logger::LogError( "ShaderDialog - No GLSL program can be made: the render system has no GLSL support" );
			}
		}

		m_pApply = new wxButton( this, eID_APPLY, wxT( "Appliquer" ), wxPoint( 10, l_size.y - 75 ), wxSize( 65, 20 ), wxBORDER_SIMPLE );
		m_pOk = new wxButton( this, eID_OK, wxT( "OK" ), wxPoint( 10, l_size.y - 50 ), wxSize( 65, 20 ), wxBORDER_SIMPLE );
		m_pCancel = new wxButton( this, eID_CANCEL, wxT( "Annuler" ), wxPoint( 10, l_size.y - 25 ), wxSize( 65, 20 ), wxBORDER_SIMPLE );
		m_pApply->Enable( !m_bReadOnly );

		if ( m_bReadOnly )
		{
			// The notice comes after all widgets are made because the default hook blocks until
			// the user dismisses it.
			GetMessageHook()( ToWx( "Le programme de cette passe n'est pas un programme GLSL : il ne peut pas être modifié ici." ), wxT( "Shaders" ) );
		}
	}

	ShaderDialog::~ShaderDialog()
	{
		// The timer sends its events to this window, so it is stopped before the members go.
		m_buildTimer.Stop();
		m_pProgram.reset();
		m_pPass.reset();
	}

	void ShaderDialog::LoadShaderFile( int p_iStage, wxString const & p_strPath )
	{
		if ( p_iStage >= 0 && p_iStage < 3 && !m_bReadOnly )
		{
			// The path is kept whatever comes of the load, so a later Apply writes the page's text
			// to it. A stage out of range is ignored.
			m_strFilePaths[p_iStage] = p_strPath;
			m_pTextPanels[p_iStage]->LoadFile( p_strPath );
		}
	}

	void ShaderDialog::_loadShaderFile( int p_iStage )
	{
		wxFileDialog l_dialog( this, wxT( "Select a glsl program shader file" ), wxEmptyString, wxEmptyString, wxT( "*" ), wxFD_OPEN, wxDefaultPosition, wxDefaultSize, wxT( "filedlg" ) );

		if ( l_dialog.ShowModal() == wxID_OK )
		{
			LoadShaderFile( p_iStage, l_dialog.GetPath() );
		}
	}

	// Writes the editors to disk, then gives the program the paths, the variables and its place in
	// the pass. True means that the program was handed over, not that it was built: the build
	// result comes later through OnBuildTimer.
	bool ShaderDialog::ApplyShader()
	{
		if ( m_bReadOnly )
		{
			return false;
		}

		if ( m_strFilePaths[0].empty() )
		{
			GetMessageHook()( wxT( "Remplissez le nom du vertex shader" ), wxT( "ERROR" ) );
			return false;
		}

		// The program receives paths and not texts, so the editors are written first, and outside
		// the lock. The vertex file is saved even when the missing fragment name ends the call
		// just below.
		m_pTextPanels[0]->SaveFile( m_strFilePaths[0] );

		if ( m_strFilePaths[1].empty() )
		{
			GetMessageHook()( wxT( "Remplissez le nom du fragment shader" ), wxT( "ERROR" ) );
			return false;
		}

		m_pTextPanels[1]->SaveFile( m_strFilePaths[1] );

		if ( !m_strFilePaths[2].empty() )
		{
			m_pTextPanels[2]->SaveFile( m_strFilePaths[2] );
		}

		// Held until the function returns, so the render thread can't take the program under this
		// lock with only some of its files, variables or stages set.
		ScopedLock l_lock( Trivet3D::Root::sm_mutex );

		if ( m_pProgram )
		{
			m_pProgram->SetVertexFile( FromWx( m_strFilePaths[0] ) );
			m_pProgram->SetFragmentFile( FromWx( m_strFilePaths[1] ) );

			if ( !m_strFilePaths[2].empty() )
			{
				// Without geometry shader support in the render system the file is still recorded,
				// but the stage stays off.
				m_pProgram->UsesGeometryShader( Trivet3D::RenderSystem::HasGeometryShader() );
				m_pProgram->SetGeometryFile( FromWx( m_strFilePaths[2] ) );
			}
			else
			{
				// A program that used a geometry stage before has to be told that it no longer
				// does.
				m_pProgram->UsesGeometryShader( false );
			}
		}
		else
		{
			m_pProgram = Trivet3D::RenderSystem::CreateGlslShaderProgram( FromWx( m_strFilePaths[0] ), FromWx( m_strFilePaths[1] ), FromWx( m_strFilePaths[2] ) );
			m_bOwnProgram = true;
		}

		if ( !m_pProgram )
		{
			return false;
		}

		// The maps hold the variables found by the constructor as well as those added since; all
		// of them are passed on with their stage.
		for ( int i = 0; i < 3; ++i )
		{
			for ( auto const & l_entry : m_mapVariables[i] )
			{
				m_pProgram->AddFrameVariable( l_entry.second, Trivet3D::eSHADER_PROGRAM_TYPE( i ) );
			}
		}

		if ( m_pPass )
		{
			m_pPass->SetShader( m_pProgram );
		}

		// A new Apply gets a full waiting time, even when the watch of the previous one has not
		// ended.
		m_iBuildTicks = 0;
		m_buildTimer.Start( 100 );
		return true;
	}

	void ShaderDialog::OnBuildTimer( wxTimerEvent & )
	{
		bool l_bError = false;
		bool l_bLinked = false;

		if ( m_pProgram )
		{
			// The lock covers just the two reads. It is released before the message below, so an
			// open message box does not hold up the render thread.
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			l_bError = m_pProgram->HasError();
			l_bLinked = m_pProgram->IsLinked();
		}

		// The render thread builds the program at its next frame; a program no frame draws is not waited for.
		if ( !m_pProgram || l_bLinked || l_bError || ++m_iBuildTicks > 50 )
		{
			m_buildTimer.Stop();
		}

		// The timer has been stopped by now. The default message box runs its own event loop, in
		// which further ticks would open more boxes.
		if ( l_bError )
		{
			GetMessageHook()( ToWx( "La construction du programme a échoué : le message du pilote est dans le journal (Planwright.log)." ), wxT( "Shaders" ) );
		}
	}

	void ShaderDialog::CancelShader()
	{
		// An adopted program is left in its pass, with whatever was applied to it. A second call
		// does nothing, since the pointer is reset below.
		if ( m_bOwnProgram && m_pProgram )
		{
			ScopedLock l_lock( Trivet3D::Root::sm_mutex );

			if ( m_pPass )
			{
				// The pass lets go of the program before the manager removes it, and both happen
				// under one lock, so no frame taking that lock falls between the two steps.
				m_pPass->SetShader( Trivet3D::ShaderProgramPtr() );
			}

			if ( m_pManager )
			{
				m_pManager->RemoveGLSLProgram( m_pProgram );
			}

			m_pProgram.reset();
		}
	}

	// The program itself is not touched until the next ApplyShader. A null variable or a stage out
	// of range is ignored.
	void ShaderDialog::AddFrameVariable( int p_iStage, std::shared_ptr< Trivet3D::FrameVariable > const & p_pVariable )
	{
		if ( p_iStage < 0 || p_iStage >= 3 || !p_pVariable )
		{
			return;
		}

		// The new variable takes the row of "New...", which moves down by one. With two variables
		// and "New..." the count is 3, so the variable gets row and key 2 and the existing keys
		// stay right.
		int l_iPosition = int( m_pVariableLists[p_iStage]->GetCount() ) - 1;
		m_mapVariables[p_iStage][l_iPosition] = p_pVariable;
		m_pVariableLists[p_iStage]->Insert( EntryText( *p_pVariable ), unsigned( l_iPosition ) );
	}

	void ShaderDialog::_editFrameVariable( int p_iStage, int p_iPosition )
	{
		auto l_it = m_mapVariables[p_iStage].find( p_iPosition );

		// A row without a key is "New...": a variable is added only if the dialog ends with OK and
		// really holds one.
		if ( l_it == m_mapVariables[p_iStage].end() )
		{
			FrameVariableDialog l_dialog( this, std::shared_ptr< Trivet3D::FrameVariable >() );

			if ( l_dialog.ShowModal() == wxID_OK && l_dialog.GetFrameVariable() )
			{
				AddFrameVariable( p_iStage, l_dialog.GetFrameVariable() );
			}
		}
		else
		{
			FrameVariableDialog l_dialog( this, l_it->second );

			if ( l_dialog.ShowModal() == wxID_OK )
			{
				// The row text is a copy made earlier, so it is built again from the variable
				// after the edit.
				m_pVariableLists[p_iStage]->SetString( unsigned( p_iPosition ), EntryText( *l_it->second ) );
			}
		}
	}

	void ShaderDialog::_askSaves()
	{
		for ( int i = 0; i < 3; ++i )
		{
			// The question hook runs only for a page that reports unsaved edits; the file's path
			// serves as the caption.
			if ( m_pTextPanels[i] && m_pTextPanels[i]->IsModified() && GetQuestionHook()( wxT( "Enregistrer les modifications?" ), m_strFilePaths[i] ) )
			{
				m_pTextPanels[i]->SaveFile( m_strFilePaths[i] );
			}
		}
	}

	void ShaderDialog::_end( int p_iCode )
	{
		// EndModal is valid only while ShowModal runs. A dialog opened with Show is hidden
		// instead, not destroyed, and its return code is set by hand.
		if ( IsModal() )
		{
			EndModal( p_iCode );
		}
		else
		{
			SetReturnCode( p_iCode );
			Hide();
		}
	}

	void ShaderDialog::OnOpenVertexFile( wxCommandEvent & ) { _loadShaderFile( 0 ); }
	void ShaderDialog::OnOpenFragmentFile( wxCommandEvent & ) { _loadShaderFile( 1 ); }
	void ShaderDialog::OnOpenGeometryFile( wxCommandEvent & ) { _loadShaderFile( 2 ); }

	void ShaderDialog::OnApply( wxCommandEvent & )
	{
		ApplyShader();
	}

	void ShaderDialog::OnOk( wxCommandEvent & )
	{
		// The result is not looked at: the dialog ends with wxID_OK even when nothing was applied.
		ApplyShader();
		_askSaves();
		_end( wxID_OK );
	}

	void ShaderDialog::OnCancel( wxCommandEvent & )
	{
		// Cancelling drops the program, not the typed text, so the user may still save the files.
		_askSaves();
		CancelShader();
		_end( wxID_CANCEL );
	}

	void ShaderDialog::OnClose( wxCloseEvent & )
	{
		// Closing the window acts as Cancel. The event is not skipped, so the window is ended or
		// hidden here and its destruction is left to its owner.
		_askSaves();
		CancelShader();
		_end( wxID_CANCEL );
	}

	void ShaderDialog::OnVertexVariable( wxCommandEvent & p_event ) { _editFrameVariable( 0, p_event.GetSelection() ); }
	void ShaderDialog::OnFragmentVariable( wxCommandEvent & p_event ) { _editFrameVariable( 1, p_event.GetSelection() ); }
	void ShaderDialog::OnGeometryVariable( wxCommandEvent & p_event ) { _editFrameVariable( 2, p_event.GetSelection() ); }
}

/*
 * Lets the user gather image paths in a list and converts them on request. Browse appends the
 * paths that _choosePaths returns, and Process hands each list entry to ConvertToXpm. The list box
 * is the only store of paths, so entries stay after a run and are converted again by the next one.
 */
#include "MainFrame.h"

#include "XpmConversion.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

namespace Iconsmith
{
	namespace
	{
		wxString const WILDCARD = "Fichiers BITMAP (*.bmp)|*.bmp|Fichiers GIF (*.gif)|*.gif|Fichiers JPEG (*.jpg)|*.jpg|"
			"Fichiers PNG (*.png)|*.png|Toutes Images (*.bmp;*.gif;*.png;*.jpg;*.tga)|*.bmp;*.gif;*.png;*.jpg";
		wxSize const BUTTON_SIZE( 100, 25 );
	}

	wxBEGIN_EVENT_TABLE( MainFrame, wxFrame )
		EVT_BUTTON( eID_BROWSE, MainFrame::OnBrowse )
		EVT_BUTTON( eID_PROCESS, MainFrame::OnProcess )
		EVT_BUTTON( eID_EXIT, MainFrame::OnExit )
	wxEND_EVENT_TABLE()

	MainFrame::MainFrame()
		: wxFrame( nullptr, wxID_ANY, wxString::FromUTF8( "Iconsmith — conversion d'images en XPM" ), wxPoint( 0, 0 ), wxSize( 400, 300 ),
			wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX )
	{
		// The status bar's default id would be the Process button's.
		CreateStatusBar( 1, wxSTB_DEFAULT_STYLE, wxID_ANY );
		// Read after the status bar is created, so that the client height leaves room for it. The
		// frame has no resizable border, so fixed positions suffice.
		wxSize l_client = GetClientSize();
		int l_width = l_client.GetWidth();
		int l_height = l_client.GetHeight();
		wxPanel * l_panel = new wxPanel( this, wxID_ANY, wxPoint( 0, 0 ), wxSize( l_width, l_height ), wxTAB_TRAVERSAL | wxNO_BORDER );
		m_pList = new wxListBox( l_panel, wxID_ANY, wxPoint( 0, 0 ), wxSize( l_width, l_height - 45 ) );
		// Buttons 25 pixels high, placed 35 above the bottom, leave 10 pixels below them and 10
		// between them and the list.
		int l_y = l_height - 35;
		m_pBrowse = new wxButton( l_panel, eID_BROWSE, "Browse", wxPoint( 10, l_y ), BUTTON_SIZE );
		m_pProcess = new wxButton( l_panel, eID_PROCESS, "Process", wxPoint( ( l_width - 100 ) / 2, l_y ), BUTTON_SIZE );
		m_pExit = new wxButton( l_panel, eID_EXIT, "Exit", wxPoint( l_width - 110, l_y ), BUTTON_SIZE );
	}

	bool MainFrame::_choosePaths( wxArrayString & p_paths )
	{
		wxFileDialog l_dialog( this, "Choose an image", wxEmptyString, wxEmptyString, WILDCARD, wxFD_OPEN | wxFD_MULTIPLE );

		if ( l_dialog.ShowModal() != wxID_OK )
		{
			return false;
		}

		l_dialog.GetPaths( p_paths );
		return true;
	}

	void MainFrame::OnBrowse( wxCommandEvent & )
	{
		wxArrayString l_paths;

		if ( _choosePaths( l_paths ) && !l_paths.empty() )
		{
			// Paths are appended without a search for duplicates; one chosen twice is converted
			// twice.
			m_pList->Append( l_paths );
		}
	}

	void MainFrame::OnProcess( wxCommandEvent & )
	{
		for ( unsigned i = 0; i < m_pList->GetCount(); ++i )
		{
			// The result is not needed: ConvertToXpm logs its own failures, and the loop goes on
			// with the next image.
			ConvertToXpm( m_pList->GetString( i ) );
		}
	}

	void MainFrame::OnExit( wxCommandEvent & )
	{
		// Without force, a close handler may still veto.
		Close( false );
	}
}

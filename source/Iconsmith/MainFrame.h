#pragma once

#include <wx/frame.h>

class wxArrayString;
class wxButton;
class wxListBox;

namespace Iconsmith
{
	//! The converter's window: a list of image paths and the Browse, Process and Exit buttons.
	class MainFrame
		: public wxFrame
	{
	public:
		//! The control identifiers of the buttons.
		enum eIDS
		{
			eID_PROCESS = 0,
			eID_BROWSE = 1,
			eID_EXIT = 2,
		};

		MainFrame();

		wxListBox * GetList()const { return m_pList; }

	protected:
		//! Asks the user for image files; true with their full paths, in order, when the choice was confirmed.
		virtual bool _choosePaths( wxArrayString & p_paths );

	private:
		void OnBrowse( wxCommandEvent & p_event );
		void OnProcess( wxCommandEvent & p_event );
		void OnExit( wxCommandEvent & p_event );

		wxListBox * m_pList;
		wxButton * m_pBrowse;
		wxButton * m_pProcess;
		wxButton * m_pExit;

		wxDECLARE_EVENT_TABLE();
	};
}

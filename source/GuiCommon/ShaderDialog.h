#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>

namespace Trivet3D
{
	class FrameVariable;
	class GlslShaderProgram;
	class Pass;
	class ShaderManager;
}

namespace GuiCommon
{
	class TextPanel;

	//! Edits the GLSL program of a pass: its three sources, each in an editor with line numbers, and the
	//! variables of each stage; Apply saves the sources and gives the program its files, variables and pass.
	/*!
	The program is changed under the engine's root lock and built again by the render thread at its next
	frame. A pass whose program is in another language is shown read-only. A program made here is removed
	again when the dialog is cancelled.
	*/
	class ShaderDialog : public wxDialog
	{
	public:
		enum eIDs
		{
			eID_VERTEX_FILE = 1,
			eID_FRAGMENT_FILE = 2,
			eID_GEOMETRY_FILE = 3,
			eID_APPLY = 4,
			eID_NOTEBOOK = 5,
			eID_VERTEX_VARIABLES = 6,
			eID_FRAGMENT_VARIABLES = 7,
			eID_GEOMETRY_VARIABLES = 8,
			eID_OK = 9,
			eID_CANCEL = 10,
			eID_BUILD_TIMER = 11,
		};

		//! Shows a message (text, caption); the default is a message box.
		typedef std::function< void( wxString const &, wxString const & ) > MessageHook;
		//! Asks a yes/no question (text, caption); the default is a message box.
		typedef std::function< bool( wxString const &, wxString const & ) > QuestionHook;

	public:
		ShaderDialog( wxWindow * p_pParent, Trivet3D::ShaderManager * p_pManager, std::shared_ptr< Trivet3D::Pass > const & p_pPass, wxPoint const & p_ptPos = wxPoint( 0, 0 ), wxSize const & p_size = wxSize( 800, 600 ) );
		~ShaderDialog()override;

		//! The stage's file becomes that path and its page shows the file.
		void LoadShaderFile( int p_iStage, wxString const & p_strPath );
		//! Apply: false when a file name is missing or the program is not GLSL.
		bool ApplyShader();
		//! Cancel: a program made here leaves the pass and the shader manager.
		void CancelShader();
		//! Lists a new variable of the stage above "New...", as the variable dialog does.
		void AddFrameVariable( int p_iStage, std::shared_ptr< Trivet3D::FrameVariable > const & p_pVariable );

		std::shared_ptr< Trivet3D::GlslShaderProgram > GetProgram()const { return m_pProgram; }
		bool IsReadOnly()const { return m_bReadOnly; }
		TextPanel * GetTextPanel( int p_iStage )const { return m_pTextPanels[p_iStage]; }
		wxListBox * GetVariableList( int p_iStage )const { return m_pVariableLists[p_iStage]; }
		wxString const & GetFilePath( int p_iStage )const { return m_strFilePaths[p_iStage]; }

		static MessageHook & GetMessageHook();
		static QuestionHook & GetQuestionHook();

	private:
		void _loadShaderFile( int p_iStage );
		void _editFrameVariable( int p_iStage, int p_iPosition );
		//! Offers to save each page with unsaved edits.
		void _askSaves();
		void _end( int p_iCode );
		void OnOpenVertexFile( wxCommandEvent & p_event );
		void OnOpenFragmentFile( wxCommandEvent & p_event );
		void OnOpenGeometryFile( wxCommandEvent & p_event );
		void OnApply( wxCommandEvent & p_event );
		void OnOk( wxCommandEvent & p_event );
		void OnCancel( wxCommandEvent & p_event );
		void OnClose( wxCloseEvent & p_event );
		void OnVertexVariable( wxCommandEvent & p_event );
		void OnFragmentVariable( wxCommandEvent & p_event );
		void OnGeometryVariable( wxCommandEvent & p_event );
		void OnBuildTimer( wxTimerEvent & p_event );
		wxDECLARE_EVENT_TABLE();

	private:
		TextPanel * m_pTextPanels[3];
		wxString m_strFilePaths[3];
		std::shared_ptr< Trivet3D::GlslShaderProgram > m_pProgram;
		std::shared_ptr< Trivet3D::Pass > m_pPass;
		bool m_bOwnProgram;
		bool m_bReadOnly;
		Trivet3D::ShaderManager * m_pManager;
		wxButton * m_pFileButtons[3];
		wxListBox * m_pVariableLists[3];
		std::map< int, std::shared_ptr< Trivet3D::FrameVariable > > m_mapVariables[3];
		wxNotebook * m_pNotebook;
		wxButton * m_pApply;
		wxButton * m_pOk;
		wxButton * m_pCancel;
		//! Watches the render thread's build of the applied program, to tell the user when it fails.
		wxTimer m_buildTimer;
		int m_iBuildTicks;
	};
}

#pragma once

#include "trivetutils/String.h"

#include <wx/frame.h>

#include <memory>

namespace Trivet3D
{
	class Root;
	class Scene;
}

namespace Planwright
{
	class RenderPanel;

	//! The editor's main window: it owns the engine's root, asks for the back-end, shows the main scene in
	//! its render panel, opens scene scripts with their material scripts and shuts the engine down on close.
	class MainFrame : public wxFrame
	{
	public:
		typedef enum
		{
			eID_OPEN_SCENE = 1,
			eID_GEOMETRIES = 2,
			eID_MATERIALS = 3,
		} eIDs;

	public:
		MainFrame( wxWindow * p_pParent, wxString const & p_strTitle );
		~MainFrame() override;

		//! Opens the scene at the stored path, or at p_strPath when no path is stored yet; with no
		//! engine running it does nothing. A missing material script leaves the scene empty.
		void LoadScene( Trivet::String const & p_strPath = Trivet::String() );

		//! A back-end is loaded and the main scene and render panel exist.
		bool IsEngineStarted()const { return m_bEngineStarted; }
		//! The start threw: the frame has closed itself.
		bool HasStartFailed()const { return m_bStartFailed; }
		Trivet::String const & GetScenePath()const { return m_strScenePath; }
		RenderPanel * GetRenderPanel()const { return m_pRenderPanel; }
		std::shared_ptr< Trivet3D::Scene > GetMainScene()const { return m_pMainScene; }

	private:
		void _initialiseToolBar();
		void _initialiseEngine();
		void _splashStep( Trivet::String const & p_strText, int p_iAdvance );
		void _splashStep( int p_iAdvance );

		void OnSize( wxSizeEvent & p_event );
		void OnMove( wxMoveEvent & p_event );
		void OnClose( wxCloseEvent & p_event );
		void OnEnterWindow( wxMouseEvent & p_event );
		void OnLeaveWindow( wxMouseEvent & p_event );
		void OnEraseBackground( wxEraseEvent & p_event );
		void OnKeyUp( wxKeyEvent & p_event );
		void OnOpenScene( wxCommandEvent & p_event );
		void OnShowGeometries( wxCommandEvent & p_event );
		void OnShowMaterials( wxCommandEvent & p_event );

	private:
		RenderPanel * m_pRenderPanel;
		std::shared_ptr< Trivet3D::Scene > m_pMainScene;
		Trivet3D::Root * m_pRoot;
		Trivet::String m_strScenePath;
		bool m_bEngineStarted;
		bool m_bStartFailed;
		bool m_bClosed;

		wxDECLARE_EVENT_TABLE();
	};
}

#pragma once

#include "Trivet3D/main/ProjectionDirection.h"
#include "Trivet3D/scene/Viewport.h"

#include <wx/panel.h>
#include <wx/timer.h>

#include <memory>

namespace Trivet3D
{
	class FrameListener;
	class RenderWindow;
	class Scene;
	class SceneNode;
}

namespace Planwright
{
	//! The child window the engine draws the main scene into; mouse and keys drive its camera.
	/*!
	The engine renders into a child X window of the panel's own X window, on its render thread. The panel
	marks its render window for update (a 40 ms timer, paint and move), forwards size and focus, and moves
	the camera's node under the root's lock, so no frame sees a half-made change.
	*/
	class RenderPanel : public wxPanel
	{
	public:
		typedef enum
		{
			eID_RENDER_TIMER = 1,
		} eIDs;

	public:
		RenderPanel( wxWindow * p_pParent, wxWindowID p_id, Trivet3D::Viewport::eTYPE p_eType, std::shared_ptr< Trivet3D::Scene > p_pScene, wxPoint const & p_ptPosition, wxSize const & p_size, Trivet3D::ePROJECTION_DIRECTION p_eDirection, long p_lStyle );
		~RenderPanel() override;

		void UnFocus();
		//! Stops the timer and drops the render window, its listener and the scene, before the engine goes.
		void ReleaseRenderWindow();

		std::shared_ptr< Trivet3D::RenderWindow > GetRenderWindow()const { return m_pRenderWindow; }
		//! The X window handed to the engine (0 when the panel has none).
		unsigned long GetNativeHandle()const { return m_ulHandle; }

	private:
		void _initialiseRenderWindow();
		//! The node carrying the render window's camera, or null.
		Trivet3D::SceneNode * _getCameraNode()const;

		void OnTimer( wxTimerEvent & p_event );
		void OnMove( wxMoveEvent & p_event );
		void OnSize( wxSizeEvent & p_event );
		void OnClose( wxCloseEvent & p_event );
		void OnPaint( wxPaintEvent & p_event );
		void OnEnterWindow( wxMouseEvent & p_event );
		void OnLeaveWindow( wxMouseEvent & p_event );
		void OnEraseBackground( wxEraseEvent & p_event );
		void OnSetFocus( wxFocusEvent & p_event );
		void OnKillFocus( wxFocusEvent & p_event );
		void OnKeyDown( wxKeyEvent & p_event );
		void OnKeyUp( wxKeyEvent & p_event );
		void OnMouseLDown( wxMouseEvent & p_event );
		void OnMouseLUp( wxMouseEvent & p_event );
		void OnMouseMDown( wxMouseEvent & p_event );
		void OnMouseMUp( wxMouseEvent & p_event );
		void OnMouseRDown( wxMouseEvent & p_event );
		void OnMouseRUp( wxMouseEvent & p_event );
		void OnMouseMove( wxMouseEvent & p_event );
		void OnMouseWheel( wxMouseEvent & p_event );
		void OnMenuClose( wxCommandEvent & p_event );

	private:
		float m_fDeltaX;
		float m_fDeltaY;
		float m_fX;
		float m_fY;
		float m_fOldX;
		float m_fOldY;
		bool m_bLeftDown;
		bool m_bRightDown;
		bool m_bMiddleDown;
		wxTimer * m_pTimer;
		Trivet3D::Viewport::eTYPE m_eViewportType;
		Trivet3D::ePROJECTION_DIRECTION m_eDirection;
		std::shared_ptr< Trivet3D::RenderWindow > m_pRenderWindow;
		std::shared_ptr< Trivet3D::Scene > m_pScene;
		std::shared_ptr< Trivet3D::FrameListener > m_pListener;
		unsigned long m_ulHandle;

		wxDECLARE_EVENT_TABLE();
	};
}

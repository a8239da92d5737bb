/*
 * Gives the engine a native window to draw into and turns wx events into changes of the view.
 * Construction creates the wx window, then the engine's render window on its native handle, then a
 * repeating timer whose ticks ask for a redraw. The mouse handlers share the button flags and the
 * last pointer position, from which each move works out how far to turn or shift the camera's
 * node. The render window pointer is null until the engine has made one and again after the
 * release, so the handlers that use it test for that first.
 */
#include "Planwright/RenderPanel.h"

#include "Planwright/MainFrame.h"
#include "Planwright/PlanwrightApp.h"

#include "GuiCommon/NativeWindow.h"

#include "Trivet3D/main/FrameListener.h"
#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"

#include "trivetutils/Angle.h"
#include "trivetutils/ScopedLock.h"

#include <wx/dcclient.h>

#include <cmath>

using Trivet3D::Logger;
using Trivet::MultiThreading::ScopedLock;

namespace Planwright
{
	namespace
	{
		// Angle is given radians here: 180 degrees becomes pi and 90 becomes about 1.57.
		Trivet::Math::Angle Degrees( float p_fDegrees )
		{
			return Trivet::Math::Angle( p_fDegrees * float( M_PI ) / 180.0f );
		}
	}

	wxBEGIN_EVENT_TABLE( RenderPanel, wxPanel )
		EVT_TIMER( eID_RENDER_TIMER, RenderPanel::OnTimer )
		EVT_SIZE( RenderPanel::OnSize )
		EVT_MOVE( RenderPanel::OnMove )
		EVT_CLOSE( RenderPanel::OnClose )
		EVT_PAINT( RenderPanel::OnPaint )
		EVT_ENTER_WINDOW( RenderPanel::OnEnterWindow )
		EVT_LEAVE_WINDOW( RenderPanel::OnLeaveWindow )
		EVT_ERASE_BACKGROUND( RenderPanel::OnEraseBackground )
		EVT_SET_FOCUS( RenderPanel::OnSetFocus )
		EVT_KILL_FOCUS( RenderPanel::OnKillFocus )
		EVT_KEY_DOWN( RenderPanel::OnKeyDown )
		EVT_KEY_UP( RenderPanel::OnKeyUp )
		EVT_LEFT_DOWN( RenderPanel::OnMouseLDown )
		EVT_LEFT_UP( RenderPanel::OnMouseLUp )
		EVT_MIDDLE_DOWN( RenderPanel::OnMouseMDown )
		EVT_MIDDLE_UP( RenderPanel::OnMouseMUp )
		EVT_RIGHT_DOWN( RenderPanel::OnMouseRDown )
		EVT_RIGHT_UP( RenderPanel::OnMouseRUp )
		EVT_MOTION( RenderPanel::OnMouseMove )
		EVT_MOUSEWHEEL( RenderPanel::OnMouseWheel )
		EVT_MENU( wxID_EXIT, RenderPanel::OnMenuClose )
	wxEND_EVENT_TABLE()

	RenderPanel::RenderPanel( wxWindow * p_pParent, wxWindowID p_id, Trivet3D::Viewport::eTYPE p_eType, std::shared_ptr< Trivet3D::Scene > p_pScene, wxPoint const & p_ptPosition, wxSize const & p_size, Trivet3D::ePROJECTION_DIRECTION p_eDirection, long p_lStyle )
		: m_fDeltaX( 0.0f )
		, m_fDeltaY( 0.0f )
		, m_fX( 0.0f )
		, m_fY( 0.0f )
		, m_fOldX( 0.0f )
		, m_fOldY( 0.0f )
		, m_bLeftDown( false )
		, m_bRightDown( false )
		, m_bMiddleDown( false )
		, m_pTimer( nullptr )
		, m_eViewportType( p_eType )
		, m_eDirection( p_eDirection )
		, m_pScene( p_pScene )
		, m_ulHandle( 0 )
	{
		// Set before the window exists: GTK then never paints over the engine's child window.
		SetBackgroundStyle( wxBG_STYLE_PAINT );
		// The native handle belongs to the created window, so the render window can only be set up
		// after this call.
		Create( p_pParent, p_id, p_ptPosition, p_size, p_lStyle, wxT( "panel" ) );
		_initialiseRenderWindow();
	}

	RenderPanel::~RenderPanel()
	{
		ReleaseRenderWindow();
	}

	void RenderPanel::UnFocus()
	{
		if ( m_pRenderWindow )
		{
			m_pRenderWindow->UnFocus();
		}
	}

	// The timer goes first, so no tick comes in while the rest is dropped. Every pointer ends up
	// null, which lets the destructor run this again after an earlier call.
	void RenderPanel::ReleaseRenderWindow()
	{
		if ( m_pTimer )
		{
			m_pTimer->Stop();
			delete m_pTimer;
			m_pTimer = nullptr;
		}

		// The listener was obtained from the render window, so it is let go before that window.
		m_pListener.reset();
		m_pScene.reset();
		m_pRenderWindow.reset();
	}

	void RenderPanel::_initialiseRenderWindow()
	{
		Logger::LogMessage( "Initialising RenderWindow" );
		m_ulHandle = GuiCommon::GetNativeWindowHandle( this );
		Trivet3D::Root * l_pRoot = Trivet3D::Root::GetSingletonPtr();

		// Leaving here means neither a render window nor a timer exists; the panel stays usable as
		// an empty wx window.
		if ( !m_ulHandle || !l_pRoot )
		{
			Logger::LogError( "RenderPanel :: InitialiseRenderWindow - No native window or no engine: nothing is drawn" );
			return;
		}

		wxSize l_size = GetClientSize();
		m_pRenderWindow = l_pRoot->CreateRenderWindow( m_pScene, m_ulHandle, l_size.x, l_size.y, m_eViewportType, Trivet::Resources::eA8R8G8B8, m_eDirection );

		if ( m_pRenderWindow )
		{
			m_pListener = m_pRenderWindow->GetListener();
		}

		// The panel owns one timer through one raw pointer, so a second must not replace it. A 40
		// ms period gives about 25 ticks a second.
		if ( !m_pTimer )
		{
			m_pTimer = new wxTimer( this, eID_RENDER_TIMER );
			m_pTimer->Start( 40, wxTIMER_CONTINUOUS );
		}

		Logger::LogMessage( "RenderWindow Initialised" );
	}

	// The node is borrowed, not owned. The mouse handlers take the root's lock before asking for
	// it and keep the lock while they move it.
	Trivet3D::SceneNode * RenderPanel::_getCameraNode()const
	{
		Trivet3D::SceneNode * l_pReturn = nullptr;

		if ( m_pRenderWindow )
		{
			if ( std::shared_ptr< Trivet3D::Camera > l_pCamera = m_pRenderWindow->GetCamera() )
			{
				l_pReturn = l_pCamera->GetParent();
			}
		}

		return l_pReturn;
	}

	void RenderPanel::OnTimer( wxTimerEvent & )
	{
		if ( m_pRenderWindow )
		{
			m_pRenderWindow->SetToUpdate();
		}
	}

	void RenderPanel::OnMove( wxMoveEvent & )
	{
		if ( m_pRenderWindow )
		{
			m_pRenderWindow->SetToUpdate();
		}
	}

	void RenderPanel::OnSize( wxSizeEvent & )
	{
		if ( m_pRenderWindow )
		{
			wxSize l_size = GetClientSize();
			m_pRenderWindow->Resize( l_size.x, l_size.y );
		}
	}

	// Deletes the timer before the window it reports to is destroyed; the null pointer then keeps
	// ReleaseRenderWindow from deleting it twice.
	void RenderPanel::OnClose( wxCloseEvent & )
	{
		if ( m_pTimer )
		{
			m_pTimer->Stop();
			delete m_pTimer;
			m_pTimer = nullptr;
		}

		Destroy();
	}

	void RenderPanel::OnPaint( wxPaintEvent & )
	{
		// wx requires a paint DC in a paint handler even when nothing is drawn through it; the
		// engine does the drawing.
		wxPaintDC l_dc( this );

		if ( m_pRenderWindow )
		{
			m_pRenderWindow->SetToUpdate();
		}
	}

	void RenderPanel::OnEnterWindow( wxMouseEvent & )
	{
		if ( m_pRenderWindow )
		{
			m_pRenderWindow->Focus();
		}

		// GTK sends keys to the focused window only.
		SetFocus();
	}

	void RenderPanel::OnLeaveWindow( wxMouseEvent & )
	{
		UnFocus();
	}

	// Handling the event and doing nothing keeps wx from clearing the panel over the engine's
	// picture.
	void RenderPanel::OnEraseBackground( wxEraseEvent & )
	{
	}

	void RenderPanel::OnSetFocus( wxFocusEvent & )
	{
		if ( m_pRenderWindow )
		{
			m_pRenderWindow->Focus();
		}
	}

	void RenderPanel::OnKillFocus( wxFocusEvent & )
	{
		UnFocus();
	}

	void RenderPanel::OnKeyDown( wxKeyEvent & p_event )
	{
		if ( !m_pRenderWindow )
		{
			return;
		}

		// Held until the handler returns, so the mode tests and the changes that follow them form
		// one step for the render thread.
		ScopedLock l_lock( Trivet3D::Root::sm_mutex );

		switch ( p_event.GetKeyCode() )
		{
		// Letter key codes are upper case whether or not Shift is held. A normals mode that is
		// neither flat nor smooth is left as it is.
		case 'S':
			if ( m_pRenderWindow->GetNormalsMode() == Trivet3D::eFlat )
			{
				m_pRenderWindow->SetNormalsMode( Trivet3D::eSmooth );
			}
			else if ( m_pRenderWindow->GetNormalsMode() == Trivet3D::eSmooth )
			{
				m_pRenderWindow->SetNormalsMode( Trivet3D::eFlat );
			}
			break;

		case 'R':
			if ( std::shared_ptr< Trivet3D::Camera > l_pCamera = m_pRenderWindow->GetCamera() )
			{
				l_pCamera->ResetPosition();
				l_pCamera->ResetOrientation();

				// The step of -5 along z is applied to the node that carries the camera; a camera
				// without a node is only reset.
				if ( Trivet3D::SceneNode * l_pNode = l_pCamera->GetParent() )
				{
					l_pNode->Translate( 0.0f, 0.0f, -5.0f );
				}
			}
			break;

		case 'N':
			m_pRenderWindow->SetNormalsVisibility( !m_pRenderWindow->IsNormalsVisible() );
			break;

		default:
			break;
		}
	}

	void RenderPanel::OnKeyUp( wxKeyEvent & p_event )
	{
		if ( p_event.GetKeyCode() == WXK_F5 )
		{
			// The application stores its frame pointer only once the frame's constructor has
			// returned, and another program has no such application, so the panel's parent is the
			// fallback.
			MainFrame * l_pFrame = nullptr;

			if ( PlanwrightApp * l_pApp = PlanwrightApp::Get() )
			{
				l_pFrame = l_pApp->GetMainFrame();
			}

			if ( !l_pFrame )
			{
				l_pFrame = dynamic_cast< MainFrame * >( GetParent() );
			}

			if ( l_pFrame )
			{
				// Without an argument the stored scene path is used, so F5 reloads the current
				// scene.
				l_pFrame->LoadScene();
			}
		}
	}

	void RenderPanel::OnMouseLDown( wxMouseEvent & p_event )
	{
		m_bLeftDown = true;
		m_fOldX = float( p_event.GetX() );
		m_fOldY = float( p_event.GetY() );
		SetFocus();
	}

	void RenderPanel::OnMouseLUp( wxMouseEvent & )
	{
		m_bLeftDown = false;
	}

	void RenderPanel::OnMouseMDown( wxMouseEvent & p_event )
	{
		m_bMiddleDown = true;
		m_fOldX = float( p_event.GetX() );
		m_fOldY = float( p_event.GetY() );
		SetFocus();
	}

	void RenderPanel::OnMouseMUp( wxMouseEvent & )
	{
		m_bMiddleDown = false;
	}

	void RenderPanel::OnMouseRDown( wxMouseEvent & p_event )
	{
		m_bRightDown = true;
		m_fOldX = float( p_event.GetX() );
		m_fOldY = float( p_event.GetY() );
		SetFocus();
	}

	void RenderPanel::OnMouseRUp( wxMouseEvent & )
	{
		m_bRightDown = false;
	}

	void RenderPanel::OnMouseMove( wxMouseEvent & p_event )
	{
		m_fX = float( p_event.GetX() );
		m_fY = float( p_event.GetY() );
		// Half a unit per pixel, old minus new: a move from x = 100 to x = 110 gives -5. The old
		// position is updated even with no button down, so a later drag never starts with a jump.
		m_fDeltaX = ( m_fOldX - m_fX ) * 0.5f;
		m_fDeltaY = ( m_fOldY - m_fY ) * 0.5f;
		m_fOldX = m_fX;
		m_fOldY = m_fY;

		if ( !m_bLeftDown && !m_bRightDown )
		{
			return;
		}

		ScopedLock l_lock( Trivet3D::Root::sm_mutex );
		Trivet3D::SceneNode * l_pNode = _getCameraNode();

		if ( !l_pNode )
		{
			return;
		}

		// With both buttons down, the left one wins. A non-null node also means the render window
		// exists, since the node was reached through it.
		if ( m_bLeftDown )
		{
			if ( m_pRenderWindow->GetType() == Trivet3D::Viewport::e3DView )
			{
				l_pNode->Yaw( Degrees( m_fDeltaX ) );
				l_pNode->Pitch( Degrees( m_fDeltaY ) );
			}
			else
			{
				l_pNode->Roll( Degrees( m_fDeltaX ) );
			}
		}
		else
		{
			// The signs differ because screen y grows downwards: 10 pixels right and 10 down give
			// deltas of -5 and -5, hence a shift of 0.125 in x and -0.125 in y.
			l_pNode->Translate( m_fDeltaX / -40.0f, m_fDeltaY / 40.0f, 0.0f );
		}
	}

	void RenderPanel::OnMouseWheel( wxMouseEvent & p_event )
	{
		int l_iRotation = p_event.GetWheelRotation();

		if ( l_iRotation == 0 )
		{
			return;
		}

		ScopedLock l_lock( Trivet3D::Root::sm_mutex );

		if ( Trivet3D::SceneNode * l_pNode = _getCameraNode() )
		{
			float l_fZ = l_pNode->GetPosition()[2];

			// The step is a tenth of the distance from z = 1, so it shrinks as the camera nears
			// that plane. At z = -5 a backward turn shifts by -0.6 and a forward turn by 0.6. Only
			// the sign of the rotation counts, not its size.
			if ( l_iRotation < 0 )
			{
				l_pNode->Translate( 0.0f, 0.0f, ( l_fZ - 1.0f ) / 10.0f );
			}
			else
			{
				l_pNode->Translate( 0.0f, 0.0f, ( 1.0f - l_fZ ) / 10.0f );
			}
		}
	}

	void RenderPanel::OnMenuClose( wxCommandEvent & )
	{
		// The forced close cannot be vetoed; it reaches OnClose, which destroys the panel.
		Close( true );
	}
}

/*
 * Carries out one window's part of a frame in three steps that Root calls in order: PreRender,
 * RenderOneFrame, PostRender. Two separate marks steer the work: the request counters help decide
 * whether the window is drawn at all, while m_bChanged decides whether the scene's list is rebuilt
 * during that drawing. A setter that raises only m_bChanged therefore shows nothing until the
 * window has the focus, is marked for update or is forced. Size changes travel as events through
 * the listener's queue instead.
 */
#include "Trivet3D/main/RenderWindow.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/ShaderManager.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"

#include "trivetutils/Angle.h"
#include "trivetutils/MathConstants.h"

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		//! Hands a new window size to the window renderer and the camera, on the render thread.
		class ResizeEvent : public FrameEvent
		{
		public:
			ResizeEvent( std::shared_ptr< WindowRenderer > p_pRenderer, std::shared_ptr< Camera > p_pCamera, unsigned int p_uiWidth, unsigned int p_uiHeight )
				: FrameEvent( FrameEvent::ePreRender )
				, m_pRenderer( p_pRenderer )
				, m_pCamera( p_pCamera )
				, m_uiWidth( p_uiWidth )
				, m_uiHeight( p_uiHeight )
			{
			}

			bool Apply()override
			{
				if ( m_pCamera )
				{
					m_pCamera->Resize( m_uiWidth, m_uiHeight );
				}

				if ( m_pRenderer )
				{
					m_pRenderer->Resize( m_uiWidth, m_uiHeight );
				}

				return true;
			}

		private:
			// Shared ownership keeps both targets alive while the event waits in the queue, even
			// if the window is destroyed first.
			std::shared_ptr< WindowRenderer > m_pRenderer;
			std::shared_ptr< Camera > m_pCamera;
			unsigned int m_uiWidth;
			unsigned int m_uiHeight;
		};
	}

	// Not lowered when a window is destroyed, so an index is not reused: with windows 0 and 1
	// built and 0 destroyed, the next one is 2.
	std::atomic< unsigned int > RenderWindow::s_nbRenderWindows{ 0 };

	RenderWindow::RenderWindow( Root * p_pRoot, std::shared_ptr< Scene > p_pScene, NativeWindowHandle p_handle, int p_iWidth, int p_iHeight, Viewport::eTYPE p_eType, Resources::ePIXEL_FORMAT p_ePixelFormat, ePROJECTION_DIRECTION p_eLook )
		: Renderable< RenderWindow, WindowRenderer >( this )
		, m_uiIndex( s_nbRenderWindows.fetch_add( 1 ) )
		, m_eType( p_eType )
		, m_eLook( p_eLook )
		, m_handle( p_handle )
		, m_eDrawType( eTriangles )
		, m_bShowNormals( false )
		, m_eNormalsMode( eNORMALS_MODE( 0 ) )
		, m_bInitialised( false )
		, m_bFocused( false )
		, m_bChanged( false )
		, m_uiUpdateRequests( 0 )
		, m_uiUpdatesDone( 0 )
		, m_uiFrameRequests( 0 )
		, m_iWindowWidth( p_iWidth )
		, m_iWindowHeight( p_iHeight )
		, m_pMainScene( p_pScene )
		, m_ePixelFormat( p_ePixelFormat )
		, m_pRoot( p_pRoot )
	{
		String l_strCameraName = String( "RenderCamera_" ) << m_uiIndex;
		String l_strNodeName = l_strCameraName + "Node";

		if ( m_pMainScene )
		{
			std::shared_ptr< SceneNode > l_pNode = m_pMainScene->CreateSceneNode( l_strNodeName, nullptr );
			m_pCamera = m_pMainScene->CreateCamera( l_strCameraName, p_iWidth, p_iHeight, l_pNode, p_eType );
		}

		if ( !m_pCamera )
		{
			Logger::LogError( "RenderWindow :: RenderWindow - Can't create camera %s - The window renders nothing", l_strCameraName.c_str() );
		}

		// Needs the camera created above: the node to turn is reached through it. Without a camera
		// only the draw type is set.
		_setViewPoint();

		if ( m_pRenderer )
		{
			m_pRenderer->Initialise();
		}

		// Created last, so the listener is still empty while the renderer's Initialise runs;
		// Resize and PreRender need it.
		m_pListener = std::make_shared< FrameListener >();
	}

	RenderWindow::~RenderWindow()
	{
		m_pListener.reset();
		m_pCamera.reset();
		m_pMainScene.reset();
	}

	bool RenderWindow::PreRender()
	{
		if ( !m_bInitialised )
		{
			m_bChanged = true;
		}

		return m_pListener->FireEvents( FrameEvent::ePreRender );
	}

	void RenderWindow::RenderOneFrame( float const & p_fFrameTime, bool const & p_bForce )
	{
		// Marks set from here on are for the next frame.
		uint32_t l_uiRequests = m_uiUpdateRequests.load();
		// Stored before the early return, so PostRender also settles the requests of a frame that
		// draws nothing.
		m_uiFrameRequests = l_uiRequests;

		// Returning here leaves m_bChanged untouched, so a change made while the window is idle
		// still rebuilds the list in the next drawn frame.
		if ( !( m_bFocused || l_uiRequests != m_uiUpdatesDone.load() || p_bForce ) || !m_pCamera || !m_pMainScene )
		{
			return;
		}

		// Read once, so the camera and the scene get the same type even if SetDrawType is called
		// during the frame.
		ePRIMITIVE_TYPE l_eDrawType = m_eDrawType;

		if ( m_pRenderer )
		{
			m_pRenderer->StartRender();
		}

		// Cleared before the modes are read: a change made while the list is built stays pending.
		bool l_bChanged = m_bChanged.exchange( false );

		if ( l_bChanged || m_pMainScene->HasChanged() )
		{
			m_pMainScene->CreateList( m_eNormalsMode, m_bShowNormals );
		}

		SceneManager * l_pSceneManager = m_pRoot ? m_pRoot->GetSceneManager() : nullptr;
		MaterialManager * l_pMaterialManager = l_pSceneManager ? l_pSceneManager->GetMaterialManager() : nullptr;

		if ( l_pMaterialManager )
		{
			if ( ShaderManager * l_pShaderManager = l_pMaterialManager->GetShaderManager() )
			{
				l_pShaderManager->Update();
			}

			l_pMaterialManager->Update();
		}

		BufferManager::Update();

		if ( RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr() )
		{
			l_pRenderSystem->CleanupRenderersToCleanup();
		}

		m_pCamera->Render( l_eDrawType );
		m_pMainScene->Render( l_eDrawType, p_fFrameTime );
		m_pListener->FireEvents( FrameEvent::eQueueRender );

		if ( m_pRoot )
		{
			m_pRoot->FireEvents( FrameEvent::eQueueRender );
		}

		m_pCamera->EndRender();

		if ( m_pRenderer )
		{
			m_pRenderer->EndRender();
		}
	}

	bool RenderWindow::PostRender()
	{
		// A failure leaves the requests unserved, so the next frame tries to draw again.
		bool l_bReturn = m_pListener->FireEvents( FrameEvent::ePostRender );

		if ( l_bReturn )
		{
			// Takes the count seen when the frame began, not the current one. With 3 requests at
			// the start and a fourth during the frame, done becomes 3 and 4 != 3 keeps the window
			// marked.
			m_uiUpdatesDone = m_uiFrameRequests.load();
		}

		return l_bReturn;
	}

	void RenderWindow::Render( ePRIMITIVE_TYPE )
	{
	}

	void RenderWindow::Resize( int p_iWidth, int p_iHeight )
	{
		// Negative sizes become 0 before the unsigned conversion, which would turn -1 into a huge
		// value.
		unsigned int l_uiWidth = p_iWidth > 0 ? unsigned( p_iWidth ) : 0u;
		unsigned int l_uiHeight = p_iHeight > 0 ? unsigned( p_iHeight ) : 0u;
		// Posted before the mark is set: in the other order a frame could serve the mark first,
		// and the new size would then be applied without a redraw.
		m_pListener->PostEvent( std::make_shared< ResizeEvent >( m_pRenderer, m_pCamera, l_uiWidth, l_uiHeight ) );
		SetToUpdate();
	}

	void RenderWindow::SetNormalsMode( eNORMALS_MODE p_eMode )
	{
		// The mode is stored before the flag is raised; otherwise a frame could clear the flag and
		// build its list with the old mode.
		if ( m_eNormalsMode.exchange( p_eMode ) != p_eMode )
		{
			m_bChanged = true;
		}
	}

	void RenderWindow::SetNormalsVisibility( bool p_bVisible )
	{
		if ( m_bShowNormals.exchange( p_bVisible ) != p_bVisible )
		{
			m_bChanged = true;
		}
	}

	void RenderWindow::_setViewPoint()
	{
		if ( m_eType == Viewport::e3DView )
		{
			m_eDrawType = eTriangles;
			return;
		}

		// Views other than 3D start as lines, and only they use the projection direction; the
		// front direction needs no turn.
		m_eDrawType = eLines;
		SceneNode * l_pNode = m_pCamera ? m_pCamera->GetParent() : nullptr;

		if ( !l_pNode )
		{
			return;
		}

		switch ( m_eLook )
		{
		case eLookBack:
			l_pNode->Yaw( Angle( Pi ) );
			break;

		case eLookLeft:
			l_pNode->Yaw( Angle( -HalfPi ) );
			break;

		case eLookRight:
			l_pNode->Yaw( Angle( HalfPi ) );
			break;

		case eLookTop:
			l_pNode->Pitch( Angle( -HalfPi ) );
			break;

		case eLookBottom:
			l_pNode->Pitch( Angle( HalfPi ) );
			break;

		default:
			break;
		}
	}
}

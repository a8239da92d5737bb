#pragma once

#include "Trivet3D/main/FrameListener.h"
#include "Trivet3D/main/FrameTarget.h"
#include "Trivet3D/main/ProjectionDirection.h"
#include "Trivet3D/render_system/PrimitiveType.h"
#include "Trivet3D/render_system/Renderable.h"
#include "Trivet3D/render_system/WindowRenderer.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Viewport.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/PixelFormat.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Trivet3D
{
	class Camera;
	class Root;
	class Scene;

	//! A native window of the host: an X11 window id, which the engine only hands to the back-end.
	typedef unsigned long NativeWindowHandle;

	//! Binds a native window to a scene: its camera and the camera's node in that scene, the back-end's
	//! window renderer, and a frame listener fired at three points of the window's frame.
	/*!
	The window's index is unique in the process; its camera is "RenderCamera_<index>" on the node
	"RenderCamera_<index>Node". When the camera cannot be created (its name is taken, or there is no scene)
	the window logs an error and never renders, though its pre- and post-render events still fire.
	The host sets the flags from its own thread; the render thread reads them in the next frame, and a
	change made while a frame runs stays pending for the next one. Resize reaches the renderer and the
	camera through a pre-render event, on the render thread.
	A window is not copied: its renderer targets it alone.
	*/
	class RenderWindow
		: public FrameTarget
		, public Renderable< RenderWindow, WindowRenderer >
		, public MemoryTraced< RenderWindow >
	{
	public:
		RenderWindow( Root * p_pRoot, std::shared_ptr< Scene > p_pScene, NativeWindowHandle p_handle, int p_iWidth, int p_iHeight, Viewport::eTYPE p_eType, Trivet::Resources::ePIXEL_FORMAT p_ePixelFormat = Trivet::Resources::eA8R8G8B8, ePROJECTION_DIRECTION p_eLook = eLookFront );
		~RenderWindow() override;
		RenderWindow( RenderWindow const & ) = delete;
		RenderWindow & operator=( RenderWindow const & ) = delete;

		//! Marks the window changed while it is not initialised, then fires its pre-render events.
		bool PreRender() override;
		//! The window's frame, when it has the focus, is marked for update or p_bForce is set.
		void RenderOneFrame( float const & p_fFrameTime, bool const & p_bForce ) override;
		//! Fires the post-render events; on success the update mark is cleared, unless the window was marked
		//! again after its frame began.
		bool PostRender() override;
		//! Does nothing: the window's frame is RenderOneFrame.
		void Render( ePRIMITIVE_TYPE p_eDisplayMode ) override;

		//! Posts the new size to the renderer and the camera for the next frame, and marks the window for
		//! update; the window size given at construction is kept.
		void Resize( int p_iWidth, int p_iHeight );
		void Focus() { m_bFocused = true; }
		void UnFocus() { m_bFocused = false; }
		bool IsFocused()const { return m_bFocused; }
		void SetToUpdate() { m_uiUpdateRequests++; }
		bool IsToUpdate()const { return m_uiUpdateRequests.load() != m_uiUpdatesDone.load(); }
		//! For the back-end, once it has finished setting the window up.
		void SetInitialised() { m_bInitialised = true; }
		bool IsInitialised()const { return m_bInitialised; }
		void SetChanged( bool p_bChanged ) { m_bChanged = p_bChanged; }
		bool IsChanged()const { return m_bChanged; }
		//! A different mode marks the window changed; the same mode leaves the flag as it is.
		void SetNormalsMode( eNORMALS_MODE p_eMode );
		//! A different value marks the window changed; the same value leaves the flag as it is.
		void SetNormalsVisibility( bool p_bVisible );
		eNORMALS_MODE GetNormalsMode()const { return m_eNormalsMode; }
		bool IsNormalsVisible()const { return m_bShowNormals; }
		void SetDrawType( ePRIMITIVE_TYPE p_eType ) { m_eDrawType = p_eType; }
		ePRIMITIVE_TYPE GetDrawType()const { return m_eDrawType; }

		unsigned int GetIndex()const override { return m_uiIndex; }
		Viewport::eTYPE GetType()const { return m_eType; }
		ePROJECTION_DIRECTION GetLook()const { return m_eLook; }
		NativeWindowHandle GetHandle()const { return m_handle; }
		Trivet::Resources::ePIXEL_FORMAT GetPixelFormat()const { return m_ePixelFormat; }
		int GetWindowWidth()const { return m_iWindowWidth; }
		int GetWindowHeight()const { return m_iWindowHeight; }
		std::shared_ptr< Camera > GetCamera()const { return m_pCamera; }
		std::shared_ptr< Scene > GetMainScene()const { return m_pMainScene; }
		FrameListenerPtr GetListener()const { return m_pListener; }
		Root * GetRoot()const { return m_pRoot; }
		//! The number of windows built so far in the process.
		static unsigned int GetNbRenderWindows() { return s_nbRenderWindows; }

	protected:
		//! The draw type, and for a 2D view the turn of the camera's node towards the projection direction.
		void _setViewPoint();

	private:
		static std::atomic< unsigned int > s_nbRenderWindows;

		unsigned int m_uiIndex;
		Viewport::eTYPE m_eType;
		ePROJECTION_DIRECTION m_eLook;
		NativeWindowHandle m_handle;
		std::atomic< ePRIMITIVE_TYPE > m_eDrawType;
		std::atomic< bool > m_bShowNormals;
		std::atomic< eNORMALS_MODE > m_eNormalsMode;
		std::atomic< bool > m_bInitialised;
		std::atomic< bool > m_bFocused;
		std::atomic< bool > m_bChanged;
		//! The update mark: set while requests outnumber the requests served by successful frames.
		std::atomic< uint32_t > m_uiUpdateRequests;
		std::atomic< uint32_t > m_uiUpdatesDone;
		//! The requests when the last frame began, which its post-render step serves.
		std::atomic< uint32_t > m_uiFrameRequests;
		int m_iWindowWidth;
		int m_iWindowHeight;
		std::shared_ptr< Scene > m_pMainScene;
		std::shared_ptr< Camera > m_pCamera;
		FrameListenerPtr m_pListener;
		Trivet::Resources::ePIXEL_FORMAT m_ePixelFormat;
		//! Not owned.
		Root * m_pRoot;
	};

	typedef std::shared_ptr< RenderWindow > RenderWindowPtr;
}

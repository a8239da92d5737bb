#pragma once

#include "Trivet3D/main/FrameEvent.h"
#include "Trivet3D/main/FrameListener.h"
#include "Trivet3D/main/FrameTarget.h"
#include "Trivet3D/main/PluginBase.h"
#include "Trivet3D/main/ProjectionDirection.h"
#include "Trivet3D/main/RendererDriver.h"
#include "Trivet3D/main/Version.h"
#include "Trivet3D/scene/Viewport.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Path.h"
#include "trivetutils/PixelFormat.h"
#include "trivetutils/PreciseTimer.h"
#include "trivetutils/RecursiveMutex.h"
#include "trivetutils/Thread.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Trivet3D
{
	class RendererServer;
	class RenderWindow;
	class Scene;
	class SceneManager;

	typedef std::shared_ptr< FrameTarget > FrameTargetPtr;
	//! A native window of the host: an X11 window id, which the engine only hands to the back-end.
	typedef unsigned long NativeWindowHandle;

	//! The engine's root: it loads the plug-ins, owns the render windows and runs the render thread.
	/*!
	One root per process, published by its constructor. Each frame of the render thread runs under
	sm_mutex: every window's pre-render step, then (only when they all succeeded) their rendering, the
	frame-period measurement and their post-render step. The thread then sleeps for what is left of the
	frame period (10 ms when nothing is left); EndRendering wakes it.
	Shutdown order: EndRendering releases the materials, overlays, scenes' objects, shaders and GPU
	buffers, renders a last forced frame on the calling thread (which cleans them), sets the end flag,
	waits 500 ms with the lock held, joins the render thread outside the lock, and finally empties the
	material, scene and mesh registries. The destructor releases what the plug-ins handed the engine
	(overlays, render system, windows, the scene manager with everything it owns, drivers) before it
	closes the plug-ins' libraries.
	*/
	class Root : public MemoryTraced< Root >
	{
	public:
		typedef std::map< Trivet::Utils::Path, PluginBasePtr > PluginStrMap;
		typedef std::map< unsigned int, FrameTargetPtr > FrameTargetMap;

		//! The plug-in file is the plug-in name followed by this.
		static char const * const PluginFileExtension;

	public:
		//! A frame rate of 0 is refused with a warning; 1 is used instead.
		explicit Root( unsigned int p_uiWantedFPS = 1000 );
		~Root();
		Root( Root const & ) = delete;
		Root & operator=( Root const & ) = delete;

		static Root * GetSingletonPtr() { return sm_singleton; }

		SceneManager * GetSceneManager()const { return m_pSceneManager.get(); }
		RendererServer & GetRendererServer() { return *m_pRendererServer; }

		//! Loads the plug-in "<name>.so" as given, then from the folder; an admitted plug-in is kept under its
		//! name and, for a back-end, registers its driver. A plug-in kept under that name is returned when it
		//! is of the kind asked for; otherwise nothing is loaded and the result is empty.
		//! Throws VersionException when the plug-in needs a newer major version.
		PluginBasePtr LoadPlugin( PluginBase::eTYPE p_eType, Trivet::Utils::Path const & p_name, Trivet::Utils::Path const & p_folder );
		//! Loads the back-end of that driver type, has its driver create the render system and starts the
		//! render thread. False when the back-end cannot be loaded or registers no driver of that type.
		bool LoadRenderer( RendererDriver::eDRIVER_TYPE p_eType, Trivet::String const & p_strFolder );

		//! Starts the render thread unless it runs already.
		void StartRendering();
		//! One forced frame on the calling thread, only while no render thread was started.
		void RenderOneFrame();
		//! Ends rendering (last frame, end flag, thread joined) and clears the managers; does nothing
		//! unless the render thread was started.
		void EndRendering();

		//! A new render window on the native window, built on the calling thread without the root lock (it
		//! creates its camera in the scene and initialises its renderer), then entered in the window table.
		std::shared_ptr< RenderWindow > CreateRenderWindow( std::shared_ptr< Scene > p_pScene, NativeWindowHandle p_handle, int p_iWidth, int p_iHeight, Viewport::eTYPE p_eType, Trivet::Resources::ePIXEL_FORMAT p_ePixelFormat = Trivet::Resources::eA8R8G8B8, ePROJECTION_DIRECTION p_eLook = eLookFront );
		//! Enters the window in the table under its own index, replacing a window of that index.
		void AddRenderWindow( FrameTargetPtr const & p_pWindow );
		//! Removes the window of that index; false when there is none.
		bool RemoveRenderWindow( unsigned int p_uiIndex );
		//! Removes the window with that window's index; false for an empty pointer.
		bool RemoveRenderWindow( FrameTargetPtr const & p_pWindow );
		void RemoveAllRenderWindows();
		std::size_t GetRenderWindowCount()const;

		//! Queues the event on the root's listener.
		void PostEvent( FrameEventPtr const & p_pEvent );
		//! Fires that queue of the root's listener; its result is dropped.
		void FireEvents( FrameEvent::eTYPE p_eType );

		//! Body of the render thread; p_pParam is the root.
		static unsigned int MainLoop( void * p_pParam );

		bool IsStarted()const { return m_bStarted; }
		bool IsEnded()const { return m_bEnded; }
		unsigned int GetWantedFPS()const { return m_uiWantedFPS; }
		//! The frame period, in seconds.
		float GetFrameTime()const { return m_fFrameTime; }
		//! Seconds left of the frame period after the last measured frame.
		float GetRemainingTime()const { return m_fRemaining; }
		Version const & GetVersion()const { return m_version; }

	public:
		//! Guards the window table, the root's events, each whole frame and the shutdown.
		static Trivet::MultiThreading::RecursiveMutex sm_mutex;

	private:
		PluginBasePtr _createPlugin( PluginBase::eTYPE p_eType, Trivet::String const & p_strFileName );
		void _renderOneFrame( bool p_bForce );
		bool _preUpdate();
		void _update( bool p_bForce );
		bool _postUpdate();
		FrameTargetMap _getWindows();
		//! The shutdown's releases before its last frame.
		void _releaseSceneObjects();
		//! The shutdown's last step, once the render thread has ended.
		void _clearManagers();
		//! Empties the managers that outlive the root of the objects the back-end made.
		void _releaseBackEndObjects();
		void _sleep( unsigned int p_uiMilliseconds );
		void _setEnded();
		void _joinRenderThread();

	private:
		static Root * sm_singleton;

		PluginStrMap m_mapPlugins;
		std::unique_ptr< RendererServer > m_pRendererServer;
		FrameTargetMap m_mapWindows;
		Trivet::Utils::PreciseTimer m_timer;
		std::atomic< bool > m_bEnded;
		std::unique_ptr< Trivet::MultiThreading::Thread > m_pThread;
		unsigned int m_uiWantedFPS;
		float m_fFrameTime;
		std::atomic< float > m_fRemaining;
		std::atomic< bool > m_bStarted;
		Version m_version;
		FrameListenerPtr m_pFrameListener;
		//! Destroyed by the root once the windows are gone, before the plug-ins are unloaded.
		std::unique_ptr< SceneManager > m_pSceneManager;
		//! Wakes the render thread's sleep when rendering ends.
		std::mutex m_sleepMutex;
		std::condition_variable m_sleepCondition;
		std::atomic< std::thread::id > m_renderThreadId;
	};
}

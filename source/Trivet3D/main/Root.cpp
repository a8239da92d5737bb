#include "Trivet3D/main/Root.h"

#include "Trivet3D/main/DividerPlugin.h"
#include "Trivet3D/main/ImporterPlugin.h"
#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/main/RendererPlugin.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/TextFont.h"
#include "Trivet3D/main/VersionException.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/ShaderManager.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/SceneManager.h"

#include "trivetutils/ScopedLock.h"

#include <chrono>
#include <exception>
#include <climits>

using namespace Trivet;
using namespace Trivet::MultiThreading;
using namespace Trivet::Utils;

namespace Trivet3D
{
	char const * const Root::PluginFileExtension = ".so";
	Root * Root::sm_singleton = nullptr;
	RecursiveMutex Root::sm_mutex;

	Root::Root( unsigned int p_uiWantedFPS )
		: m_pRendererServer( std::make_unique< RendererServer >() )
		, m_bEnded( false )
		, m_uiWantedFPS( p_uiWantedFPS )
		, m_bStarted( false )
		, m_version( 0, 6 )
		, m_pFrameListener( std::make_shared< FrameListener >() )
		, m_pSceneManager( std::make_unique< SceneManager >() )
	{
		if ( m_uiWantedFPS == 0 )
		{
			Logger::LogWarning( "Root :: Root - Wanted frame rate %u is out of range, 1 is used", p_uiWantedFPS );
			m_uiWantedFPS = 1;
		}

		m_fFrameTime = 1.0f / float( m_uiWantedFPS );
		m_fRemaining = m_fFrameTime;
		sm_singleton = this;
		m_timer.Time();
	}

	Root::~Root()
	{
		if ( !m_bEnded )
		{
			EndRendering();
		}

		_setEnded();
		// A thread started after the end returns at once; it must be gone before the render system is.
		_joinRenderThread();
		_releaseBackEndObjects();

		if ( RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr() )
		{
			delete l_pRenderSystem;
		}

		RemoveAllRenderWindows();
		// Scenes, meshes, materials and shader programs hold the back-end's renderers, buffers and programs.
		m_pSceneManager.reset();
		// What their destruction handed back must be cleaned while the back-end's code is loaded.
		BufferManager::Cleanup();
		BufferManager::Update();
		m_pRendererServer.reset();
		m_mapPlugins.clear();

		if ( sm_singleton == this )
		{
			sm_singleton = nullptr;
		}

		m_pFrameListener.reset();
	}

	PluginBasePtr Root::LoadPlugin( PluginBase::eTYPE p_eType, Path const & p_name, Path const & p_folder )
	{
		String l_strFileName = p_name + PluginFileExtension;
		PluginStrMap::const_iterator l_it = m_mapPlugins.find( p_name );

		if ( l_it != m_mapPlugins.end() )
		{
			if ( l_it->second->GetType() == p_eType )
			{
				return l_it->second;
			}

			Logger::LogError( String( "Root :: LoadPlugin - Plugin [" ) + p_name + "] is already loaded as another kind", false );
			return PluginBasePtr();
		}

		PluginBasePtr l_pReturn;

		try
		{
			l_pReturn = _createPlugin( p_eType, l_strFileName );
		}
		catch ( ... )
		{
			l_pReturn.reset();

			if ( !p_folder.empty() )
			{
				try
				{
					l_pReturn = _createPlugin( p_eType, p_folder / l_strFileName );
				}
				catch ( ... )
				{
					l_pReturn.reset();
					Logger::LogError( String( "Root :: LoadPlugin - Fail" ), false );
				}
			}
		}

		if ( l_pReturn )
		{
			Version l_required( 0, 0 );
			l_pReturn->GetRequiredVersion( l_required );

			if ( !( l_required <= m_version ) )
			{
				throw VersionException( l_required, m_version, __FILE_NAME__, "Trivet3D::Root::LoadPlugin", __LINE__ );
			}

			m_mapPlugins[p_name] = l_pReturn;

			if ( p_eType == PluginBase::eRenderSystem )
			{
				static_cast< RendererPlugin & >( *l_pReturn ).RegisterPlugin( *this );
			}
		}

		return l_pReturn;
	}

	bool Root::LoadRenderer( RendererDriver::eDRIVER_TYPE p_eType, String const & p_strFolder )
	{
		String l_strName = m_pRendererServer->GetRendererName( p_eType );

		if ( !LoadPlugin( PluginBase::eRenderSystem, Path( l_strName ), Path( p_strFolder ) ) )
		{
			return false;
		}

		RendererDriverPtr l_pDriver = m_pRendererServer->GetRenderer( p_eType );

		if ( !l_pDriver )
		{
			return false;
		}

		// A second render system would replace the published one and strand everything drawn by the first.
		if ( RenderSystem::GetSingletonPtr() )
		{
			Logger::LogWarning( String( "Root :: LoadRenderer - A render system exists already, none is created by [" ) + l_pDriver->GetName() + "]" );
		}
		else
		{
			l_pDriver->CreateRenderSystem( m_pSceneManager.get() );
		}

		StartRendering();
		return true;
	}

	void Root::StartRendering()
	{
		ScopedLock l_lock( sm_mutex );

		if ( !m_bStarted )
		{
			// Kept joinable: EndRendering and the destructor wait for the thread instead of killing it.
			m_pThread.reset( Thread::Create( &Root::MainLoop, this, false ) );
			m_bStarted = true;
		}
	}

	void Root::RenderOneFrame()
	{
		if ( !m_bStarted )
		{
			ScopedLock l_lock( sm_mutex );

			if ( _preUpdate() )
			{
				_update( true );
				_postUpdate();
			}
		}
	}

	void Root::EndRendering()
	{
		{
			ScopedLock l_lock( sm_mutex );

			if ( !m_bStarted )
			{
				return;
			}

			_releaseSceneObjects();

			if ( RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr() )
			{
				l_pRenderSystem->CleanupRenderers();
			}

			_renderOneFrame( true );
			_setEnded();
			// The render thread is asleep (woken by _setEnded, it returns) or waits for the lock at the start
			// of a frame, which it will leave at once.
			std::this_thread::sleep_for( std::chrono::milliseconds( 500 ) );
		}

		// Outside the lock: a thread waiting for it must get it to see the end flag.
		_joinRenderThread();
		m_bStarted = false;

		ScopedLock l_lock( sm_mutex );
		_clearManagers();
	}

	RenderWindowPtr Root::CreateRenderWindow( ScenePtr p_pScene, NativeWindowHandle p_handle, int p_iWidth, int p_iHeight, Viewport::eTYPE p_eType, Resources::ePIXEL_FORMAT p_ePixelFormat, ePROJECTION_DIRECTION p_eLook )
	{
		// Built without the lock: frames never see a half-built window.
		RenderWindowPtr l_pReturn = std::make_shared< RenderWindow >( this, p_pScene, p_handle, p_iWidth, p_iHeight, p_eType, p_ePixelFormat, p_eLook );
		AddRenderWindow( l_pReturn );
		return l_pReturn;
	}

	void Root::AddRenderWindow( FrameTargetPtr const & p_pWindow )
	{
		if ( p_pWindow )
		{
			ScopedLock l_lock( sm_mutex );
			m_mapWindows[p_pWindow->GetIndex()] = p_pWindow;
		}
	}

	bool Root::RemoveRenderWindow( unsigned int p_uiIndex )
	{
		FrameTargetPtr l_pWindow;
		ScopedLock l_lock( sm_mutex );
		FrameTargetMap::iterator l_it = m_mapWindows.find( p_uiIndex );

		if ( l_it == m_mapWindows.end() )
		{
			return false;
		}

		l_pWindow = l_it->second;
		m_mapWindows.erase( l_it );
		l_pWindow.reset();
		return true;
	}

	bool Root::RemoveRenderWindow( FrameTargetPtr const & p_pWindow )
	{
		return p_pWindow ? RemoveRenderWindow( p_pWindow->GetIndex() ) : false;
	}

	void Root::RemoveAllRenderWindows()
	{
		FrameTargetMap l_mapWindows;
		ScopedLock l_lock( sm_mutex );
		l_mapWindows.swap( m_mapWindows );
		l_mapWindows.clear();
	}

	std::size_t Root::GetRenderWindowCount()const
	{
		ScopedLock l_lock( sm_mutex );
		return m_mapWindows.size();
	}

	void Root::PostEvent( FrameEventPtr const & p_pEvent )
	{
		ScopedLock l_lock( sm_mutex );
		m_pFrameListener->PostEvent( p_pEvent );
	}

	void Root::FireEvents( FrameEvent::eTYPE p_eType )
	{
		ScopedLock l_lock( sm_mutex );
		m_pFrameListener->FireEvents( p_eType );
	}

	unsigned int Root::MainLoop( void * p_pParam )
	{
		Root * l_pRoot = static_cast< Root * >( p_pParam );
		l_pRoot->m_renderThreadId = std::this_thread::get_id();

		while ( !l_pRoot->m_bEnded )
		{
			l_pRoot->_renderOneFrame( false );
			float l_fRemaining = l_pRoot->m_fRemaining;
			// Not positive, or not a number: the 10 ms floor.
			unsigned int l_uiSleep = 10;

			if ( l_fRemaining > 0.0f )
			{
				l_uiSleep = static_cast< unsigned int >( l_fRemaining * 1000.0f );
			}

			l_pRoot->_sleep( l_uiSleep );
		}

		return 0;
	}

	PluginBasePtr Root::_createPlugin( PluginBase::eTYPE p_eType, String const & p_strFileName )
	{
		PluginBasePtr l_pReturn;

		switch ( p_eType )
		{
		case PluginBase::eRenderSystem:
			l_pReturn.reset( new RendererPlugin( p_strFileName ) );
			break;

		case PluginBase::eImporter:
			l_pReturn.reset( new ImporterPlugin( p_strFileName ) );
			break;

		case PluginBase::eDivider:
			l_pReturn.reset( new DividerPlugin( p_strFileName ) );
			break;
		}

		return l_pReturn;
	}

	void Root::_renderOneFrame( bool p_bForce )
	{
		ScopedLock l_lock( sm_mutex );

		// Once the end flag is set, the render thread runs no frame; the shutdown's forced frame still runs.
		if ( m_bEnded && !p_bForce )
		{
			return;
		}

		if ( _preUpdate() )
		{
			_update( p_bForce );
			_postUpdate();
		}
	}

	bool Root::_preUpdate()
	{
		bool l_bReturn = true;
		FrameTargetMap l_mapWindows = _getWindows();

		for ( FrameTargetMap::iterator l_it = l_mapWindows.begin(); l_it != l_mapWindows.end() && l_bReturn; ++l_it )
		{
			l_bReturn = l_it->second->PreRender();
		}

		m_pFrameListener->FireEvents( FrameEvent::ePreRender );
		return l_bReturn;
	}

	void Root::_update( bool p_bForce )
	{
		FrameTargetMap l_mapWindows = _getWindows();

		for ( FrameTargetMap::value_type const & l_pair : l_mapWindows )
		{
			// A failure inside one window's frame (a back-end that cannot load OpenGL) is logged; it must not
			// end the render thread, where nothing else would catch it.
			try
			{
				l_pair.second->RenderOneFrame( m_fFrameTime, p_bForce );
			}
			catch ( std::exception const & p_exc )
			{
				Logger::LogError( "Root :: RenderOneFrame - Window %u: %s", l_pair.first, p_exc.what() );
			}
			catch ( ... )
			{
				Logger::LogError( "Root :: RenderOneFrame - Window %u: the frame failed", l_pair.first );
			}
		}

		double l_dElapsed = m_timer.Time();
		m_fRemaining = float( double( m_fFrameTime ) - l_dElapsed );
	}

	bool Root::_postUpdate()
	{
		bool l_bReturn = true;
		FrameTargetMap l_mapWindows = _getWindows();

		for ( FrameTargetMap::iterator l_it = l_mapWindows.begin(); l_it != l_mapWindows.end() && l_bReturn; ++l_it )
		{
			l_bReturn = l_it->second->PostRender();
		}

		m_pFrameListener->FireEvents( FrameEvent::ePostRender );
		return l_bReturn;
	}

	Root::FrameTargetMap Root::_getWindows()
	{
		// A copy: a window's events may change the table while the frame walks it.
		ScopedLock l_lock( sm_mutex );
		return m_mapWindows;
	}

	void Root::_releaseSceneObjects()
	{
		// Everything handed over here is cleaned by the last frame, on the thread that renders it.
		MaterialManager * l_pMaterialManager = m_pSceneManager->GetMaterialManager();
		l_pMaterialManager->DeleteAll();
		OverlayManager::GetSingleton().Cleanup();
		m_pSceneManager->ClearScenes();

		if ( ShaderManager * l_pShaderManager = l_pMaterialManager->GetShaderManager() )
		{
			l_pShaderManager->ClearShaders();
		}

		BufferManager::Cleanup();
	}

	void Root::_releaseBackEndObjects()
	{
		// The overlay manager, the text fonts' buffers and the buffer manager outlive the root, and the
		// scene manager's objects outlive the render system: what they hold of the back-end goes now.
		OverlayManager::GetSingleton().Cleanup();
		TextFont::ReleaseBuffers();
		MaterialManager * l_pMaterialManager = m_pSceneManager->GetMaterialManager();
		l_pMaterialManager->DeleteAll();
		l_pMaterialManager->Clear();
		m_pSceneManager->ClearScenes();
		m_pSceneManager->Clear();
		m_pSceneManager->GetMeshManager()->Clear();

		if ( ShaderManager * l_pShaderManager = l_pMaterialManager->GetShaderManager() )
		{
			l_pShaderManager->ClearShaders();
			l_pShaderManager->Update();
		}

		BufferManager::Cleanup();
		BufferManager::Update();
	}

	void Root::_clearManagers()
	{
		m_pSceneManager->GetMaterialManager()->Clear();
		m_pSceneManager->Clear();
		m_pSceneManager->GetMeshManager()->Clear();
	}

	void Root::_sleep( unsigned int p_uiMilliseconds )
	{
		std::unique_lock< std::mutex > l_lock( m_sleepMutex );
		m_sleepCondition.wait_for( l_lock, std::chrono::milliseconds( p_uiMilliseconds ), [this]()
		{
			return m_bEnded.load();
		} );
	}

	void Root::_setEnded()
	{
		{
			std::lock_guard< std::mutex > l_lock( m_sleepMutex );
			m_bEnded = true;
		}
		m_sleepCondition.notify_all();
	}

	void Root::_joinRenderThread()
	{
		std::unique_ptr< Thread > l_pThread;
		{
			ScopedLock l_lock( sm_mutex );

			// The render thread cannot wait for itself: the thread stays for the destructor to join.
			if ( !m_pThread || m_renderThreadId.load() == std::this_thread::get_id() )
			{
				return;
			}

			l_pThread = std::move( m_pThread );
		}

		while ( !l_pThread->Wait( UINT_MAX ) )
		{
		}
	}
}

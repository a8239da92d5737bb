#pragma once

#include "plugins/RecordingBackend/RecordingLog.h"
#include "support/TempFolder.h"

#include "Trivet3D/main/PluginBase.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include <dlfcn.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace TrivetTest
{
	//! The recording back-end's file in the binary folder.
	inline std::string RecordingBackendPath()
	{
		return BinaryFolder() + "/RecordingBackend.so";
	}

	//! The call log of the recording back-end loaded from that file, or null while it is not loaded.
	inline RecordingLog * FindRecordingLog( std::string const & p_strPath = RecordingBackendPath() )
	{
		RecordingLog * l_pReturn = nullptr;

		if ( void * l_pHandle = dlopen( p_strPath.c_str(), RTLD_NOW | RTLD_NOLOAD ) )
		{
			if ( RecordingBackendLogFunction l_pfnLog = reinterpret_cast< RecordingBackendLogFunction >( dlsym( l_pHandle, "RecordingBackendLog" ) ) )
			{
				l_pReturn = l_pfnLog();
			}

			dlclose( l_pHandle );
		}

		return l_pReturn;
	}

	//! Writes the render system's geometry-shader flag, which only back-ends may set.
	struct GeometryShaderFlag : public Trivet3D::RenderSystem
	{
		static void Set( bool p_bValue ) { sm_useGeometryShaders = p_bValue; }
	};

	//! A root with the recording back-end loaded from the binary folder and its render system created,
	//! without a render thread; the back-end's log is emptied once it is set up, and its shader settings
	//! are back to their defaults (no program given, every compile and link succeeds).
	class RecordingRoot
	{
	public:
		explicit RecordingRoot( unsigned int p_uiWantedFPS = 1000 )
			: m_pRoot( std::make_unique< Trivet3D::Root >( p_uiWantedFPS ) )
		{
			if ( !m_pRoot->LoadPlugin( Trivet3D::PluginBase::eRenderSystem, Trivet::Utils::Path( "RecordingBackend" ), Trivet::Utils::Path( BinaryFolder() ) ) )
			{
				throw std::runtime_error( "the recording back-end did not load" );
			}

			m_pLog = FindRecordingLog();
			Trivet3D::RendererDriverPtr l_pDriver = m_pRoot->GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eOpenGl3 );

			if ( !m_pLog || !l_pDriver )
			{
				throw std::runtime_error( "the recording back-end registered nothing" );
			}

			l_pDriver->CreateRenderSystem( m_pRoot->GetSceneManager() );
			m_pLog->Clear();
			m_pLog->ResetShaders();
		}

		//! Leaves the geometry-shader flag off for the next test.
		~RecordingRoot()
		{
			Reset();
			GeometryShaderFlag::Set( false );
		}

		RecordingRoot( RecordingRoot const & ) = delete;
		RecordingRoot & operator=( RecordingRoot const & ) = delete;

		Trivet3D::Root & GetRoot() { return *m_pRoot; }
		RecordingLog & Log() { return *m_pLog; }
		Trivet3D::RenderSystem & GetRenderSystem() { return *Trivet3D::RenderSystem::GetSingletonPtr(); }

		//! Destroys the root (and with it the render system) now.
		void Reset() { m_pRoot.reset(); }

		//! The render system reports geometry-shader support, or not; programs created afterwards get a
		//! geometry stage only with it. The back-end's first Initialise turns the support off again.
		void SetGeometryShaders( bool p_bSupported ) { GeometryShaderFlag::Set( p_bSupported ); }

	private:
		std::unique_ptr< Trivet3D::Root > m_pRoot;
		RecordingLog * m_pLog = nullptr;
	};
}

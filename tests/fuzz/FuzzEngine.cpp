/*
 * Sets up the engine once per process around a back-end loaded from the executable's own folder,
 * and gives fuzz targets a scratch file and a new scene manager per input. A missing plugin or
 * driver aborts, so a broken setup cannot pass for a quiet run.
 */
#include "FuzzEngine.h"

#include "Trivet3D/main/PluginBase.h"
#include "Trivet3D/main/RendererDriver.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/SceneManager.h"

#include "trivetutils/Path.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace TrivetFuzz
{
	FuzzEngine & FuzzEngine::Get()
	{
		static FuzzEngine s_engine;
		return s_engine;
	}

	FuzzEngine::FuzzEngine()
		: m_strFolder( std::filesystem::canonical( "/proc/self/exe" ).parent_path().string() )
		, m_pRoot( std::make_unique< Trivet3D::Root >( 1000 ) )
	{
		// Reads m_strFolder, which is declared before m_pRoot and so is already set when the root
		// is made.
		if ( !m_pRoot->LoadPlugin( Trivet3D::PluginBase::eRenderSystem, Trivet::Utils::Path( "RecordingBackend" ), Trivet::Utils::Path( m_strFolder ) ) )
		{
			std::fprintf( stderr, "fuzz: the recording back-end did not load from %s\n", m_strFolder.c_str() );
			std::abort();
		}

		Trivet3D::RendererDriverPtr l_pDriver = m_pRoot->GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eOpenGl3 );

		if ( !l_pDriver )
		{
			std::fprintf( stderr, "fuzz: the recording back-end registered no driver\n" );
			std::abort();
		}

		l_pDriver->CreateRenderSystem( m_pRoot->GetSceneManager() );

		if ( Trivet3D::RenderSystem * l_pRenderSystem = Trivet3D::RenderSystem::GetSingletonPtr() )
		{
			l_pRenderSystem->Initialise();
		}
	}

	std::string WriteInput( uint8_t const * p_pData, std::size_t p_uiSize, std::string const & p_strExtension )
	{
		// The process id keeps parallel fuzzers apart; within one process, a later input with the
		// same extension overwrites the earlier one.
		std::string l_strPath = ( std::filesystem::temp_directory_path() / ( "trivet-fuzz-" + std::to_string( getpid() ) + p_strExtension ) ).string();
		std::ofstream l_stream( l_strPath, std::ios::binary | std::ios::trunc );
		l_stream.write( reinterpret_cast< char const * >( p_pData ), std::streamsize( p_uiSize ) );
		// The stream closes as the function returns, so the bytes are flushed before the caller
		// opens the path.
		return l_strPath;
	}

	std::unique_ptr< Trivet3D::SceneManager > NewSceneManager()
	{
		// Called for its effect: the root and render system must exist before a manager is made.
		FuzzEngine::Get();
		std::unique_ptr< Trivet3D::SceneManager > l_pManager = std::make_unique< Trivet3D::SceneManager >();
		l_pManager->CreateScene( "MainScene" );
		return l_pManager;
	}
}

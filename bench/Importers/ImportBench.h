/*
 * Shared harness for timing a model import through an engine plug-in and through assimp.
 * EngineImport builds one host, which loads the render system and the importer plug-in, makes a
 * trial import and then times repeated imports, emptying the scene and managers between them with
 * the clock stopped. AssimpImport reads the same path with a new importer object each time. Both
 * skip the benchmark with a message when the file does not exist.
 */
#pragma once

#include "Trivet3D/main/Importer.h"
#include "Trivet3D/main/ImporterPlugin.h"
#include "Trivet3D/main/RendererDriver.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace TrivetBench
{
	//! A root with the OpenGL 3 back-end's render system (no window: imports make no GL call) and the scene
	//! "MainScene", and an importer plug-in, all loaded from the program's folder.
	struct ImportHost
	{
		explicit ImportHost( std::string const & p_strPlugin )
		{
			// The link leads to the running program, so plug-ins are found beside it whatever the
			// working directory is.
			std::filesystem::path l_folder = std::filesystem::read_symlink( "/proc/self/exe" ).parent_path();
			m_pRoot = std::make_unique< Trivet3D::Root >( 1000 );

			// This comes before the scene is created. If the plug-in or its driver is not
			// available, construction goes on without a render system.
			if ( m_pRoot->LoadPlugin( Trivet3D::PluginBase::eRenderSystem, Trivet::Utils::Path( "OglCoreBackend" ), Trivet::Utils::Path( l_folder.string() ) ) )
			{
				if ( Trivet3D::RendererDriverPtr l_pDriver = m_pRoot->GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eOpenGl3 ) )
				{
					l_pDriver->CreateRenderSystem( m_pRoot->GetSceneManager() );
				}
			}

			m_pScene = m_pRoot->GetSceneManager()->CreateScene( "MainScene" );
			// The cast gives null both when nothing was loaded and when the plug-in is of another
			// kind. Import checks for this and returns false.
			m_pPlugin = std::dynamic_pointer_cast< Trivet3D::ImporterPlugin >( m_pRoot->LoadPlugin( Trivet3D::PluginBase::eImporter, Trivet::Utils::Path( p_strPlugin ), Trivet::Utils::Path( l_folder.string() ) ) );
		}

		~ImportHost()
		{
			// Clear uses the scene and the root, so it must run before either is reset.
			Clear();
			m_pScene.reset();
			m_pRoot.reset();
		}

		bool Import( std::string const & p_strPath )
		{
			// A new importer is made for each call and destroyed on return, so no parser state
			// carries over and its creation is part of the timed work.
			std::unique_ptr< Trivet3D::Importer > l_pImporter( m_pPlugin ? m_pPlugin->CreateImporter( m_pRoot->GetSceneManager() ) : nullptr );
			return l_pImporter && m_pScene->ImportExternal( p_strPath, l_pImporter.get() );
		}

		// Empties the scene but keeps the object, so the next Import can fill m_pScene again.
		void Clear()
		{
			m_pScene->ClearScene();
			m_pRoot->GetSceneManager()->GetMeshManager()->Clear();
			m_pRoot->GetSceneManager()->GetMaterialManager()->Clear();
		}

		std::unique_ptr< Trivet3D::Root > m_pRoot;
		Trivet3D::Importer::ScenePtr m_pScene;
		std::shared_ptr< Trivet3D::ImporterPlugin > m_pPlugin;
	};

	//! The engine's import of the file, each time into emptied managers.
	inline void EngineImport( benchmark::State & p_state, std::string const & p_strPlugin, std::string const & p_strPath )
	{
		ImportHost l_host( p_strPlugin );

		// The untimed trial import proves that plug-in and file work, because the timed loop does
		// not check its results.
		if ( !std::filesystem::exists( p_strPath ) || !l_host.Import( p_strPath ) )
		{
			p_state.SkipWithError( ( "cannot import " + p_strPath ).c_str() );
			return;
		}

		// Removes what the trial import left, so the first timed import starts as empty as the
		// later ones.
		l_host.Clear();

		for ( auto _ : p_state )
		{
			benchmark::DoNotOptimize( l_host.Import( p_strPath ) );
			p_state.PauseTiming();
			l_host.Clear();
			p_state.ResumeTiming();
		}
	}

	//! assimp's import of the same file, without post-processing.
	inline void AssimpImport( benchmark::State & p_state, std::string const & p_strPath )
	{
		if ( !std::filesystem::exists( p_strPath ) )
		{
			p_state.SkipWithError( ( "missing " + p_strPath ).c_str() );
			return;
		}

		for ( auto _ : p_state )
		{
			// The importer owns the scene it returns, so its destruction at the end of each
			// iteration, which is timed, frees that scene.
			Assimp::Importer l_importer;
			benchmark::DoNotOptimize( l_importer.ReadFile( p_strPath, 0 ) );
		}
	}

	inline std::string TestModel( std::string const & p_strName )
	{
		return "/usr/share/assimp/models/" + p_strName;
	}
}

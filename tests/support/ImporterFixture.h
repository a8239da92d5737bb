#pragma once

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "Trivet3D/main/Importer.h"
#include "Trivet3D/main/ImporterPlugin.h"
#include "Trivet3D/main/RendererDriver.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/Submesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace TrivetTest
{
	//! The render back-end the importer tests register, and the driver type it registers: the OpenGL 3
	//! back-end, without a window (no GL context exists, so nothing an import does may call OpenGL).
	struct ImportBackend
	{
		static constexpr char const * Name = "OglCoreBackend";
		static constexpr Trivet3D::RendererDriver::eDRIVER_TYPE Driver = Trivet3D::RendererDriver::eOpenGl3;
	};

	//! A root with the import back-end's render system, the scene "MainScene", the engine's log captured,
	//! and importers made by an importer plug-in loaded through Root::LoadPlugin.
	class ImporterFixture : public ::testing::Test
	{
	protected:
		ImporterFixture()
			: m_pRoot( std::make_unique< Trivet3D::Root >( 1000 ) )
		{
			if ( !m_pRoot->LoadPlugin( Trivet3D::PluginBase::eRenderSystem, Trivet::Utils::Path( ImportBackend::Name ), Trivet::Utils::Path( BinaryFolder() ) ) )
			{
				throw std::runtime_error( "the render back-end did not load" );
			}

			Trivet3D::RendererDriverPtr l_pDriver = m_pRoot->GetRendererServer().GetRenderer( ImportBackend::Driver );

			if ( !l_pDriver )
			{
				throw std::runtime_error( "the render back-end registered no driver" );
			}

			l_pDriver->CreateRenderSystem( m_pRoot->GetSceneManager() );
			m_pScene = Manager()->CreateScene( "MainScene" );
			m_log.Clear();
		}

		~ImporterFixture()override
		{
			m_arrayImporters.clear();
			m_pScene.reset();
			m_pRoot.reset();
		}

		Trivet3D::SceneManager * Manager() { return m_pRoot->GetSceneManager(); }
		Trivet3D::Root & GetRoot() { return *m_pRoot; }

		//! The importer plug-in of that name, loaded from the binary folder.
		std::shared_ptr< Trivet3D::ImporterPlugin > LoadImporterPlugin( std::string const & p_strName )
		{
			Trivet3D::PluginBasePtr l_pPlugin = m_pRoot->LoadPlugin( Trivet3D::PluginBase::eImporter, Trivet::Utils::Path( p_strName ), Trivet::Utils::Path( BinaryFolder() ) );
			return std::dynamic_pointer_cast< Trivet3D::ImporterPlugin >( l_pPlugin );
		}

		//! A new importer of the plug-in, owned by the fixture.
		Trivet3D::Importer & NewImporter( std::string const & p_strPlugin )
		{
			std::shared_ptr< Trivet3D::ImporterPlugin > l_pPlugin = LoadImporterPlugin( p_strPlugin );

			if ( !l_pPlugin )
			{
				throw std::runtime_error( "the importer plug-in " + p_strPlugin + " did not load" );
			}

			m_arrayImporters.emplace_back( l_pPlugin->CreateImporter( Manager() ) );

			if ( !m_arrayImporters.back() )
			{
				throw std::runtime_error( "the importer plug-in " + p_strPlugin + " made no importer" );
			}

			return *m_arrayImporters.back();
		}

		//! Imports the file with a new importer of the plug-in into "MainScene", as a host does.
		bool ImportFile( std::string const & p_strPlugin, std::string const & p_strPath )
		{
			Trivet3D::Importer & l_importer = NewImporter( p_strPlugin );
			return m_pScene ? m_pScene->ImportExternal( p_strPath, &l_importer ) : l_importer.Import( Trivet::Utils::Path( p_strPath ) );
		}

		//! The log lines, without time stamps, that contain the text.
		std::vector< std::string > LogLines( std::string const & p_strPart = std::string() )const
		{
			std::vector< std::string > l_arrayReturn;

			for ( std::string const & l_strLine : m_log.Messages() )
			{
				if ( l_strLine.find( p_strPart ) != std::string::npos )
				{
					l_arrayReturn.push_back( l_strLine );
				}
			}

			return l_arrayReturn;
		}

		//! Empties the scene and the managers, as between two unrelated imports.
		void ClearAll()
		{
			m_arrayImporters.clear();
			m_pScene->ClearScene();
			Manager()->GetMeshManager()->Clear();
			Manager()->GetMaterialManager()->Clear();
		}

		//! Imports damaged copies of the file's bytes: cut at every byte (small files) or at 200 places, and
		//! with 200 random byte changes. Each copy imports, or fails with an error logged.
		void ExpectDamageHandled( std::string const & p_strPlugin, std::string const & p_strBytes, std::string const & p_strName, size_t p_uiSmall = 1024 )
		{
			std::mt19937 l_random( 1234u );
			std::vector< std::string > l_arrayCopies;

			if ( p_strBytes.size() <= p_uiSmall )
			{
				for ( size_t i = 0; i < p_strBytes.size(); ++i )
				{
					l_arrayCopies.push_back( p_strBytes.substr( 0, i ) );
				}
			}
			else
			{
				for ( int i = 0; i < 200; ++i )
				{
					l_arrayCopies.push_back( p_strBytes.substr( 0, l_random() % p_strBytes.size() ) );
				}
			}

			for ( int i = 0; i < 200 && !p_strBytes.empty(); ++i )
			{
				std::string l_strCopy = p_strBytes;

				for ( unsigned j = 0, l_uiCount = 1 + l_random() % 4; j < l_uiCount; ++j )
				{
					l_strCopy[l_random() % l_strCopy.size()] = char( l_random() );
				}

				l_arrayCopies.push_back( l_strCopy );
			}

			std::string l_strPath = m_folder.File( p_strName );

			for ( size_t i = 0; i < l_arrayCopies.size(); ++i )
			{
				SCOPED_TRACE( "damaged copy " + std::to_string( i ) + " of " + std::to_string( l_arrayCopies.size() ) + ", " + std::to_string( l_arrayCopies[i].size() ) + " bytes" );
				m_folder.Write( p_strName, l_arrayCopies[i] );
				m_log.Clear();
				size_t l_uiMeshes = MeshCount();
				bool l_bImported = ImportFile( p_strPlugin, l_strPath );

				if ( !l_bImported )
				{
					EXPECT_FALSE( LogLines( "***ERROR***" ).empty() ) << "a failed import logs an error";
					EXPECT_EQ( l_uiMeshes, MeshCount() ) << "a failed import registers no mesh";
				}

				ClearAll();
			}
		}

		size_t MeshCount() { return Manager()->GetMeshManager()->GetElementCount(); }
		size_t MaterialCount() { return Manager()->GetMaterialManager()->GetElementCount(); }

	protected:
		LogCapture m_log;
		std::unique_ptr< Trivet3D::Root > m_pRoot;
		Trivet3D::Importer::ScenePtr m_pScene;
		std::vector< std::unique_ptr< Trivet3D::Importer > > m_arrayImporters;
		TempFolder m_folder;
	};

	//! The folder of assimp's test models; empty when the package is not installed.
	inline std::string TestModelsFolder()
	{
		char const * l_szFolder = "/usr/share/assimp/models";
		return std::filesystem::is_directory( l_szFolder ) ? std::string( l_szFolder ) : std::string();
	}

#define TRIVET_REQUIRE_TEST_MODELS() \
	if ( TrivetTest::TestModelsFolder().empty() ) \
		GTEST_SKIP() << "the package assimp-testmodels is not installed: its models are missing"

	//! A point in world space: the node's matrix (column-major, as the pipeline multiplies it) applied.
	inline std::array< float, 3 > ToWorld( Trivet3D::SceneNode const * p_pNode, float const * p_pPoint )
	{
		std::array< float, 3 > l_result = { p_pPoint[0], p_pPoint[1], p_pPoint[2] };

		for ( Trivet3D::SceneNode const * l_pNode = p_pNode; l_pNode; l_pNode = l_pNode->GetParent() )
		{
			float const * l_m = l_pNode->GetRotationMatrix().const_ptr();
			std::array< float, 3 > l_in = l_result;

			for ( int i = 0; i < 3; ++i )
			{
				l_result[i] = l_m[i] * l_in[0] + l_m[4 + i] * l_in[1] + l_m[8 + i] * l_in[2] + l_m[12 + i];
			}
		}

		return l_result;
	}
}

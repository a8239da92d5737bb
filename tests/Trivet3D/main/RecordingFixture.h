#pragma once

#include "support/LogCapture.h"
#include "support/RecordingBackend.h"

#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/main/TextFont.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/SceneManager.h"

#include "trivetutils/FontManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace TrivetTest
{
	char const * const c_szDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

	//! The recording back-end's render system, initialised, built on a scene manager of the test's own;
	//! an emptied overlay manager, and the engine's log captured.
	/*!
	Teardown forgets the overlays and the text buffers, then the scene manager (scenes, materials and
	their renderers), before the root deletes the render system and unloads the back-end.
	*/
	class RecordingFixture : public ::testing::Test
	{
	protected:
		RecordingFixture()
			: m_pSceneManager( std::make_unique< Trivet3D::SceneManager >() )
			, m_pRoot( std::make_unique< Trivet3D::Root >( 1000 ) )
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

			l_pDriver->CreateRenderSystem( m_pSceneManager.get() );
			Trivet3D::RenderSystem::GetSingletonPtr()->Initialise();
			Manager().Cleanup();
			m_pLog->Clear();
			m_log.Clear();
		}

		~RecordingFixture()override
		{
			Manager().Cleanup();
			m_pSceneManager.reset();
			m_pRoot.reset();
		}

		static Trivet3D::OverlayManager & Manager()
		{
			return Trivet3D::OverlayManager::GetSingleton();
		}

		Trivet3D::MaterialManager & Materials()
		{
			return *m_pSceneManager->GetMaterialManager();
		}

		Trivet::Resources::FontManager & Fonts()
		{
			return *m_pSceneManager->GetFontManager();
		}

		//! DejaVu Sans registered in the font manager under that name, at that height.
		std::shared_ptr< Trivet::Resources::Font > LoadDejaVu( Trivet::String const & p_strName = "DejaVu", int p_iHeight = 16 )
		{
			return Fonts().LoadFont( p_strName, c_szDejaVuSans, p_iHeight, m_pSceneManager->GetImageManager() );
		}

		//! The back-end calls recorded since the last Clear that start with the prefix.
		std::vector< std::string > Calls( std::string const & p_strPrefix = std::string() )const
		{
			std::vector< std::string > l_arrayReturn;

			for ( std::string const & l_strCall : m_pLog->Calls() )
			{
				if ( l_strCall.compare( 0, p_strPrefix.size(), p_strPrefix ) == 0 )
				{
					l_arrayReturn.push_back( l_strCall );
				}
			}

			return l_arrayReturn;
		}

		//! The engine's error lines, without time stamps and without the error header.
		std::vector< std::string > Errors()const
		{
			std::string const l_strHeader = "***ERROR*** ";
			std::vector< std::string > l_arrayReturn;

			for ( std::string const & l_strLine : m_log.Messages() )
			{
				if ( l_strLine.compare( 0, l_strHeader.size(), l_strHeader ) == 0 )
				{
					l_arrayReturn.push_back( l_strLine.substr( l_strHeader.size() ) );
				}
			}

			return l_arrayReturn;
		}

	protected:
		LogCapture m_log;
		TempFolder m_folder;
		std::unique_ptr< Trivet3D::SceneManager > m_pSceneManager;
		std::unique_ptr< Trivet3D::Root > m_pRoot;
		RecordingLog * m_pLog = nullptr;
	};
}

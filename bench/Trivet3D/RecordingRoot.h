#pragma once

#include "Trivet3D/main/PluginBase.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include <filesystem>
#include <memory>

namespace TrivetBench
{
	//! A root with a render system from the recording back-end beside the program, when it is found there;
	//! without it the loads generate no buffers.
	struct RecordingRoot
	{
		RecordingRoot()
		{
			std::filesystem::path l_folder = std::filesystem::read_symlink( "/proc/self/exe" ).parent_path();
			m_pRoot = std::make_unique< Trivet3D::Root >( 1000 );

			if ( std::filesystem::exists( l_folder / "RecordingBackend.so" )
				&& m_pRoot->LoadPlugin( Trivet3D::PluginBase::eRenderSystem, Trivet::Utils::Path( "RecordingBackend" ), Trivet::Utils::Path( l_folder.string() ) ) )
			{
				if ( Trivet3D::RendererDriverPtr l_pDriver = m_pRoot->GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eOpenGl3 ) )
				{
					l_pDriver->CreateRenderSystem( m_pRoot->GetSceneManager() );
				}
			}
		}

		std::unique_ptr< Trivet3D::Root > m_pRoot;
	};
}

/*
 * Stands in for a window renderer without touching a window: each overridden call appends a line
 * to the shared backend log, and Resize adds the size, as in "WindowRenderer::Resize 640 480".
 * Initialise also passes the call on to the render system singleton.
 */
#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/render_system/WindowRenderer.h"

namespace TrivetTest
{
	//! Records every call made on it.
	class RecordingWindowRenderer : public Trivet3D::WindowRenderer
	{
	public:
		explicit RecordingWindowRenderer( Trivet3D::SceneManager * p_pSceneManager )
			: Trivet3D::WindowRenderer( p_pSceneManager )
		{
		}

		~RecordingWindowRenderer()override
		{
			BackendLog().Add( "WindowRenderer::~WindowRenderer" );
		}

		void Cleanup()override
		{
			BackendLog().Add( "WindowRenderer::Cleanup" );
		}

		//! Initialises the render system the first time, as the OpenGL 3 back-end does.
		void Initialise()override
		{
			BackendLog().Add( "WindowRenderer::Initialise" );

			// The line above is logged first, so it precedes whatever the render system logs. With
			// no render system alive the call is skipped.
			if ( Trivet3D::RenderSystem * l_pRenderSystem = Trivet3D::RenderSystem::GetSingletonPtr() )
			{
				l_pRenderSystem->Initialise();
			}
		}

		void StartRender()override
		{
			BackendLog().Add( "WindowRenderer::StartRender" );
		}

		void EndRender()override
		{
			BackendLog().Add( "WindowRenderer::EndRender" );
		}

		void Resize( unsigned int p_uiWidth, unsigned int p_uiHeight )override
		{
			BackendLog().Add( "WindowRenderer::Resize " + std::to_string( p_uiWidth ) + " " + std::to_string( p_uiHeight ) );
		}
	};
}

/*
 * Logs pass rendering calls in the order they arrive; the overrides neither check that Initialise
 * came first nor forward to the engine's class.
 */
#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/render_system/PassRenderer.h"

namespace TrivetTest
{
	//! Records every call made on it.
	class RecordingPassRenderer : public Trivet3D::PassRenderer
	{
	public:
		explicit RecordingPassRenderer( Trivet3D::SceneManager * p_pSceneManager )
			: Trivet3D::PassRenderer( p_pSceneManager )
		{
		}

		~RecordingPassRenderer()override
		{
			BackendLog().Add( "PassRenderer::~PassRenderer" );
		}

		void Cleanup()override
		{
			BackendLog().Add( "PassRenderer::Cleanup" );
		}

		void Initialise()override
		{
			BackendLog().Add( "PassRenderer::Initialise" );
		}

		void Render( Trivet3D::ePRIMITIVE_TYPE p_eDisplayMode )override
		{
			// The primitive type is logged as its integer value, so renumbering the enum changes
			// the text that tests must expect.
			BackendLog().Add( "PassRenderer::Render " + std::to_string( int( p_eDisplayMode ) ) );
		}

		void Render2D()override
		{
			BackendLog().Add( "PassRenderer::Render2D" );
		}

		void EndRender()override
		{
			BackendLog().Add( "PassRenderer::EndRender" );
		}
	};
}

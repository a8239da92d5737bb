/*
 * Stands in for a texture environment renderer without drawing: rendering and destruction each
 * append one fixed line to the shared backend log, so the log keeps their order among the other
 * recorded calls.
 */
#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/render_system/TextureEnvironmentRenderer.h"

namespace TrivetTest
{
	//! Records every call made on it.
	class RecordingTexEnvRenderer : public Trivet3D::TextureEnvironmentRenderer
	{
	public:
		explicit RecordingTexEnvRenderer( Trivet3D::SceneManager * p_pSceneManager )
			: Trivet3D::TextureEnvironmentRenderer( p_pSceneManager )
		{
		}

		~RecordingTexEnvRenderer()override
		{
			BackendLog().Add( "TextureEnvironmentRenderer::~TextureEnvironmentRenderer" );
		}

		void Render()override
		{
			BackendLog().Add( "TextureEnvironmentRenderer::Render" );
		}
	};
}

#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/render_system/TextureRenderer.h"

namespace TrivetTest
{
	//! Records every call made on it.
	class RecordingTextureRenderer : public Trivet3D::TextureRenderer
	{
	public:
		explicit RecordingTextureRenderer( Trivet3D::SceneManager * p_pSceneManager )
			: Trivet3D::TextureRenderer( p_pSceneManager )
		{
		}

		~RecordingTextureRenderer()override
		{
			BackendLog().Add( "TextureRenderer::~TextureRenderer" );
		}

		void Cleanup()override
		{
			BackendLog().Add( "TextureRenderer::Cleanup" );
		}

		bool Initialise()override
		{
			BackendLog().Add( "TextureRenderer::Initialise" );
			return true;
		}

		void Render()override
		{
			BackendLog().Add( "TextureRenderer::Render" );
		}

		void EndRender()override
		{
			BackendLog().Add( "TextureRenderer::EndRender" );
		}
	};
}

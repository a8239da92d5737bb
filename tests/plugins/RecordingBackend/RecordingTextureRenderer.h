#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/TextureRenderer.h"

namespace TrivetTest
{
	//! Records every call made on it; while it has a unit, the lines end with the unit's index
	//! ("TextureRenderer::Render 1"), so that a test sees the order of the units.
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
			BackendLog().Add( "TextureRenderer::Cleanup" + _unit() );
		}

		bool Initialise()override
		{
			BackendLog().Add( "TextureRenderer::Initialise" + _unit() );
			return true;
		}

		void Render()override
		{
			BackendLog().Add( "TextureRenderer::Render" + _unit() );
		}

		void EndRender()override
		{
			BackendLog().Add( "TextureRenderer::EndRender" + _unit() );
		}

	private:
		//! " <index>" of the unit drawn; empty without one.
		std::string _unit()const
		{
			return m_pTarget ? " " + std::to_string( m_pTarget->GetIndex() ) : std::string();
		}
	};
}

#pragma once

#include "Trivet3D/render_system/Renderer.h"

namespace Trivet3D
{
	class TextureUnit;

	//! Back-end renderer of a texture unit: its texture object and binding.
	class TextureRenderer : public Renderer< TextureUnit, TextureRenderer >
	{
	public:
		~TextureRenderer()override;

		//! Does nothing here; queued texture renderers are cleaned each frame.
		virtual void Cleanup();
		virtual bool Initialise() = 0;
		virtual void Render() = 0;
		virtual void EndRender() = 0;

	protected:
		explicit TextureRenderer( SceneManager * p_pSceneManager );
		TextureRenderer( TextureRenderer const & p_other );
		TextureRenderer & operator=( TextureRenderer const & p_other );
	};
}

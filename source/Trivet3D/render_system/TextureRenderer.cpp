/*
 * Hands the scene manager to the Renderer base and supplies an empty Cleanup, so a back-end
 * overrides it only when needed.
 */
#include "Trivet3D/render_system/TextureRenderer.h"

namespace Trivet3D
{
	TextureRenderer::TextureRenderer( SceneManager * p_pSceneManager )
		: Renderer< TextureUnit, TextureRenderer >( p_pSceneManager )
	{
	}

	TextureRenderer::TextureRenderer( TextureRenderer const & p_other ) = default;

	TextureRenderer & TextureRenderer::operator=( TextureRenderer const & p_other ) = default;

	TextureRenderer::~TextureRenderer()
	{
	}

	void TextureRenderer::Cleanup()
	{
	}
}

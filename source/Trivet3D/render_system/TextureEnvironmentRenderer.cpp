/*
 * Passes the scene manager on to the Renderer base and defines the copy operations and destructor
 * out of line; the class adds no state, so copying is the base's alone.
 */
#include "Trivet3D/render_system/TextureEnvironmentRenderer.h"

namespace Trivet3D
{
	TextureEnvironmentRenderer::TextureEnvironmentRenderer( SceneManager * p_pSceneManager )
		: Renderer< TextureEnvironment, TextureEnvironmentRenderer >( p_pSceneManager )
	{
	}

	TextureEnvironmentRenderer::TextureEnvironmentRenderer( TextureEnvironmentRenderer const & p_other ) = default;

	TextureEnvironmentRenderer & TextureEnvironmentRenderer::operator=( TextureEnvironmentRenderer const & p_other ) = default;

	TextureEnvironmentRenderer::~TextureEnvironmentRenderer()
	{
	}
}

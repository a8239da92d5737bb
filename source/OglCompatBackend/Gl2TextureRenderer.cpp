/*
 * Passes construction and initialisation straight on to GlTextureRenderer, adding no state or
 * behaviour of its own.
 */
#include "OglCompatBackend/Gl2TextureRenderer.h"

namespace Trivet3D
{
	Gl2TextureRenderer::Gl2TextureRenderer( SceneManager * p_pSceneManager )
		: GlTextureRenderer( p_pSceneManager )
	{
	}

	Gl2TextureRenderer::~Gl2TextureRenderer()
	{
	}

	bool Gl2TextureRenderer::Initialise()
	{
		return GlTextureRenderer::Initialise();
	}
}

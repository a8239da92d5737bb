/*
 * Draws nothing: Render is empty, and construction only hands the scene manager to the base
 * renderer.
 */
#include "D3d9Backend/Dx9TextureEnvironmentRenderer.h"

namespace Trivet3D
{
	Dx9TextureEnvironmentRenderer::Dx9TextureEnvironmentRenderer( SceneManager * p_pSceneManager )
		: TextureEnvironmentRenderer( p_pSceneManager )
	{
	}

	Dx9TextureEnvironmentRenderer::~Dx9TextureEnvironmentRenderer()
	{
	}

	void Dx9TextureEnvironmentRenderer::Render()
	{
	}
}

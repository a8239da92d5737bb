/*
 * Passes the scene manager on to the Renderer base and gives Initialise and Cleanup empty bodies,
 * so that a back-end may leave them out.
 */
#include "Trivet3D/render_system/LightRenderer.h"

namespace Trivet3D
{
	LightRenderer::LightRenderer( SceneManager * p_pSceneManager )
		: Renderer< Light, LightRenderer >( p_pSceneManager )
	{
	}

	LightRenderer::LightRenderer( LightRenderer const & p_other ) = default;

	LightRenderer & LightRenderer::operator=( LightRenderer const & p_other ) = default;

	LightRenderer::~LightRenderer()
	{
	}

	void LightRenderer::Initialise()
	{
	}

	void LightRenderer::Cleanup()
	{
	}
}

/*
 * Passes the scene manager on to the Renderer base; Cleanup has an empty body, so a back-end
 * without resources need not override it.
 */
#include "Trivet3D/render_system/PassRenderer.h"

namespace Trivet3D
{
	PassRenderer::PassRenderer( SceneManager * p_pSceneManager )
		: Renderer< Pass, PassRenderer >( p_pSceneManager )
	{
	}

	PassRenderer::PassRenderer( PassRenderer const & p_other ) = default;

	PassRenderer & PassRenderer::operator=( PassRenderer const & p_other ) = default;

	PassRenderer::~PassRenderer()
	{
	}

	void PassRenderer::Cleanup()
	{
	}
}

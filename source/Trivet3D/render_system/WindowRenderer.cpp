/*
 * Hands the scene manager to the Renderer base and supplies an empty Cleanup; contexts and frames
 * are left to derived classes.
 */
#include "Trivet3D/render_system/WindowRenderer.h"

namespace Trivet3D
{
	WindowRenderer::WindowRenderer( SceneManager * p_pSceneManager )
		: Renderer< RenderWindow, WindowRenderer >( p_pSceneManager )
	{
	}

	WindowRenderer::WindowRenderer( WindowRenderer const & p_other ) = default;

	WindowRenderer & WindowRenderer::operator=( WindowRenderer const & p_other ) = default;

	WindowRenderer::~WindowRenderer()
	{
	}

	void WindowRenderer::Cleanup()
	{
	}
}

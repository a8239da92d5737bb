/*
 * Passes the scene manager on to the Renderer base and copies memberwise; the drawing calls are
 * left to derived classes.
 */
#include "Trivet3D/render_system/OverlayRenderer.h"

namespace Trivet3D
{
	OverlayRenderer::OverlayRenderer( SceneManager * p_pSceneManager )
		: Renderer< Overlay, OverlayRenderer >( p_pSceneManager )
	{
	}

	OverlayRenderer::OverlayRenderer( OverlayRenderer const & p_other ) = default;

	OverlayRenderer & OverlayRenderer::operator=( OverlayRenderer const & p_other ) = default;

	OverlayRenderer::~OverlayRenderer()
	{
	}
}

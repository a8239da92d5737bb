/*
 * Passes the scene manager on to the Renderer base and copies memberwise; picking and drawing are
 * left to derived classes.
 */
#include "Trivet3D/render_system/CameraRenderer.h"

namespace Trivet3D
{
	CameraRenderer::CameraRenderer( SceneManager * p_pSceneManager )
		: Renderer< Camera, CameraRenderer >( p_pSceneManager )
	{
	}

	CameraRenderer::CameraRenderer( CameraRenderer const & p_other ) = default;

	CameraRenderer & CameraRenderer::operator=( CameraRenderer const & p_other ) = default;

	CameraRenderer::~CameraRenderer()
	{
	}
}

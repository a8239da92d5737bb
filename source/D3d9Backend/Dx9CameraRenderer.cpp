/*
 * Supplies the Direct3D 9 camera renderer, whose own drawing steps are empty and whose selection
 * finds nothing.
 */
#include "D3d9Backend/Dx9CameraRenderer.h"

namespace Trivet3D
{
	Dx9CameraRenderer::Dx9CameraRenderer( SceneManager * p_pSceneManager )
		: CameraRenderer( p_pSceneManager )
	{
	}

	Dx9CameraRenderer::~Dx9CameraRenderer()
	{
	}

	bool Dx9CameraRenderer::Select( std::shared_ptr< Scene > p_pScene, eSELECTION_MODE, void **, int, int )
	{
		// Clears only the by-value copy; the caller's pointer is unaffected.
		p_pScene.reset();
		return false;
	}

	void Dx9CameraRenderer::Render( ePRIMITIVE_TYPE )
	{
	}

	void Dx9CameraRenderer::EndRender()
	{
	}
}

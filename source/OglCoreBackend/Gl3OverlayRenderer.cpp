#include "OglCoreBackend/Gl3OverlayRenderer.h"

namespace Trivet3D
{
	Gl3OverlayRenderer::Gl3OverlayRenderer( SceneManager * p_pSceneManager )
		: OverlayRenderer( p_pSceneManager )
	{
	}

	Gl3OverlayRenderer::~Gl3OverlayRenderer()
	{
	}

	void Gl3OverlayRenderer::DrawPanel()
	{
	}

	void Gl3OverlayRenderer::DrawBorderPanel()
	{
	}

	void Gl3OverlayRenderer::DrawText()
	{
	}
}

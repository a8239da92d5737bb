/*
 * Gives the shared light renderer its destination table, asking for the live back-end on each call
 * and returning null when there is none.
 */
#include "OglCoreBackend/Gl3LightRenderer.h"

#include "OglCoreBackend/OglCoreBackend.h"

namespace Trivet3D
{
	Gl3LightRenderer::Gl3LightRenderer( SceneManager * p_pSceneManager )
		: GlTableLightRenderer( p_pSceneManager )
	{
	}

	Gl3LightRenderer::~Gl3LightRenderer()
	{
	}

	GlLightTable * Gl3LightRenderer::_table()const
	{
		OglCoreBackend * l_pRenderSystem = OglCoreBackend::GetSingletonPtr();
		return l_pRenderSystem ? &l_pRenderSystem->GetLightTable() : nullptr;
	}
}

/*
 * Points the inherited render callback at an empty function, so texture environments issue no GL
 * calls; the built-in shaders do the modulating.
 */
#include "OglCoreBackend/Gl3TextureEnvironmentRenderer.h"

namespace Trivet3D
{
	Gl3TextureEnvironmentRenderer::Gl3TextureEnvironmentRenderer( SceneManager * p_pSceneManager )
		: GlTextureEnvironmentRenderer( p_pSceneManager )
	{
		m_pfnRender = static_cast< VoidFunction >( &Gl3TextureEnvironmentRenderer::_none );
	}

	Gl3TextureEnvironmentRenderer::~Gl3TextureEnvironmentRenderer()
	{
	}

	void Gl3TextureEnvironmentRenderer::_none()
	{
	}
}

#pragma once

#include "GlCommon/GlTextureEnvironmentRenderer.h"

namespace Trivet3D
{
	//! Texture environments do not exist in a core context: rendering one does nothing.
	class Gl3TextureEnvironmentRenderer : public GlTextureEnvironmentRenderer
	{
	public:
		explicit Gl3TextureEnvironmentRenderer( SceneManager * p_pSceneManager );
		~Gl3TextureEnvironmentRenderer()override;

	private:
		void _none();
	};
}

#pragma once

#include "GlCommon/GlTextureRenderer.h"

namespace Trivet3D
{
	//! The texture renderer of the OpenGL 2 back-end: the shared fixed-function texture path.
	class Gl2TextureRenderer : public GlTextureRenderer
	{
	public:
		explicit Gl2TextureRenderer( SceneManager * p_pSceneManager );
		~Gl2TextureRenderer()override;

		bool Initialise()override;
	};
}

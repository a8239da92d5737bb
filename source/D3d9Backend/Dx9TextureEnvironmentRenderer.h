#pragma once

#include "Trivet3D/render_system/TextureEnvironmentRenderer.h"

namespace Trivet3D
{
	//! Texture environments have no Direct3D 9 form: the texture renderer's stage states stand for them.
	class Dx9TextureEnvironmentRenderer : public TextureEnvironmentRenderer
	{
	public:
		explicit Dx9TextureEnvironmentRenderer( SceneManager * p_pSceneManager );
		~Dx9TextureEnvironmentRenderer()override;
		void Render()override;
	};
}

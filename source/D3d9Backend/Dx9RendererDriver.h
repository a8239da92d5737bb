#pragma once

#include "Trivet3D/main/RendererDriver.h"

namespace Trivet3D
{
	//! The Direct3D 9 driver: creates the D3d9Backend render system.
	class Dx9RendererDriver : public RendererDriver
	{
	public:
		Dx9RendererDriver();
		~Dx9RendererDriver()override;
		//! "Direct3D 9 graphics renderer".
		Trivet::String const & GetName()const override;
		//! Constructs the render system, which publishes itself.
		void CreateRenderSystem( SceneManager * p_pSceneManager )override;
	};
}

#pragma once

#include "Trivet3D/main/RendererDriver.h"

namespace Trivet3D
{
	//! The driver of the OpenGL 3 back-end: it names itself and creates the render system.
	class Gl3RendererDriver : public RendererDriver
	{
	public:
		Gl3RendererDriver();
		~Gl3RendererDriver()override;

		//! "OpenGL 3.x graphics driver", the same text object on every call.
		Trivet::String const & GetName()const override;
		//! The new render system publishes itself; the engine deletes it at shutdown.
		void CreateRenderSystem( SceneManager * p_pSceneManager )override;
	};
}

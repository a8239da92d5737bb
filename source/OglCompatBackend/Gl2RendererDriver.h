#pragma once

#include "Trivet3D/main/RendererDriver.h"

namespace Trivet3D
{
	//! The driver of the OpenGL 2 back-end: it names itself and creates the render system.
	class Gl2RendererDriver : public RendererDriver
	{
	public:
		Gl2RendererDriver();
		~Gl2RendererDriver()override;

		//! "OpenGL 2.x graphics driver", the same text object on every call.
		Trivet::String const & GetName()const override;
		//! The new render system publishes itself; the engine deletes it at shutdown.
		void CreateRenderSystem( SceneManager * p_pSceneManager )override;
	};
}

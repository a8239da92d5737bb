/*
 * Names the OpenGL 3 back-end and creates its render system on request; no pointer is kept here,
 * as users fetch it through OglCoreBackend::GetSingletonPtr().
 */
#include "OglCoreBackend/Gl3RendererDriver.h"

#include "OglCoreBackend/OglCoreBackend.h"

namespace Trivet3D
{
	Gl3RendererDriver::Gl3RendererDriver()
	{
	}

	Gl3RendererDriver::~Gl3RendererDriver()
	{
	}

	Trivet::String const & Gl3RendererDriver::GetName()const
	{
		static Trivet::String const s_strName( "OpenGL 3.x graphics driver" );
		return s_strName;
	}

	void Gl3RendererDriver::CreateRenderSystem( SceneManager * p_pSceneManager )
	{
		new OglCoreBackend( p_pSceneManager );
	}
}

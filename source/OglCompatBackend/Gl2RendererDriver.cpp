/*
 * Supplies the OpenGL 2 back-end to the engine: it reports the driver's name and, on request,
 * builds the render system for a scene manager.
 */
#include "OglCompatBackend/Gl2RendererDriver.h"

#include "OglCompatBackend/OglCompatBackend.h"

namespace Trivet3D
{
	Gl2RendererDriver::Gl2RendererDriver()
	{
	}

	Gl2RendererDriver::~Gl2RendererDriver()
	{
	}

	Trivet::String const & Gl2RendererDriver::GetName()const
	{
		static Trivet::String const s_strName( "OpenGL 2.x graphics driver" );
		return s_strName;
	}

	void Gl2RendererDriver::CreateRenderSystem( SceneManager * p_pSceneManager )
	{
		new OglCompatBackend( p_pSceneManager );
	}
}

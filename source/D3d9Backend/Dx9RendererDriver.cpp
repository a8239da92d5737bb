/*
 * Names the Direct3D 9 driver and, on request, builds a D3d9Backend for the given scene manager
 * without keeping a pointer to it.
 */
#include "D3d9Backend/Dx9RendererDriver.h"

#include "D3d9Backend/D3d9Backend.h"

namespace Trivet3D
{
	Dx9RendererDriver::Dx9RendererDriver()
	{
	}

	Dx9RendererDriver::~Dx9RendererDriver()
	{
	}

	Trivet::String const & Dx9RendererDriver::GetName()const
	{
		static Trivet::String const s_strName( "Direct3D 9 graphics renderer" );
		return s_strName;
	}

	void Dx9RendererDriver::CreateRenderSystem( SceneManager * p_pSceneManager )
	{
		new D3d9Backend( p_pSceneManager );
	}
}

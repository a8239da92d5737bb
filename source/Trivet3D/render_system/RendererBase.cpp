/*
 * Keeps the scene manager pointer for derived renderers and never deletes it.
 */
#include "Trivet3D/render_system/RendererBase.h"

namespace Trivet3D
{
	RendererBase::RendererBase( SceneManager * p_pSceneManager )
		: m_pSceneManager( p_pSceneManager )
	{
	}

	RendererBase::~RendererBase()
	{
	}
}

/*
 * Finishes a window's frame and passes size changes to its camera. EndRender draws the overlays
 * before the swap, so that they belong to the frame being shown, and releases the context last.
 * Without a context or target it does none of this.
 */
#include "GlCommon/GlWindowRenderer.h"

#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/render_system/Context.h"
#include "Trivet3D/scene/Camera.h"

namespace Trivet3D
{
	GlWindowRenderer::GlWindowRenderer( SceneManager * p_pSceneManager )
		: WindowRenderer( p_pSceneManager )
	{
	}

	void GlWindowRenderer::EndRender()
	{
		Context * l_pContext = _getContext();

		if ( !l_pContext || !m_pTarget )
		{
			return;
		}

		if ( m_pTarget->GetType() == Viewport::e3DView )
		{
			OverlayManager::GetSingleton().RenderOverlays();
		}

		l_pContext->SwapBuffers();
		l_pContext->EndCurrent();
	}

	void GlWindowRenderer::Resize( unsigned int p_uiWidth, unsigned int p_uiHeight )
	{
		if ( m_pTarget && m_pTarget->GetCamera() )
		{
			m_pTarget->GetCamera()->Resize( p_uiWidth, p_uiHeight );
		}
	}
}

/*
 * Draws overlays by passing the work on: a panel goes to its material and a text to its font.
 * Nothing is drawn when the target, material or font is absent.
 */
#include "D3d9Backend/Dx9OverlayRenderer.h"

#include "Trivet3D/main/Overlay.h"
#include "Trivet3D/main/TextFont.h"
#include "Trivet3D/main/TextOverlay.h"
#include "Trivet3D/material/Material.h"

#include "trivetutils/Colour.h"

namespace Trivet3D
{
	Dx9OverlayRenderer::Dx9OverlayRenderer( SceneManager * p_pSceneManager )
		: OverlayRenderer( p_pSceneManager )
	{
	}

	Dx9OverlayRenderer::~Dx9OverlayRenderer()
	{
	}

	void Dx9OverlayRenderer::DrawPanel()
	{
		if ( m_pTarget && m_pTarget->GetMaterial() )
		{
			// EndRender follows at once, so that render states set by the material's passes do not
			// outlast the panel.
			m_pTarget->GetMaterial()->Render2D();
			m_pTarget->GetMaterial()->EndRender();
		}
	}

	void Dx9OverlayRenderer::DrawBorderPanel()
	{
	}

	void Dx9OverlayRenderer::DrawText()
	{
		// The cast gives null both for a null target and for an overlay that is not a text.
		TextOverlay * l_pOverlay = dynamic_cast< TextOverlay * >( m_pTarget );
		if ( l_pOverlay && l_pOverlay->GetFont() )
		{
			l_pOverlay->GetFont()->DisplayText( l_pOverlay->GetCaption(), l_pOverlay->GetPosition(), l_pOverlay->GetSize(), Trivet::Math::Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
		}
	}
}

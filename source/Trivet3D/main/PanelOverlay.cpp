/*
 * Draws a panel by passing the renderer's DrawPanel to the inherited _render, with panel_overlay
 * as keyword; the public constructor fixes the type to ePanel, the protected one takes the
 * caller's.
 */
#include "Trivet3D/main/PanelOverlay.h"

using namespace Trivet;

namespace Trivet3D
{
	PanelOverlay::PanelOverlay( OverlayManager * p_pManager, String const & p_strName, Overlay * p_pParent )
		: Overlay( p_pManager, p_strName, p_pParent, ePanel )
	{
	}

	PanelOverlay::PanelOverlay( OverlayManager * p_pManager, String const & p_strName, Overlay * p_pParent, eOVERLAY_TYPE p_eType )
		: Overlay( p_pManager, p_strName, p_pParent, p_eType )
	{
	}

	PanelOverlay::~PanelOverlay()
	{
	}

	void PanelOverlay::Render( ePRIMITIVE_TYPE p_eType )
	{
		_render( p_eType, &OverlayRenderer::DrawPanel );
	}

	char const * PanelOverlay::_getKeyword()const
	{
		return "panel_overlay";
	}
}

#pragma once

#include "Trivet3D/main/Overlay.h"

namespace Trivet3D
{
	//! A plain rectangle drawn with the overlay's material.
	class PanelOverlay : public Overlay
	{
	public:
		PanelOverlay( OverlayManager * p_pManager, Trivet::String const & p_strName, Overlay * p_pParent );
		~PanelOverlay()override;

		//! Nothing when hidden; else the renderer's DrawPanel, then the children.
		void Render( ePRIMITIVE_TYPE p_eType )override;

	protected:
		//! For the derived classes.
		PanelOverlay( OverlayManager * p_pManager, Trivet::String const & p_strName, Overlay * p_pParent, eOVERLAY_TYPE p_eType );
		char const * _getKeyword()const override;
	};
}

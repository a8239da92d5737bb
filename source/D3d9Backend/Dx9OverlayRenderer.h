#pragma once

#include "Trivet3D/render_system/OverlayRenderer.h"

namespace Trivet3D
{
	//! Overlays on Direct3D 9; the window renderer draws none, so these are never reached from a frame.
	class Dx9OverlayRenderer : public OverlayRenderer
	{
	public:
		explicit Dx9OverlayRenderer( SceneManager * p_pSceneManager );
		~Dx9OverlayRenderer()override;
		//! Renders and ends the overlay's material, without geometry.
		void DrawPanel()override;
		void DrawBorderPanel()override;
		//! The caption in opaque white, through the overlay's font.
		void DrawText()override;
	};
}

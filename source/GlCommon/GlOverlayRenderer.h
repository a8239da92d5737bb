#pragma once

#include "Trivet3D/render_system/OverlayRenderer.h"

#include "trivetutils/Colour.h"

namespace Trivet3D
{
	//! Draws overlays with immediate-mode OpenGL: a textured quad for a panel, the font for a text.
	class GlOverlayRenderer : public OverlayRenderer
	{
	public:
		//! The colour of overlay texts.
		static Trivet::Math::Colour const TextColour;

	public:
		explicit GlOverlayRenderer( SceneManager * p_pSceneManager );
		~GlOverlayRenderer()override;

		//! The overlay's rectangle in its material's 2D state; nothing without a material.
		void DrawPanel()override;
		void DrawBorderPanel()override;
		//! The caption of a text overlay, in opaque white, through its font.
		void DrawText()override;
	};
}

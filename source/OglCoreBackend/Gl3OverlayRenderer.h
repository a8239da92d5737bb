#pragma once

#include "Trivet3D/render_system/OverlayRenderer.h"

#include <cstdint>

namespace Trivet3D
{
	//! Overlays of the OpenGL 3 back-end, drawn through the back-end's built-in overlay program: a panel
	//! as one textured quad in its material's colour, a text through its font in opaque white.
	class Gl3OverlayRenderer : public OverlayRenderer
	{
	public:
		explicit Gl3OverlayRenderer( SceneManager * p_pSceneManager );
		~Gl3OverlayRenderer()override;

		void DrawPanel()override;
		void DrawBorderPanel()override;
		void DrawText()override;

	private:
		//! The panel's quad: its own buffer object, made on first use in the current context's share group.
		uint32_t m_uiQuadBuffer;
	};
}

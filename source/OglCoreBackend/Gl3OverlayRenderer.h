#pragma once

#include "Trivet3D/render_system/OverlayRenderer.h"

namespace Trivet3D
{
	//! Overlays of the OpenGL 3 back-end, drawn through the back-end's built-in overlay program.
	class Gl3OverlayRenderer : public OverlayRenderer
	{
	public:
		explicit Gl3OverlayRenderer( SceneManager * p_pSceneManager );
		~Gl3OverlayRenderer()override;

		void DrawPanel()override;
		void DrawBorderPanel()override;
		void DrawText()override;
	};
}

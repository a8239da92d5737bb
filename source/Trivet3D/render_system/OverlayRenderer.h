#pragma once

#include "Trivet3D/render_system/Renderer.h"

namespace Trivet3D
{
	class Overlay;

	//! Back-end renderer of an overlay: draws the target as a panel, a bordered panel or a text.
	class OverlayRenderer : public Renderer< Overlay, OverlayRenderer >
	{
	public:
		~OverlayRenderer()override;

		virtual void DrawPanel() = 0;
		virtual void DrawBorderPanel() = 0;
		virtual void DrawText() = 0;

	protected:
		explicit OverlayRenderer( SceneManager * p_pSceneManager );
		OverlayRenderer( OverlayRenderer const & p_other );
		OverlayRenderer & operator=( OverlayRenderer const & p_other );
	};
}

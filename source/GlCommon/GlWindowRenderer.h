#pragma once

#include "Trivet3D/render_system/WindowRenderer.h"

namespace Trivet3D
{
	class Context;

	//! The frame end and resize of a render window, the same on both OpenGL back-ends.
	class GlWindowRenderer : public WindowRenderer
	{
	public:
		explicit GlWindowRenderer( SceneManager * p_pSceneManager );

		//! Draws the overlays of 3D windows, swaps and leaves no context current.
		void EndRender()override;
		//! Resizes the window's camera.
		void Resize( unsigned int p_uiWidth, unsigned int p_uiHeight )override;

	protected:
		//! The window's context; null before Initialise.
		virtual Context * _getContext()const = 0;
	};
}

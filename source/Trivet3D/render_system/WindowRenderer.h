#pragma once

#include "Trivet3D/render_system/Renderer.h"

namespace Trivet3D
{
	class RenderWindow;

	//! Back-end renderer of a render window: its rendering context, the start and end of each frame.
	class WindowRenderer : public Renderer< RenderWindow, WindowRenderer >
	{
	public:
		~WindowRenderer()override;

		//! Does nothing here.
		virtual void Cleanup();
		//! Creates the rendering context of the window, on the thread that creates the window.
		virtual void Initialise() = 0;
		//! Makes the window's context current and clears it.
		virtual void StartRender() = 0;
		//! Draws what comes last and presents the image.
		virtual void EndRender() = 0;
		virtual void Resize( unsigned int p_uiWidth, unsigned int p_uiHeight ) = 0;

	protected:
		explicit WindowRenderer( SceneManager * p_pSceneManager );
		WindowRenderer( WindowRenderer const & p_other );
		WindowRenderer & operator=( WindowRenderer const & p_other );
	};
}

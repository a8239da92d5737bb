#pragma once

#include "Trivet3D/render_system/WindowRenderer.h"

namespace Trivet3D
{
	class Gl2Context;

	//! Brackets each frame of a render window of the OpenGL 2 back-end on the window's Gl2Context.
	/*!
	StartRender makes the context current and sets the fixed-function frame state (0.5 grey clear colour,
	depth test, normalisation, local viewer, separate specular colour, lighting for 3D windows, smooth
	shading), then clears. A window's first frame places its camera 5 units back (3D windows) or sets the
	colour to white (others), sizes the camera and, for the first window of the process, initialises the
	render system and creates the default material, on the render thread. EndRender draws the overlays of
	3D windows, swaps and leaves no context current. The window's context is destroyed with the renderer.
	*/
	class Gl2WindowRenderer : public WindowRenderer
	{
	public:
		explicit Gl2WindowRenderer( SceneManager * p_pSceneManager );
		//! Takes the window's context out of the render system and destroys it.
		~Gl2WindowRenderer()override;

		//! Creates the window's context on the calling thread; a failure leaves the exception going.
		void Initialise()override;
		void StartRender()override;
		void EndRender()override;
		void Resize( unsigned int p_uiWidth, unsigned int p_uiHeight )override;

		Gl2Context * GetContext()const { return m_pContext; }

	private:
		void _initialise();

	private:
		//! Registered in the render system's context table, which owns it until the renderer goes.
		Gl2Context * m_pContext;
		//! The window the context was registered for.
		RenderWindow * m_pContextWindow;
	};
}

#pragma once

#include "Trivet3D/render_system/WindowRenderer.h"

namespace Trivet3D
{
	class Gl3Context;

	//! Brackets each frame of a render window of the OpenGL 3 back-end on the window's Gl3Context.
	/*!
	StartRender makes the context current (its vertex array object bound), clears to 0.5 grey with
	depth test on, and on the first frame places the camera 5 units back (3D windows) and sizes it.
	EndRender draws the overlays of 3D windows, swaps and leaves no context current.
	The render system owns the context; the renderer does not delete it.
	*/
	class Gl3WindowRenderer : public WindowRenderer
	{
	public:
		explicit Gl3WindowRenderer( SceneManager * p_pSceneManager );
		~Gl3WindowRenderer()override;

		//! Creates the window's context on the calling thread; a failure leaves the exception going.
		void Initialise()override;
		void StartRender()override;
		void EndRender()override;
		void Resize( unsigned int p_uiWidth, unsigned int p_uiHeight )override;

		Gl3Context * GetContext()const { return m_pContext; }

	private:
		void _initialise();

	private:
		Gl3Context * m_pContext;
	};
}

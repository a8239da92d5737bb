#pragma once

#include "Trivet3D/render_system/SubmeshRenderer.h"

namespace Trivet3D
{
	//! Draws a submesh of the OpenGL 2 back-end with glDrawElements, from buffer objects or from client
	//! memory, whichever kind the render system made its buffers.
	/*!
	With a linked GLSL program on the pass, a buffer-object vertex buffer feeds the program's attributes;
	a client-memory one keeps feeding the fixed-function arrays.
	*/
	class Gl2SubmeshRenderer : public SubmeshRenderer
	{
	public:
		explicit Gl2SubmeshRenderer( SceneManager * p_pSceneManager );
		~Gl2SubmeshRenderer()override;

		//! Hands the buffers back and takes a fresh, empty set.
		void Cleanup()override;
		//! Uploads the buffers (buffer objects only).
		void Initialise()override;

	private:
		void _drawBuffers( Pass const & p_pass )override;
	};
}

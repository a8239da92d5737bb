#pragma once

#include "Trivet3D/render_system/SubmeshRenderer.h"

namespace Trivet3D
{
	//! A submesh's buffers on the device, drawn with one indexed draw per pass.
	class Dx9SubmeshRenderer : public SubmeshRenderer
	{
	public:
		explicit Dx9SubmeshRenderer( SceneManager * p_pSceneManager );
		~Dx9SubmeshRenderer()override;

		void Cleanup()override;
		void Initialise()override;
		//! Primitives drawn from p_uiIndices indices: triangles n / 3, lines n / 2, points n, strips and fans
		//! n - 2 (0 below 2), quads and quad strips (drawn as points) n.
		static unsigned int GetPrimitiveCount( ePRIMITIVE_TYPE p_eType, unsigned int p_uiIndices );

	private:
		//! Skips the draw when the buffers of the submesh have no device buffer.
		void _drawBuffers( Pass const & p_pass )override;
	};
}

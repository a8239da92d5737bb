#pragma once

#include "Trivet3D/render_system/Renderer.h"

#include "Trivet3D/render_system/PrimitiveType.h"

namespace Trivet3D
{
	class Pass;

	//! Back-end renderer of a material pass: its colours, blending and shader program.
	class PassRenderer : public Renderer< Pass, PassRenderer >
	{
	public:
		~PassRenderer()override;

		//! Does nothing here.
		virtual void Cleanup();
		virtual void Initialise() = 0;
		virtual void Render( ePRIMITIVE_TYPE p_eDisplayMode ) = 0;
		virtual void Render2D() = 0;
		virtual void EndRender() = 0;

	protected:
		explicit PassRenderer( SceneManager * p_pSceneManager );
		PassRenderer( PassRenderer const & p_other );
		PassRenderer & operator=( PassRenderer const & p_other );
	};
}

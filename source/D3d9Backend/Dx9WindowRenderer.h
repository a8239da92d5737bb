#pragma once

#include "Trivet3D/render_system/WindowRenderer.h"

namespace Trivet3D
{
	class Dx9Context;

	//! A render window's frame on Direct3D 9: clear to mid grey, begin and end the scene, present. No overlays.
	class Dx9WindowRenderer : public WindowRenderer
	{
	public:
		explicit Dx9WindowRenderer( SceneManager * p_pSceneManager );
		~Dx9WindowRenderer()override;

		void Initialise()override;
		void StartRender()override;
		void EndRender()override;
		void Resize( unsigned int p_uiWidth, unsigned int p_uiHeight )override;
		Dx9Context * GetContext()const { return m_pContext; }

	private:
		void _initialise();

	private:
		//! Owned by the render system's window-to-context map once registered.
		Dx9Context * m_pContext;
	};
}

#pragma once

#include "Trivet3D/render_system/TextureEnvironmentRenderer.h"

namespace Trivet3D
{
	//! Applies a texture environment to the active texture unit: its mode and, in combine mode, its
	//! RGB and alpha combiners.
	/*!
	A source naming texture unit t is set as GL_TEXTURE0 + t; the active unit is not changed, so every
	setting goes to the unit being configured.
	*/
	class GlTextureEnvironmentRenderer : public TextureEnvironmentRenderer
	{
	public:
		typedef void ( GlTextureEnvironmentRenderer::*VoidFunction )();

	public:
		explicit GlTextureEnvironmentRenderer( SceneManager * p_pSceneManager );
		~GlTextureEnvironmentRenderer()override;

		void Render()override;

	protected:
		void _render();
		void _applyRGBCombinationStep( unsigned int p_uiIndex );
		void _applyAlphaCombinationStep( unsigned int p_uiIndex );

	protected:
		VoidFunction m_pfnRender;
	};
}

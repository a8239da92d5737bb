#pragma once

#include "Trivet3D/render_system/TextureRenderer.h"

#include <cstdint>

namespace Trivet3D
{
	//! Draws a texture unit with a fixed-function texture: creation with its wrap and filter modes and
	//! mipmaps, then at each render its unit, combiner, coordinate generation and alpha test.
	/*!
	The engine's images are 32-bit BGRA, bottom-up, and go up as they are (GL_BGRA, no row swap).
	Initialising again replaces the texture object. Units 0 to 3 have a texture matrix; a unit of index 4
	or more is drawn without touching the matrix stacks (an error is logged when it is initialised).
	*/
	class GlTextureRenderer : public TextureRenderer
	{
	public:
		typedef void ( GlTextureRenderer::*VoidFunction )();
		typedef bool ( GlTextureRenderer::*BoolFunction )();
		static constexpr uint32_t NoName = 0xFFFFFFFFu;
		static constexpr unsigned int MatrixUnitCount = 4;

	public:
		explicit GlTextureRenderer( SceneManager * p_pSceneManager );
		~GlTextureRenderer()override;

		void Cleanup()override;
		bool Initialise()override;
		void Render()override;
		void EndRender()override;

		//! The texture object, NoName for none.
		uint32_t GetTextureName()const { return m_uiTextureName; }

	protected:
		void _installDefaults();
		bool _initialise();
		void _render();
		void _endRender();
		void _cleanup();
		//! Replaces the texture of the previous image with a new texture name; false (logged) without one.
		bool _generateTexture();
		//! Binds the texture and sets its wrap modes (as given) and filters; its target.
		uint32_t _bindWithParameters( uint32_t p_uiWrapS, uint32_t p_uiWrapT );

	protected:
		uint32_t m_uiTextureName;
		VoidFunction m_pfnRender;
		VoidFunction m_pfnEndRender;
		VoidFunction m_pfnCleanup;
		BoolFunction m_pfnInitialise;
	};
}

#pragma once

#include "GlCommon/GlTextureRenderer.h"

#include "Trivet3D/material/TextureUnit.h"

#include "trivetutils/PixelFormat.h"

namespace Trivet3D
{
	//! A texture of the OpenGL 3 back-end: core formats and wrap modes only, no fixed-function state.
	/*!
	Luminance images go up as one or two channels swizzled back to luminance (and alpha); clamping is
	done to the edge; compressed rows upload their pixels as BGRA bytes. The unit's texture matrix is
	reset on the engine's stack at each render.
	*/
	class Gl3TextureRenderer : public GlTextureRenderer
	{
	public:
		//! How a pixel format goes up in a core context.
		struct CoreFormat
		{
			uint32_t m_uiFormat;
			uint32_t m_uiInternal;
			uint32_t m_uiType;
			//! Swizzled to luminance: 1 channel (L, L, L, 1) or 2 (L, L, L, A); 0 for none.
			int m_iLuminanceChannels;
		};

	public:
		explicit Gl3TextureRenderer( SceneManager * p_pSceneManager );
		~Gl3TextureRenderer()override;

		bool Initialise()override;

		static CoreFormat GetCoreFormat( Trivet::Resources::ePIXEL_FORMAT p_eFormat );
		static uint32_t GetCoreWrapMode( TextureUnit::eWRAP_MODE p_eMode );

	private:
		void _install();
		bool _initialise3();
		void _render3();
		void _endRender3();
	};
}

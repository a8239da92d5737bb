#pragma once

#include "Trivet3D/render_system/TextureRenderer.h"

#include "D3d9Layer/D3d9.h"

namespace Trivet3D
{
	//! A texture unit's texture on the device, with its sampler and stage states and alpha test.
	/*!
	Initialise refuses (false, logged) compressed pixel formats, a texture the device cannot create and a
	level it cannot lock: the unit then draws untextured.
	*/
	class Dx9TextureRenderer : public TextureRenderer
	{
	public:
		explicit Dx9TextureRenderer( SceneManager * p_pSceneManager );
		~Dx9TextureRenderer()override;

		void Cleanup()override;
		bool Initialise()override;
		void Render()override;
		void EndRender()override;
		IDirect3DTexture9 * GetTexture()const { return m_pTexture; }

		//! Copies rows of p_uiRowBytes bytes into a surface whose rows start p_iPitch bytes apart.
		static void CopyRows( unsigned char * p_pDestination, int p_iPitch, unsigned char const * p_pSource, unsigned int p_uiRowBytes, unsigned int p_uiRows );

	private:
		IDirect3DTexture9 * m_pTexture;
	};
}

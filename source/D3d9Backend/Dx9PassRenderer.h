#pragma once

#include "Trivet3D/render_system/PassRenderer.h"

#include "D3d9Layer/D3d9Types.h"

namespace Trivet3D
{
	//! A pass on the device: its material, its culling (clockwise culled unless double-faced) and blending.
	class Dx9PassRenderer : public PassRenderer
	{
	public:
		explicit Dx9PassRenderer( SceneManager * p_pSceneManager );
		~Dx9PassRenderer()override;

		void Initialise()override;
		void Render( ePRIMITIVE_TYPE p_eDisplayMode )override;
		void Render2D()override;
		void EndRender()override;
		D3DMATERIAL9 const & GetMaterial()const { return m_material; }

	private:
		bool _isBlended()const;
		void _applyBlending();

	private:
		D3DMATERIAL9 m_material;
	};
}

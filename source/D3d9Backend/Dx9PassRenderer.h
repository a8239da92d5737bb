#pragma once

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/render_system/PassRenderer.h"

#include "D3d9Layer/D3d9Types.h"

namespace Trivet3D
{
	//! A pass on the device: its material, its culling (clockwise culled unless double-faced) and blending.
	/*!
	The material's colours and shininess also go to the pass's HLSL program, when it has one.
	*/
	class Dx9PassRenderer : public PassRenderer
	{
	public:
		//! Hands the pass's colours and shininess to any program offering the material setters (float pointers).
		template< class P >
		static void ApplyMaterial( Pass const & p_pass, P & p_program )
		{
			p_program.SetMaterialAmbient( p_pass.GetAmbient().GetCoords() );
			p_program.SetMaterialDiffuse( p_pass.GetDiffuse().GetCoords() );
			p_program.SetMaterialEmissive( p_pass.GetEmissive().GetCoords() );
			p_program.SetMaterialSpecular( p_pass.GetSpecular().GetCoords() );
			p_program.SetMaterialShininess( p_pass.GetShininess() );
		}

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

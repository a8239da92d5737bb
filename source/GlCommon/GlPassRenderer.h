#pragma once

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/render_system/PassRenderer.h"

namespace Trivet3D
{
	//! Draws a material pass with fixed-function state: material colours, culling and blending.
	/*!
	Single-sided passes cull GL_FRONT with counter-clockwise fronts: engine meshes wind clockwise.
	Blending (both factors other than "none") turns the depth test off while the pass is applied.
	The callbacks are replaceable by a derived back-end renderer; Initialise puts the defaults back.
	*/
	class GlPassRenderer : public PassRenderer
	{
	public:
		typedef void ( GlPassRenderer::*ApplyFunction )( ePRIMITIVE_TYPE );
		typedef void ( GlPassRenderer::*VoidFunction )();

	public:
		explicit GlPassRenderer( SceneManager * p_pSceneManager );
		~GlPassRenderer()override;

		void Cleanup()override;
		void Initialise()override;
		void Render( ePRIMITIVE_TYPE p_eDisplayMode )override;
		void Render2D()override;
		void EndRender()override;

	protected:
		void _apply( ePRIMITIVE_TYPE p_eDisplayMode );
		void _apply2D();
		void _remove();
		bool _isBlended()const;
		void _applyBlending();
		//! Single-sided passes cull front faces.
		void _applyCulling();

		//! The program path of both back-ends: the back-end's material, then culling and blending; the
		//! remove puts culling and blending back off.
		void _applyProgram( ePRIMITIVE_TYPE p_eDisplayMode );
		void _applyProgram2D();
		void _removeProgramState();
		//! The program path's material (a back-end writes it into its program's uniforms).
		virtual void _applyMaterial() {}

		//! The target's colours and shininess into a program's built-in material uniforms.
		template< typename ProgramT >
		void _setMaterialColours( ProgramT & p_program )const
		{
			p_program.SetMaterialAmbient( m_pTarget->GetAmbient() );
			p_program.SetMaterialDiffuse( m_pTarget->GetDiffuse() );
			p_program.SetMaterialSpecular( m_pTarget->GetSpecular() );
			p_program.SetMaterialEmissive( m_pTarget->GetEmissive() );
			p_program.SetMaterialShininess( m_pTarget->GetShininess() );
		}

	protected:
		ApplyFunction m_pfnApply;
		VoidFunction m_pfnApply2D;
		VoidFunction m_pfnRemove;
	};
}

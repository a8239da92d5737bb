#pragma once

#include "GlCommon/GlPassRenderer.h"

#include <memory>

namespace Trivet3D
{
	class Gl2ShaderProgram;
	class Pass;

	//! Draws a material pass of the OpenGL 2 back-end: into the built-in material uniforms of the pass's
	//! GLSL program when shaders are in use and the pass has one, else with fixed-function material state.
	/*!
	On the program path a single-sided pass culls front faces (engine meshes wind clockwise) and a pass
	with both blend factors set blends; the remove puts culling and blending back off, and the pass's program
	stops being the current one, so that passes drawn next without a program use the fixed-function matrices.
	*/
	class Gl2PassRenderer : public GlPassRenderer
	{
	public:
		explicit Gl2PassRenderer( SceneManager * p_pSceneManager );
		~Gl2PassRenderer()override;

		void Cleanup()override;
		//! Chooses the program path or the fixed-function one for the current target.
		void Initialise()override;

		//! The pass's program when it is one of this back-end's GLSL programs (never a Cg or HLSL one).
		static std::shared_ptr< Gl2ShaderProgram > GetGlslProgram( Pass const & p_pass );

	private:
		void _installProgramPath();
		void _apply2( ePRIMITIVE_TYPE p_eDisplayMode );
		void _apply2D2();
		void _remove2();
		void _applyMaterial();
	};
}

#pragma once

#include "GlCommon/GlPassRenderer.h"

#include <memory>

namespace Trivet3D
{
	class Gl3ShaderProgram;

	//! A pass of the OpenGL 3 back-end: its colours and shininess go into the program's built-in
	//! uniforms; a pass without a program binds the built-in default program.
	/*!
	Single-faced passes cull front faces (engine meshes wind clockwise); blended passes blend without
	depth test, as the shared pass renderer does. No fixed-function call is made.
	*/
	class Gl3PassRenderer : public GlPassRenderer
	{
	public:
		explicit Gl3PassRenderer( SceneManager * p_pSceneManager );
		~Gl3PassRenderer()override;

		void Cleanup()override;
		void Initialise()override;

		//! The program a pass draws with: its own GLSL program of this back-end, the default program when it
		//! has none, null when it has one of another language or the default program cannot be built.
		static std::shared_ptr< Gl3ShaderProgram > GetDrawingProgram( Pass const & p_pass );

	private:
		void _apply3( ePRIMITIVE_TYPE p_eDisplayMode );
		void _apply3D2();
		void _remove3();
		//! Binds the default program for a pass without one, then writes the material.
		void _applyMaterial();

	private:
		bool m_bDefaultBegun;
	};
}

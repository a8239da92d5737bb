#pragma once

#include "Trivet3D/material/CgShaderObject.h"

namespace Trivet3D
{
	//! A Cg stage on Direct3D 9: compiled by the Cg runtime into its parent program's Cg context with the
	//! device's newest profile of the stage, loaded and bound through the runtime's Direct3D 9 layer.
	class CgDx9ShaderObject : public CgShaderObject
	{
	public:
		explicit CgDx9ShaderObject( eSHADER_PROGRAM_TYPE p_eType );
		~CgDx9ShaderObject()override;

		//! Destroys the old program, then creates and loads one from the source; false (and in error) when
		//! the source does not compile or load.
		bool Compile()override;
		//! Chooses the stage's newest profile once, when shaders are in use; false for the geometry stage,
		//! which Direct3D 9 does not have.
		bool CreateProgram()override;
		//! Forgets the profile; the program stays loaded.
		void DestroyProgram()override;
		void Bind()override;
		//! Leaves the stage to the fixed-function pipeline again.
		void Unbind()override;
		//! Unloads and destroys the Cg program: the parent does it before its Cg context goes.
		void Unload();
	};
}

#pragma once

#include "Trivet3D/material/CgShaderObject.h"

namespace Trivet3D
{
	//! A Cg stage on OpenGL: compiled by the Cg runtime into its parent program's Cg context, loaded,
	//! bound and enabled through the runtime's OpenGL layer.
	class CgGlShaderObject : public CgShaderObject
	{
	public:
		explicit CgGlShaderObject( eSHADER_PROGRAM_TYPE p_eType );
		~CgGlShaderObject()override;

		//! Unloads the old program, then creates and loads one from the source; false (and in error) when
		//! the source does not compile.
		bool Compile()override;
		//! Chooses the stage's newest profile once, when shaders are in use (and geometry shaders, for that stage).
		bool CreateProgram()override;
		//! Disables the profile and forgets it; the program stays loaded.
		void DestroyProgram()override;
		void Bind()override;
		void Unbind()override;
		//! Unloads and forgets the Cg program: the parent does it before its Cg context goes.
		void Unload();

	private:
		static int _profileClass( eSHADER_PROGRAM_TYPE p_eType );
	};
}

#pragma once

#include "Trivet3D/material/ShaderObject.h"

#include "CgRuntime/CgTypes.h"

namespace Trivet3D
{
	//! A Cg stage, with its profile and compiled program handle; the back-ends derive it.
	/*!
	A back-end's Compile creates and loads the Cg program, stores its handle in m_cgProgram, calls
	CgShaderObject::Compile, then sets m_bCompiled.
	*/
	class CgShaderObject : public ShaderObject< CgShaderObject >
	{
	public:
		//! The unknown profile and a null program.
		explicit CgShaderObject( eSHADER_PROGRAM_TYPE p_eType );
		~CgShaderObject()override;

		//! Gives the stage's program handle to every Cg variable of the stage (null included); true.
		bool Compile()override;
		virtual void Bind() = 0;
		virtual void Unbind() = 0;

		CGprofile GetProfile()const { return m_cgProfile; }
		CGprogram GetProgram()const { return m_cgProgram; }

	protected:
		CGprofile m_cgProfile;
		CGprogram m_cgProgram;
	};

	typedef std::shared_ptr< CgShaderObject > CgShaderObjectPtr;
}

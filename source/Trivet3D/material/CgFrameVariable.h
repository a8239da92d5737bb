#pragma once

#include "Trivet3D/material/FrameVariable.h"

#include "CgRuntime/CgTypes.h"

namespace Trivet3D
{
	//! A frame variable of a Cg program: it also knows its program and, once a back-end looked it up, its parameter.
	class CgFrameVariable : public FrameVariable
	{
	public:
		//! The parameter starts null; the program may be null too (the stage's compile sets it).
		CgFrameVariable( CGprogram p_cgProgram, unsigned int p_uiOccurrences );
		CgFrameVariable( CgFrameVariable const & p_other );
		CgFrameVariable & operator=( CgFrameVariable const & p_other );
		~CgFrameVariable()override;

		CGparameter GetParameter()const { return m_cgParameter; }
		void SetParameter( CGparameter p_cgParameter ) { m_cgParameter = p_cgParameter; }
		CGprogram GetProgram()const { return m_cgProgram; }
		void SetProgram( CGprogram p_cgProgram ) { m_cgProgram = p_cgProgram; }

	protected:
		CGparameter m_cgParameter;
		CGprogram m_cgProgram;
	};
}

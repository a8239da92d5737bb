/*
 * Construction and copying for the Cg part of a frame variable: copies take over the program and
 * parameter handles as they are, and destruction releases neither.
 */
#include "Trivet3D/material/CgFrameVariable.h"

namespace Trivet3D
{
	CgFrameVariable::CgFrameVariable( CGprogram p_cgProgram, unsigned int p_uiOccurrences )
		: FrameVariable( p_uiOccurrences )
		, m_cgParameter( nullptr )
		, m_cgProgram( p_cgProgram )
	{
	}

	CgFrameVariable::CgFrameVariable( CgFrameVariable const & p_other ) = default;

	CgFrameVariable & CgFrameVariable::operator=( CgFrameVariable const & p_other ) = default;

	CgFrameVariable::~CgFrameVariable()
	{
	}
}

#pragma once

#include "GlCommon/CgGlTypedFrameVariable.h"

namespace Trivet3D
{
	//! A Cg parameter of N floats or doubles per occurrence.
	template< typename T, uint32_t N >
	using CgGlPointFrameVariable = CgPointFrameVariableUpload< CgGlFrameVariableBase, CgGlSetters, T, N >;
}

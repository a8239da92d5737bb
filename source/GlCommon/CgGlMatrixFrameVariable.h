#pragma once

#include "GlCommon/CgGlTypedFrameVariable.h"

namespace Trivet3D
{
	//! A Cg matrix parameter, R × C floats or doubles per occurrence as the engine stores them, in row order.
	template< typename T, uint32_t R, uint32_t C >
	using CgGlMatrixFrameVariable = CgMatrixFrameVariableUpload< CgGlFrameVariableBase, CgGlSetters, T, R, C >;
}

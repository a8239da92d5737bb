#pragma once

#include "D3d9Backend/CgDx9TypedFrameVariable.h"

namespace Trivet3D
{
	//! A Cg matrix parameter, R × C floats or doubles per occurrence as the engine stores them, in row order.
	template< typename T, uint32_t R, uint32_t C >
	using CgDx9MatrixFrameVariable = CgMatrixFrameVariableUpload< CgDx9FrameVariableBase, CgDx9Setters, T, R, C >;
}

#pragma once

#include "D3d9Backend/CgDx9TypedFrameVariable.h"

namespace Trivet3D
{
	//! A Cg parameter of N floats or doubles per occurrence.
	template< typename T, uint32_t N >
	using CgDx9PointFrameVariable = CgPointFrameVariableUpload< CgDx9FrameVariableBase, CgDx9Setters, T, N >;
}

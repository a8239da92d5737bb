#pragma once

#include "D3d9Backend/CgDx9TypedFrameVariable.h"

namespace Trivet3D
{
	//! A Cg parameter of one float or double per occurrence.
	template< typename T >
	using CgDx9OneFrameVariable = CgOneFrameVariableUpload< CgDx9FrameVariableBase, CgDx9Setters, T >;
}

#pragma once

#include "GlCommon/CgGlTypedFrameVariable.h"

namespace Trivet3D
{
	//! A Cg parameter of one float or double per occurrence.
	template< typename T >
	using CgGlOneFrameVariable = CgOneFrameVariableUpload< CgGlFrameVariableBase, CgGlSetters, T >;
}

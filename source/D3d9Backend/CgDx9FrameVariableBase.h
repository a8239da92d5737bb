#pragma once

#include "Trivet3D/material/CgFrameVariableUpload.h"

namespace Trivet3D
{
	class CgDx9ShaderProgram;

	//! The upload side of a Cg variable in one Cg program on Direct3D 9: the parameters it goes to.
	class CgDx9FrameVariableBase : public CgFrameVariableUpload< CgDx9ShaderProgram >
	{
	public:
		using CgFrameVariableUpload< CgDx9ShaderProgram >::CgFrameVariableUpload;
	};

	extern template class CgFrameVariableUpload< CgDx9ShaderProgram >;
}

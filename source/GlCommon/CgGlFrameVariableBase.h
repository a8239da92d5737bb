#pragma once

#include "Trivet3D/material/CgFrameVariableUpload.h"

namespace Trivet3D
{
	class CgGlShaderProgram;

	//! The upload side of a Cg variable in one Cg program on OpenGL: the parameters it goes to.
	class CgGlFrameVariableBase : public CgFrameVariableUpload< CgGlShaderProgram >
	{
	public:
		using CgFrameVariableUpload< CgGlShaderProgram >::CgFrameVariableUpload;
	};

	extern template class CgFrameVariableUpload< CgGlShaderProgram >;
}

#pragma once

namespace Trivet3D
{
	//! The stage of a shader object; a program has one slot per stage.
	typedef enum : int
	{
		eVertexShader = 0,
		//! Also called the pixel stage.
		eFragmentShader = 1,
		eGeometryShader = 2,
		eNbShaderTypes = 3,
	} eSHADER_PROGRAM_TYPE;
}

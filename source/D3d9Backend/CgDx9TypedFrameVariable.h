#pragma once

#include "D3d9Backend/CgDx9FrameVariableBase.h"

namespace Trivet3D
{
	//! The Cg core setters a Direct3D 9 variable uploads with: one entry point for a single value, one for an array.
	struct CgDx9Setters
	{
		//! cgSetParameter{N}{f,d}v for one occurrence, all occurrences from element 0 for more.
		static void Vector( CGparameter p_parameter, unsigned p_uiComponents, unsigned p_uiCount, float const * p_pValues );
		static void Vector( CGparameter p_parameter, unsigned p_uiComponents, unsigned p_uiCount, double const * p_pValues );
		//! Row order, whatever the dimensions: the parameter gives them.
		static void Matrix( CGparameter p_parameter, unsigned p_uiValues, unsigned p_uiCount, float const * p_pValues );
		static void Matrix( CGparameter p_parameter, unsigned p_uiValues, unsigned p_uiCount, double const * p_pValues );
	};

	//! A Cg-on-Direct3D 9 variable bound to the engine variable it uploads; D gives _upload( parameter ).
	template< class V, class D >
	using CgDx9TypedFrameVariable = CgTypedFrameVariableUpload< CgDx9FrameVariableBase, V, D >;
}

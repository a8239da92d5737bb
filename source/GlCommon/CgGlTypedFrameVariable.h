#pragma once

#include "GlCommon/CgGlFrameVariableBase.h"

#include "CgRuntime/CgGL.h"

namespace Trivet3D
{
	//! The Cg OpenGL setters of a value kind: one entry point for a single value, one for an array.
	struct CgGlSetters
	{
		static void Vector( CGparameter p_parameter, unsigned p_uiComponents, unsigned p_uiCount, float const * p_pValues );
		static void Vector( CGparameter p_parameter, unsigned p_uiComponents, unsigned p_uiCount, double const * p_pValues );
		//! Row order, whatever the dimensions: the parameter gives them.
		static void Matrix( CGparameter p_parameter, unsigned p_uiCount, float const * p_pValues );
		static void Matrix( CGparameter p_parameter, unsigned p_uiCount, double const * p_pValues );

		//! The form the shared matrix variable calls: the values per occurrence are the parameter's own.
		template< typename T >
		static void Matrix( CGparameter p_parameter, unsigned, unsigned p_uiCount, T const * p_pValues )
		{
			Matrix( p_parameter, p_uiCount, p_pValues );
		}
	};

	//! A Cg-on-OpenGL variable bound to the engine variable it uploads; D gives _upload( parameter ).
	template< class V, class D >
	using CgGlTypedFrameVariable = CgTypedFrameVariableUpload< CgGlFrameVariableBase, V, D >;
}

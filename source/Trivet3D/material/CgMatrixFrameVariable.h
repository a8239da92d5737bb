/*
 * Combines the matrix behaviour of TMatrixFrameVariable with the Cg side of TCgFrameVariable,
 * which is passed to it as a template argument. The class adds just a typedef and a constructor,
 * so storage and parsing come from those templates.
 */
#pragma once

#include "Trivet3D/material/TCgFrameVariable.h"
#include "Trivet3D/material/TMatrixFrameVariable.h"

namespace Trivet3D
{
	//! A Cg frame variable holding a matrix of R rows by C columns per occurrence.
	template< typename T, uint32_t R, uint32_t C >
	class CgMatrixFrameVariable : public TMatrixFrameVariable< TCgFrameVariable< T >, T, R, C >
	{
	public:
		typedef Trivet::Math::Matrix< T, R, C > matrix_type;

	public:
		// Both arguments pass straight through; a null program is acceptable here, since
		// CgShaderObject::Compile hands the stage's handle to its variables later.
		CgMatrixFrameVariable( CGprogram p_cgProgram, unsigned int p_uiOccurrences )
			: TMatrixFrameVariable< TCgFrameVariable< T >, T, R, C >( p_cgProgram, p_uiOccurrences )
		{
		}
	};

	// Each shape is instantiated once, in the matching .cpp; a new shape needs a line in both
	// places, and a case in CgWrap::Element to reach a back-end.
	extern template class CgMatrixFrameVariable< float, 2, 2 >;
	extern template class CgMatrixFrameVariable< float, 2, 3 >;
	extern template class CgMatrixFrameVariable< float, 2, 4 >;
	extern template class CgMatrixFrameVariable< float, 3, 2 >;
	extern template class CgMatrixFrameVariable< float, 3, 3 >;
	extern template class CgMatrixFrameVariable< float, 3, 4 >;
	extern template class CgMatrixFrameVariable< float, 4, 2 >;
	extern template class CgMatrixFrameVariable< float, 4, 3 >;
	extern template class CgMatrixFrameVariable< float, 4, 4 >;
	extern template class CgMatrixFrameVariable< double, 2, 2 >;
	extern template class CgMatrixFrameVariable< double, 2, 3 >;
	extern template class CgMatrixFrameVariable< double, 2, 4 >;
	extern template class CgMatrixFrameVariable< double, 3, 2 >;
	extern template class CgMatrixFrameVariable< double, 3, 3 >;
	extern template class CgMatrixFrameVariable< double, 3, 4 >;
	extern template class CgMatrixFrameVariable< double, 4, 2 >;
	extern template class CgMatrixFrameVariable< double, 4, 3 >;
	extern template class CgMatrixFrameVariable< double, 4, 4 >;
}

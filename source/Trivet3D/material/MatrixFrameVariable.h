/*
 * Binds the generic matrix storage of TMatrixFrameVariable to the TFrameVariable base and adds
 * nothing but a type name and a forwarding constructor.
 */
#pragma once

#include "Trivet3D/material/TFrameVariable.h"
#include "Trivet3D/material/TMatrixFrameVariable.h"

namespace Trivet3D
{
	//! A frame variable holding a matrix of R rows by C columns per occurrence.
	template< typename T, uint32_t R, uint32_t C >
	class MatrixFrameVariable : public TMatrixFrameVariable< TFrameVariable< T >, T, R, C >
	{
	public:
		// R comes before C, so a 2 by 3 variable has Matrix< T, 2, 3 > as its matrix type.
		typedef Trivet::Math::Matrix< T, R, C > matrix_type;

	public:
		explicit MatrixFrameVariable( unsigned int p_uiOccurrences )
			: TMatrixFrameVariable< TFrameVariable< T >, T, R, C >( p_uiOccurrences )
		{
		}
	};

	// Each line needs its partner in the source file; one without it can leave undefined symbols
	// at link time.
	extern template class MatrixFrameVariable< float, 2, 2 >;
	extern template class MatrixFrameVariable< float, 2, 3 >;
	extern template class MatrixFrameVariable< float, 2, 4 >;
	extern template class MatrixFrameVariable< float, 3, 2 >;
	extern template class MatrixFrameVariable< float, 3, 3 >;
	extern template class MatrixFrameVariable< float, 3, 4 >;
	extern template class MatrixFrameVariable< float, 4, 2 >;
	extern template class MatrixFrameVariable< float, 4, 3 >;
	extern template class MatrixFrameVariable< float, 4, 4 >;
}

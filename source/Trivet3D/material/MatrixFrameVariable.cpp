/*
 * Explicitly instantiates MatrixFrameVariable for float with each row and column count from 2 to
 * 4, supplying the definitions that the header's extern declarations refer to.
 */
#include "Trivet3D/material/MatrixFrameVariable.h"

namespace Trivet3D
{
	template class MatrixFrameVariable< float, 2, 2 >;
	template class MatrixFrameVariable< float, 2, 3 >;
	template class MatrixFrameVariable< float, 2, 4 >;
	template class MatrixFrameVariable< float, 3, 2 >;
	template class MatrixFrameVariable< float, 3, 3 >;
	template class MatrixFrameVariable< float, 3, 4 >;
	template class MatrixFrameVariable< float, 4, 2 >;
	template class MatrixFrameVariable< float, 4, 3 >;
	template class MatrixFrameVariable< float, 4, 4 >;
}

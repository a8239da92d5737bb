/*
 * Explicit instantiations of the Cg matrix variable, for float and double with 2 to 4 rows and
 * columns. They pair with the extern template declarations in the header, which stop other
 * translation units from instantiating these classes implicitly, so a shape listed there needs its
 * line here or its users may fail to link.
 */
#include "Trivet3D/material/CgMatrixFrameVariable.h"

namespace Trivet3D
{
	template class CgMatrixFrameVariable< float, 2, 2 >;
	template class CgMatrixFrameVariable< float, 2, 3 >;
	template class CgMatrixFrameVariable< float, 2, 4 >;
	template class CgMatrixFrameVariable< float, 3, 2 >;
	template class CgMatrixFrameVariable< float, 3, 3 >;
	template class CgMatrixFrameVariable< float, 3, 4 >;
	template class CgMatrixFrameVariable< float, 4, 2 >;
	template class CgMatrixFrameVariable< float, 4, 3 >;
	template class CgMatrixFrameVariable< float, 4, 4 >;
	template class CgMatrixFrameVariable< double, 2, 2 >;
	template class CgMatrixFrameVariable< double, 2, 3 >;
	template class CgMatrixFrameVariable< double, 2, 4 >;
	template class CgMatrixFrameVariable< double, 3, 2 >;
	template class CgMatrixFrameVariable< double, 3, 3 >;
	template class CgMatrixFrameVariable< double, 3, 4 >;
	template class CgMatrixFrameVariable< double, 4, 2 >;
	template class CgMatrixFrameVariable< double, 4, 3 >;
	template class CgMatrixFrameVariable< double, 4, 4 >;
}

/*
 * Instantiates the matrix template for float and double with 2 to 4 rows and columns, plus a 1 by
 * 1 matrix for float alone. An explicit instantiation also compiles members nobody calls, so each
 * must be valid for all these sizes.
 */
#include "trivetutils/Matrix.h"

namespace Trivet
{
	namespace Math
	{
		template class Matrix< float, 1, 1 >;
		template class Matrix< float, 2, 2 >;
		template class Matrix< float, 2, 3 >;
		template class Matrix< float, 2, 4 >;
		template class Matrix< float, 3, 2 >;
		template class Matrix< float, 3, 3 >;
		template class Matrix< float, 3, 4 >;
		template class Matrix< float, 4, 2 >;
		template class Matrix< float, 4, 3 >;
		template class Matrix< float, 4, 4 >;
		template class Matrix< double, 2, 2 >;
		template class Matrix< double, 2, 3 >;
		template class Matrix< double, 2, 4 >;
		template class Matrix< double, 3, 2 >;
		template class Matrix< double, 3, 3 >;
		template class Matrix< double, 3, 4 >;
		template class Matrix< double, 4, 2 >;
		template class Matrix< double, 4, 3 >;
		template class Matrix< double, 4, 4 >;
	}
}

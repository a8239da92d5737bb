/*
 * Instantiates the square matrix template for float, sizes 1 to 4.
 */
#include "trivetutils/SquareMatrix.h"

namespace Trivet
{
	namespace Math
	{
		template class SquareMatrix< float, 1 >;
		template class SquareMatrix< float, 2 >;
		template class SquareMatrix< float, 3 >;
		template class SquareMatrix< float, 4 >;
	}
}

/*
 * Instantiates the point templates for the coordinate types and sizes in use, the base template by
 * type alone and Point by type and size. Members are compiled here even if nobody calls them.
 */
#include "trivetutils/Point.h"

namespace Trivet
{
	namespace Math
	{
		template class TPointBase< float >;
		template class TPointBase< double >;
		template class TPointBase< int >;
		template class TPointBase< unsigned int >;
		template class TPointBase< unsigned char >;

		// Sizes 6 and 9 are instantiated for float only, and unsigned char has size 4 alone.
		template class Point< float, 1 >;
		template class Point< float, 2 >;
		template class Point< float, 3 >;
		template class Point< float, 4 >;
		template class Point< float, 6 >;
		template class Point< float, 9 >;
		template class Point< double, 1 >;
		template class Point< double, 2 >;
		template class Point< double, 3 >;
		template class Point< double, 4 >;
		template class Point< int, 1 >;
		template class Point< int, 2 >;
		template class Point< int, 3 >;
		template class Point< int, 4 >;
		template class Point< unsigned int, 1 >;
		template class Point< unsigned int, 2 >;
		template class Point< unsigned int, 3 >;
		template class Point< unsigned int, 4 >;
		template class Point< unsigned char, 4 >;
	}
}

/*
 * Instantiates PointFrameVariable for int, unsigned int and float with 1 to 4 numbers each, so
 * these twelve variants are compiled here and not again in every file that includes the header.
 */
#include "Trivet3D/material/PointFrameVariable.h"

namespace Trivet3D
{
	template class PointFrameVariable< int, 1 >;
	template class PointFrameVariable< int, 2 >;
	template class PointFrameVariable< int, 3 >;
	template class PointFrameVariable< int, 4 >;
	template class PointFrameVariable< unsigned int, 1 >;
	template class PointFrameVariable< unsigned int, 2 >;
	template class PointFrameVariable< unsigned int, 3 >;
	template class PointFrameVariable< unsigned int, 4 >;
	template class PointFrameVariable< float, 1 >;
	template class PointFrameVariable< float, 2 >;
	template class PointFrameVariable< float, 3 >;
	template class PointFrameVariable< float, 4 >;
}

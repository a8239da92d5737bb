/*
 * Instantiates the Cg points of 1 to 4 floats or doubles once for the program, matching the extern
 * declarations of the header.
 */
#include "Trivet3D/material/CgPointFrameVariable.h"

namespace Trivet3D
{
	template class CgPointFrameVariable< float, 1 >;
	template class CgPointFrameVariable< float, 2 >;
	template class CgPointFrameVariable< float, 3 >;
	template class CgPointFrameVariable< float, 4 >;
	template class CgPointFrameVariable< double, 1 >;
	template class CgPointFrameVariable< double, 2 >;
	template class CgPointFrameVariable< double, 3 >;
	template class CgPointFrameVariable< double, 4 >;
}

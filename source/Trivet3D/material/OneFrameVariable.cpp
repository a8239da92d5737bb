/*
 * Instantiates OneFrameVariable for int, unsigned int and float, matching the header's extern
 * declarations.
 */
#include "Trivet3D/material/OneFrameVariable.h"

namespace Trivet3D
{
	template class OneFrameVariable< int >;
	template class OneFrameVariable< unsigned int >;
	template class OneFrameVariable< float >;
}

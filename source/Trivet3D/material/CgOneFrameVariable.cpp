/*
 * Holds the float and double instantiations that the header declares extern.
 */
#include "Trivet3D/material/CgOneFrameVariable.h"

namespace Trivet3D
{
	template class CgOneFrameVariable< float >;
	template class CgOneFrameVariable< double >;
}

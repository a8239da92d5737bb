/*
 * Instantiates the upload template once, to match the header's extern declaration.
 */
#include "D3d9Backend/CgDx9FrameVariableBase.h"

#include "D3d9Backend/CgDx9ShaderProgram.h"

namespace Trivet3D
{
	template class CgFrameVariableUpload< CgDx9ShaderProgram >;
}

/*
 * Holds the one instantiation of the upload template that the header declares extern, with the
 * program class complete.
 */
#include "GlCommon/CgGlFrameVariableBase.h"

#include "GlCommon/CgGlShaderProgram.h"

namespace Trivet3D
{
	template class CgFrameVariableUpload< CgGlShaderProgram >;
}

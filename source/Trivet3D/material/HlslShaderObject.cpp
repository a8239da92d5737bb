/*
 * Passes the given stage type on to the shared shader object template.
 */
#include "Trivet3D/material/HlslShaderObject.h"

namespace Trivet3D
{
	HlslShaderObject::HlslShaderObject( eSHADER_PROGRAM_TYPE p_eType )
		: ShaderObject< HlslShaderObject >( p_eType )
	{
	}

	HlslShaderObject::~HlslShaderObject()
	{
	}
}

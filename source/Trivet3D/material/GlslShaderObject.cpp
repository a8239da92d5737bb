/*
 * Passes the given stage type on to the shared shader object template.
 */
#include "Trivet3D/material/GlslShaderObject.h"

namespace Trivet3D
{
	GlslShaderObject::GlslShaderObject( eSHADER_PROGRAM_TYPE p_eType )
		: ShaderObject< GlslShaderObject >( p_eType )
	{
	}

	GlslShaderObject::~GlslShaderObject()
	{
	}
}

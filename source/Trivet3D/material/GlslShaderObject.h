#pragma once

#include "Trivet3D/material/ShaderObject.h"

#include "trivetutils/MemoryTraced.h"

namespace Trivet3D
{
	//! A GLSL stage; the back-ends derive it and implement its compilation.
	class GlslShaderObject : public ShaderObject< GlslShaderObject >, public MemoryTraced< GlslShaderObject >
	{
	public:
		explicit GlslShaderObject( eSHADER_PROGRAM_TYPE p_eType );
		~GlslShaderObject()override;
	};

	typedef std::shared_ptr< GlslShaderObject > GlslShaderObjectPtr;
}

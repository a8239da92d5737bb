#pragma once

#include "Trivet3D/material/ShaderObject.h"

#include "trivetutils/MemoryTraced.h"

namespace Trivet3D
{
	//! A HLSL stage; the back-ends derive it and implement its compilation.
	class HlslShaderObject : public ShaderObject< HlslShaderObject >, public MemoryTraced< HlslShaderObject >
	{
	public:
		explicit HlslShaderObject( eSHADER_PROGRAM_TYPE p_eType );
		~HlslShaderObject()override;
	};

	typedef std::shared_ptr< HlslShaderObject > HlslShaderObjectPtr;
}

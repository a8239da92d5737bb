#pragma once

#include "ShaderTranslator/ShaderTypes.h"

#include <vector>

namespace Trivet
{
	namespace Shader
	{
		//! SPIRV-Cross: SPIR-V of one stage to GLSL, stage interfaces placed by semantic, uniforms reflected.
		class GlslBackEnd
		{
		public:
			static bool Compile( std::vector< unsigned > const & p_arraySpirv, TranslatorOptions const & p_options, TranslatedShader & p_result, std::string & p_strError );
		};
	}
}

#pragma once

#include "ShaderTranslator/ShaderTypes.h"

#include <vector>

namespace Trivet
{
	namespace Shader
	{
		//! glslang's HLSL front end: one stage of source to SPIR-V, semantics kept as decorations.
		class HlslFrontEnd
		{
		public:
			static bool Compile( std::string const & p_strSource, TranslatorOptions const & p_options, std::vector< unsigned > & p_arraySpirv, std::string & p_strError );
			//! The text put before a Cg source: the types Cg has and HLSL lacks.
			static char const * CgPrelude();
		};
	}
}

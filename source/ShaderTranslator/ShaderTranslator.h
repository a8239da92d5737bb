#pragma once

#include "ShaderTranslator/ShaderTypes.h"

namespace Trivet
{
	namespace Shader
	{
		//! Translates one stage of HLSL or Cg source to GLSL for the running context, with reflection.
		/*!
		The source goes through glslang's HLSL front end (Direct3D 9 style semantics) to SPIR-V, then
		SPIRV-Cross writes GLSL with every uniform a plain uniform. Stage inputs and outputs take their
		locations from their semantics, so a vertex stage's outputs meet a fragment stage's inputs; the
		vertex stage's POSITION output becomes gl_Position and a fragment COLORn output goes to draw
		buffer n. Nothing is thrown: a failure answers false with the compiler's own message.
		*/
		class ShaderTranslator
		{
		public:
			static bool Translate( std::string const & p_strSource, TranslatorOptions const & p_options, TranslatedShader & p_result, std::string & p_strError );
			//! The location a semantic takes between stages (vertex outputs and fragment inputs), -1 when none.
			static int VaryingLocation( std::string const & p_strSemantic );
			//! The location a semantic takes as a vertex input, -1 when none.
			static int AttributeLocation( std::string const & p_strSemantic );
		};
	}
}

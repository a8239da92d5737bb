#pragma once

#include "Trivet3D/material/GlslShaderObject.h"
#include "Trivet3D/material/ShaderProgram.h"

#include "trivetutils/MemoryTraced.h"

namespace Trivet3D
{
	//! A GLSL program; the back-ends derive it and implement linking, binding and uploading.
	class GlslShaderProgram : public ShaderProgram< GlslShaderObject >, public MemoryTraced< GlslShaderProgram >
	{
	public:
		//! No stage at all.
		GlslShaderProgram();
		GlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		~GlslShaderProgram()override;

		//! Builds the program unless it is linked or in error already.
		void Initialise()override;
		void Cleanup()override;
	};

	typedef std::shared_ptr< GlslShaderProgram > GlslShaderProgramPtr;
}

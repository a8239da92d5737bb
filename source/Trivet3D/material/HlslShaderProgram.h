#pragma once

#include "Trivet3D/material/HlslShaderObject.h"
#include "Trivet3D/material/ShaderProgram.h"

#include "trivetutils/MemoryTraced.h"

namespace Trivet3D
{
	//! A HLSL program; the back-ends derive it and implement linking, binding and uploading.
	class HlslShaderProgram : public ShaderProgram< HlslShaderObject >, public MemoryTraced< HlslShaderProgram >
	{
	public:
		//! No stage at all.
		HlslShaderProgram();
		HlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		~HlslShaderProgram()override;

		//! Builds the program unless it is linked or in error already.
		void Initialise()override;
		void Cleanup()override;
	};

	typedef std::shared_ptr< HlslShaderProgram > HlslShaderProgramPtr;
}

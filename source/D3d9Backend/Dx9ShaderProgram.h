#pragma once

#include "Trivet3D/material/HlslShaderProgram.h"

namespace Trivet3D
{
	//! An HLSL program on the device; it links once its stages compile, which the layer cannot do yet.
	class Dx9ShaderProgram : public HlslShaderProgram
	{
	public:
		Dx9ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		~Dx9ShaderProgram()override;

		//! True when every present stage compiled.
		bool Link()override;
		void Begin()override;
		void ApplyAllVariables()override;
		void End()override;
		//! The ambient light for the program's constants.
		void SetAmbientLight( float const * p_pColour );
	};
}

#pragma once

#include "Trivet3D/material/CgShaderProgram.h"

namespace Trivet3D
{
	//! A Cg program on Direct3D 9; it links once its stages compile, which is not available yet.
	class CgDx9ShaderProgram : public CgShaderProgram
	{
	public:
		CgDx9ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		~CgDx9ShaderProgram()override;

		bool Link()override;
		void Begin()override;
		void ApplyAllVariables()override;
		void End()override;
		void SetAmbientLight( float const * p_pColour );
	};
}

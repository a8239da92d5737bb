#pragma once

#include "Trivet3D/material/HlslShaderObject.h"

class ID3DXConstantTable;

namespace Trivet3D
{
	//! An HLSL stage compiled with D3DX ("mainVS" or "mainPS", the device's profile). The layer cannot
	//! compile HLSL yet: Compile logs D3DX's reason and fails.
	class Dx9ShaderObject : public HlslShaderObject
	{
	public:
		explicit Dx9ShaderObject( eSHADER_PROGRAM_TYPE p_eType );
		~Dx9ShaderObject()override;

		bool Compile()override;
		bool CreateProgram()override;
		void DestroyProgram()override;
		//! The stage's constant table: null until a compilation succeeds.
		ID3DXConstantTable * GetInputConstants()const { return m_pConstants; }

	private:
		ID3DXConstantTable * m_pConstants;
	};
}

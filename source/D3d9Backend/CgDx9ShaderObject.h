#pragma once

#include "Trivet3D/material/CgShaderObject.h"

namespace Trivet3D
{
	//! A Cg stage on Direct3D 9. The interim Cg runtime has no Direct3D 9 layer yet: Compile logs and fails.
	class CgDx9ShaderObject : public CgShaderObject
	{
	public:
		explicit CgDx9ShaderObject( eSHADER_PROGRAM_TYPE p_eType );
		~CgDx9ShaderObject()override;

		bool Compile()override;
		bool CreateProgram()override;
		void DestroyProgram()override;
		void Bind()override;
		void Unbind()override;
	};
}

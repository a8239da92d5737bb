#pragma once

#include "Trivet3D/material/CgShaderObject.h"
#include "Trivet3D/material/ShaderProgram.h"

#include "CgRuntime/CgTypes.h"

namespace Trivet3D
{
	//! A Cg program, with the Cg context the back-end creates for it.
	class CgShaderProgram : public ShaderProgram< CgShaderObject >
	{
	public:
		//! No stage at all.
		CgShaderProgram();
		CgShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		~CgShaderProgram()override;

		//! Builds the program unless it is linked or in error already.
		void Initialise()override;
		void Cleanup()override;

		CGcontext GetContext()const { return m_cgContext; }

	protected:
		//! Null until the back-end creates it.
		CGcontext m_cgContext;
	};

	typedef std::shared_ptr< CgShaderProgram > CgShaderProgramPtr;
}

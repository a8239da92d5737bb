#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/material/ShaderObject.h"

namespace TrivetTest
{
	//! The stage's name in the log: "vertex", "fragment" or "geometry".
	inline std::string StageName( Trivet3D::eSHADER_PROGRAM_TYPE p_eType )
	{
		static char const * const s_names[3] = { "vertex", "fragment", "geometry" };
		return p_eType >= 0 && p_eType < 3 ? s_names[p_eType] : "?";
	}

	//! A stage of the language of Base (a GLSL, HLSL or Cg object) that compiles as the log says.
	/*!
	Compile takes the stage's result from the log and sets the compiled or error flag as a back-end must.
	Every call is recorded with the stage's name ("ShaderObject::Compile vertex"). The destruction is not:
	stage objects are created and dropped freely.
	*/
	template< class Base >
	class RecordingShaderObject : public Base
	{
	public:
		explicit RecordingShaderObject( Trivet3D::eSHADER_PROGRAM_TYPE p_eType )
			: Base( p_eType )
		{
		}

		bool Compile()override
		{
			BackendLog().Add( "ShaderObject::Compile " + StageName( this->m_eType ) );
			bool l_bReturn = BackendLog().CompileResult( this->m_eType ) && _compiled();
			this->m_bCompiled = l_bReturn;
			this->m_bError = !l_bReturn;
			return l_bReturn;
		}

		bool CreateProgram()override
		{
			BackendLog().Add( "ShaderObject::CreateProgram " + StageName( this->m_eType ) );
			return true;
		}

		void DestroyProgram()override
		{
			BackendLog().Add( "ShaderObject::DestroyProgram " + StageName( this->m_eType ) );
		}

	protected:
		//! The language's own part of a successful compile.
		virtual bool _compiled()
		{
			return true;
		}
	};
}

#pragma once

#include "RecordingShaderObject.h"

#include "Trivet3D/material/CgShaderObject.h"

#include <atomic>
#include <cstdint>

namespace TrivetTest
{
	//! A Cg stage whose successful compile gives it a made-up program handle, new at each compile, handed to
	//! the stage's variables by the engine's part; DestroyProgram drops the handle.
	class RecordingCgShaderObject : public RecordingShaderObject< Trivet3D::CgShaderObject >
	{
	public:
		explicit RecordingCgShaderObject( Trivet3D::eSHADER_PROGRAM_TYPE p_eType )
			: RecordingShaderObject< Trivet3D::CgShaderObject >( p_eType )
		{
		}

		void DestroyProgram()override
		{
			RecordingShaderObject< Trivet3D::CgShaderObject >::DestroyProgram();
			m_cgProgram = nullptr;
		}

		void Bind()override
		{
			BackendLog().Add( "ShaderObject::Bind " + StageName( m_eType ) );
		}

		void Unbind()override
		{
			BackendLog().Add( "ShaderObject::Unbind " + StageName( m_eType ) );
		}

	protected:
		bool _compiled()override
		{
			// Never dereferenced: only its identity matters.
			static std::atomic< std::uintptr_t > s_uiNextHandle{ 0x1000 };
			m_cgProgram = reinterpret_cast< CGprogram >( s_uiNextHandle.fetch_add( 0x10 ) );
			return Trivet3D::CgShaderObject::Compile();
		}
	};
}

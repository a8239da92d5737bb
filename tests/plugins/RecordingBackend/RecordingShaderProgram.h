#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/material/ShaderProgram.h"

namespace TrivetTest
{
	//! A program of the language of Base (GlslShaderProgram, HlslShaderProgram or CgShaderProgram) that links
	//! as the log says; its stages come from the recording render system's factories.
	/*!
	Every call is recorded ("ShaderProgram::Link", "ShaderProgram::Begin" ...), Initialise and Cleanup before
	they run the engine's versions, so the stages' calls follow them in the log.
	*/
	template< class Base >
	class RecordingShaderProgram : public Base
	{
	public:
		RecordingShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
			: Base( p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
		{
		}

		~RecordingShaderProgram()override
		{
			BackendLog().Add( "ShaderProgram::~ShaderProgram" );
		}

		void Initialise()override
		{
			BackendLog().Add( "ShaderProgram::Initialise" );
			Base::Initialise();
		}

		void Cleanup()override
		{
			BackendLog().Add( "ShaderProgram::Cleanup" );
			Base::Cleanup();
		}

		bool Link()override
		{
			BackendLog().Add( "ShaderProgram::Link" );
			bool l_bReturn = BackendLog().LinkResult();
			this->m_bLinked = l_bReturn;
			this->m_bError = !l_bReturn;
			return l_bReturn;
		}

		void Begin()override
		{
			BackendLog().Add( "ShaderProgram::Begin" );
		}

		void ApplyAllVariables()override
		{
			BackendLog().Add( "ShaderProgram::ApplyAllVariables" );
		}

		void End()override
		{
			BackendLog().Add( "ShaderProgram::End" );
		}
	};
}

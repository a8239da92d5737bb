#pragma once

#include "Trivet3D/material/GlslShaderObject.h"

#include "trivetutils/String.h"

#include <cstdint>

namespace Trivet3D
{
	class GlShaderProgram;

	//! One GLSL stage on the GPU: its OpenGL shader object, the compiler log and the program it is attached to.
	/*!
	The object is created once and reused by later compilations of the stage; DestroyProgram deletes it
	whether or not it compiled, so a failed stage leaves no object behind. A stage in error compiles,
	attaches and detaches nothing until the engine gives it a new source.
	*/
	class GlShaderObject : public GlslShaderObject
	{
	public:
		explicit GlShaderObject( eSHADER_PROGRAM_TYPE p_eType );
		GlShaderObject( GlShaderObject const & ) = delete;
		GlShaderObject & operator=( GlShaderObject const & ) = delete;
		~GlShaderObject()override;

		bool Compile()override;
		//! Gets an OpenGL shader object of the stage's type while shaders are in use (and, for the geometry
		//! stage, geometry shaders are available); an existing one is kept.
		bool CreateProgram()override;
		//! Detaches, then deletes the OpenGL object; the compiled flag is cleared.
		void DestroyProgram()override;

		//! The driver's info log of the last compilation, without its last character; an empty log leaves
		//! the text as it was (and still drops its last character).
		void RetrieveCompilerLog( Trivet::String & p_strLog );
		//! Detaches from the previous program, then attaches to this one when compiled and not in error.
		void AttachTo( GlShaderProgram * p_pProgram );
		void Detach();

		uint32_t GetShaderName()const { return m_uiShaderName; }
		Trivet::String const & GetCompilerLog()const { return m_strCompilerLog; }
		GlShaderProgram * GetAttachedProgram()const { return m_pProgram; }

	protected:
		//! GL_VERTEX_SHADER, GL_FRAGMENT_SHADER or GL_GEOMETRY_SHADER.
		virtual uint32_t _getGlShaderType()const = 0;
		//! Whether the driver runs this stage.
		virtual bool _isAvailable()const;

	protected:
		uint32_t m_uiShaderName;
		Trivet::String m_strCompilerLog;
		//! Not owned.
		GlShaderProgram * m_pProgram;
	};
}

#pragma once

#include "Trivet3D/material/ShaderProgramType.h"

#include "trivetutils/Path.h"
#include "trivetutils/Serialisable.h"

namespace Trivet3D
{
	//! One stage of a shader program: its source, from a file or a text, and its compile state.
	/*!
	The back-end's Compile sets m_bCompiled on success and m_bError on failure. A new source or file clears
	both flags and tells the owning program to build again. Shader objects are not persisted: Save, Load and
	Write do nothing and succeed, Read fails.
	*/
	class ShaderObjectBase : public Trivet::Utils::Serialisable, public Trivet::Utils::Textable
	{
	public:
		explicit ShaderObjectBase( eSHADER_PROGRAM_TYPE p_eType );
		ShaderObjectBase( ShaderObjectBase const & p_other ) = default;
		ShaderObjectBase & operator=( ShaderObjectBase const & p_other ) = default;
		~ShaderObjectBase()override;

		bool Save( Trivet::Utils::File & p_file )const override;
		bool Load( Trivet::Utils::File & p_file )override;
		bool Write( Trivet::Utils::File & p_file )const override;
		bool Read( Trivet::Utils::File & p_file )override;

		//! Replaces the source; the file path is kept.
		void SetSource( Trivet::String const & p_strSource );
		//! Replaces the source with the whole content of the file (an empty path leaves no source); "\r\n" and
		//! a lone "\r" are read as "\n".
		/*!
		A file that cannot be opened or read is logged as an error and gives false, with no source and no path;
		an empty file gives true, with no source and no path.
		*/
		bool SetFile( Trivet::Utils::Path const & p_path );

		Trivet::String & GetSource() { return m_strSource; }
		Trivet::String const & GetSource()const { return m_strSource; }
		Trivet::Utils::Path const & GetFile()const { return m_pathFile; }
		bool IsCompiled()const { return m_bCompiled; }
		bool HasError()const { return m_bError; }
		eSHADER_PROGRAM_TYPE GetShaderType()const { return m_eType; }

	protected:
		//! Called whenever the source changes; the typed object lets its program know.
		virtual void _sourceChanged();

	protected:
		eSHADER_PROGRAM_TYPE m_eType;
		Trivet::String m_strSource;
		Trivet::Utils::Path m_pathFile;
		bool m_bCompiled;
		bool m_bError;
	};
}

#pragma once

#include <memory>

namespace Trivet
{
	namespace Utils
	{
		class File;
	}
}

namespace Trivet3D
{
	//! A GPU program of one shading language; the back-ends implement its API side.
	/*!
	Initialise compiles and links only while the program is neither linked nor in error, so a failed compile
	or link is tried once and then stays failed until a stage gets a new source or file (which clears both
	flags). The back-end's Link sets m_bLinked on success and m_bError on failure. Begin binds the program
	(only while it is enabled), End unbinds it.
	*/
	class ShaderProgramBase
	{
	public:
		//! The shading language.
		typedef enum : int
		{
			eGlslShader = 0,
			eHlslShader = 1,
			eCgShader = 2,
		} eSHADER_TYPE;

	public:
		explicit ShaderProgramBase( eSHADER_TYPE p_eType );
		ShaderProgramBase( ShaderProgramBase const & p_other ) = default;
		ShaderProgramBase & operator=( ShaderProgramBase const & p_other ) = default;
		virtual ~ShaderProgramBase();

		virtual void Initialise() = 0;
		virtual void Cleanup() = 0;
		virtual bool Link() = 0;
		virtual void Begin() = 0;
		virtual void ApplyAllVariables() = 0;
		virtual void End() = 0;
		//! The program's block of the scene script; a program of no language writes nothing and succeeds.
		virtual bool Write( Trivet::Utils::File & p_file )const;
		virtual bool Read( Trivet::Utils::File & p_file );
		virtual bool Save( Trivet::Utils::File & p_file )const;
		virtual bool Load( Trivet::Utils::File & p_file );

		//! Forgets the linked and error states, so that the next Initialise builds the program again.
		void ResetBuildState();

		eSHADER_TYPE GetType()const { return m_eType; }
		bool IsLinked()const { return m_bLinked; }
		bool HasError()const { return m_bError; }
		bool UsesGeometryShader()const { return m_bUsesGeometryShader; }
		//! The next Initialise computes the flag again.
		void UsesGeometryShader( bool p_bUses ) { m_bUsesGeometryShader = p_bUses; }
		bool IsEnabled()const { return m_bEnabled; }
		void Enable() { m_bEnabled = true; }
		void Disable() { m_bEnabled = false; }

	protected:
		bool m_bLinked;
		bool m_bError;
		bool m_bUsesGeometryShader;
		eSHADER_TYPE m_eType;
		bool m_bEnabled;
	};

	typedef std::shared_ptr< ShaderProgramBase > ShaderProgramPtr;
}

#pragma once

#include "Trivet3D/material/FrameVariable.h"
#include "Trivet3D/material/ShaderProgramBase.h"
#include "Trivet3D/material/ShaderProgramType.h"

#include "trivetutils/String.h"

#include <map>
#include <memory>

namespace Trivet3D
{
	class GlslShaderObject;
	class HlslShaderObject;
	class CgShaderObject;

	//! A program made of up to three stage objects of class T (vertex, fragment, geometry).
	/*!
	Stage objects come from the render system's shader-object factories; the geometry stage exists only when
	the render system supports geometry shaders. The program keeps a registry of its variables, which Cleanup
	empties: back-ends upload the variables from the stages' own maps.
	A copy shares the stage objects (whose parent stays the original) and the variables.
	*/
	template< class T >
	class ShaderProgram : public ShaderProgramBase
	{
	public:
		typedef std::shared_ptr< T > ObjectPtr;
		typedef std::map< Trivet::String, FrameVariablePtr > FrameVariablePtrStrMap;

	public:
		//! No stage object at all: nothing to compile, no stage to attach variables to.
		explicit ShaderProgram( eSHADER_TYPE p_eType );
		//! Creates the stages and loads the files; an empty name leaves its stage without source.
		ShaderProgram( eSHADER_TYPE p_eType, Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		ShaderProgram( ShaderProgram const & p_other ) = default;
		ShaderProgram & operator=( ShaderProgram const & p_other ) = default;
		//! Releases the stages without Cleanup; stages still held elsewhere forget this program.
		~ShaderProgram()override;

		//! Compiles every stage that has a source, in stage order, then links; see ShaderProgramBase.
		void Initialise()override;
		//! Releases the stages' API objects and empties the program's variable registry.
		void Cleanup()override;
		//! The program block of the scene script: the stages that have a file or variables, each with its file
		//! and its variables (type, name and the text of the first occurrence's value).
		bool Write( Trivet::Utils::File & p_file )const override;
		//! Registers the variable with the program (first of a name kept), then with that stage.
		virtual void AddFrameVariable( FrameVariablePtr const & p_pVariable, eSHADER_PROGRAM_TYPE p_eType );
		virtual void AddFrameVariable( FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject );

		//! False when the file cannot be read (logged) or the program has no such stage.
		bool SetVertexFile( Trivet::String const & p_strFile );
		bool SetFragmentFile( Trivet::String const & p_strFile );
		//! Changes nothing without geometry-shader support.
		bool SetGeometryFile( Trivet::String const & p_strFile );
		void SetVertexText( Trivet::String const & p_strText );
		void SetFragmentText( Trivet::String const & p_strText );
		//! Changes nothing without geometry-shader support.
		void SetGeometryText( Trivet::String const & p_strText );

		//! The stage object, possibly empty.
		ObjectPtr GetProgram( eSHADER_PROGRAM_TYPE p_eType )const;
		ObjectPtr GetVertexProgram()const { return GetProgram( eVertexShader ); }
		ObjectPtr GetFragmentProgram()const { return GetProgram( eFragmentShader ); }
		ObjectPtr GetGeometryProgram()const { return GetProgram( eGeometryShader ); }
		//! A copy of the program's registry.
		FrameVariablePtrStrMap GetFrameVariables()const { return m_mapFrameVariables; }

	protected:
		//! The concrete programs' Initialise: nothing while linked or in error, else Cleanup then Initialise.
		void _initialiseOnce();

	private:
		bool _setProgramFile( Trivet::String const & p_strFile, eSHADER_PROGRAM_TYPE p_eType );
		void _setProgramText( Trivet::String const & p_strText, eSHADER_PROGRAM_TYPE p_eType );

	protected:
		ObjectPtr m_pShaders[eNbShaderTypes];
		FrameVariablePtrStrMap m_mapFrameVariables;
	};

	extern template class ShaderProgram< GlslShaderObject >;
	extern template class ShaderProgram< HlslShaderObject >;
	extern template class ShaderProgram< CgShaderObject >;
}

#pragma once

#include "Trivet3D/material/FrameVariable.h"
#include "Trivet3D/material/ShaderObjectBase.h"

#include <map>
#include <memory>

namespace Trivet3D
{
	template< class T > class ShaderProgram;
	class GlslShaderObject;
	class HlslShaderObject;
	class CgShaderObject;

	//! A stage of the language whose object class is T, with the frame variables of the stage.
	/*!
	The back-ends implement Compile (setting m_bCompiled or m_bError), CreateProgram and DestroyProgram.
	The parent is the program that owns the stage; a new source tells it to build again.
	*/
	template< class T >
	class ShaderObject : public ShaderObjectBase
	{
	public:
		typedef std::map< Trivet::String, FrameVariablePtr > FrameVariablePtrStrMap;

	public:
		explicit ShaderObject( eSHADER_PROGRAM_TYPE p_eType );
		ShaderObject( ShaderObject const & p_other ) = default;
		ShaderObject & operator=( ShaderObject const & p_other ) = default;
		~ShaderObject()override;

		//! Registers the variable under its name; an empty pointer or a name already there changes nothing.
		virtual void AddFrameVariable( FrameVariablePtr const & p_pVariable );
		//! Compiles the source into the API object.
		virtual bool Compile() = 0;
		//! Creates the API object of the stage; its result is not used by the engine.
		virtual bool CreateProgram() = 0;
		virtual void DestroyProgram() = 0;

		void SetParent( ShaderProgram< T > * p_pParent ) { m_pParent = p_pParent; }
		ShaderProgram< T > * GetParent()const { return m_pParent; }
		FrameVariablePtrStrMap & GetFrameVariables() { return m_mapFrameVariables; }
		FrameVariablePtrStrMap const & GetFrameVariables()const { return m_mapFrameVariables; }

	protected:
		void _sourceChanged()override;

	protected:
		//! Not owned; null when no program owns the stage.
		ShaderProgram< T > * m_pParent;
		FrameVariablePtrStrMap m_mapFrameVariables;
	};

	extern template class ShaderObject< GlslShaderObject >;
	extern template class ShaderObject< HlslShaderObject >;
	extern template class ShaderObject< CgShaderObject >;
}

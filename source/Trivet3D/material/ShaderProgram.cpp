/*
 * Builds a program from its stage objects and writes it as a block of the scene script. The file
 * and text setters put a source into a stage and clear the build flags; _initialiseOnce then runs
 * one build, which compiles the stages that have a source and calls the back-end's Link. Success
 * latches m_bLinked and failure m_bError, and either one stops further builds until
 * ResetBuildState. Variables go to the program's registry and to a stage's own map: Cleanup
 * empties the first, Write reads the second.
 */
#include "Trivet3D/material/ShaderProgram.h"

#include "Trivet3D/material/CgShaderObject.h"
#include "Trivet3D/material/GlslShaderObject.h"
#include "Trivet3D/material/HlslShaderObject.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "trivetutils/File.h"
#include "trivetutils/Path.h"

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		// Indexed by eSHADER_PROGRAM_TYPE, so the order must follow that enum.
		char const * const cuStageKeywords[eNbShaderTypes] = { "vertex_program", "pixel_program", "geometry_program" };

		//! The script's type keyword of the variable, or an empty text when the script has none for it.
		String TypeKeyword( FrameVariable const & p_variable )
		{
			String l_strReturn;
			String const l_strNumbers = p_variable.GetTypeName();
			String l_strSuffix;

			if ( l_strNumbers == "int" )
			{
				l_strSuffix = "i";
			}
			else if ( l_strNumbers == "unsigned int" )
			{
				l_strSuffix = "ui";
			}
			else if ( l_strNumbers == "float" )
			{
				l_strSuffix = "f";
			}
			else if ( l_strNumbers == "double" )
			{
				l_strSuffix = "d";
			}

			int const l_iType = p_variable.GetType();

			if ( l_strSuffix.empty() )
			{
				// Nothing the script can name.
			}
			else if ( l_iType == FrameVariable::eOne )
			{
				// A single number has a bare keyword without suffix: "int", "uint", "float" or
				// "double".
				l_strReturn = l_strNumbers == "unsigned int" ? String( "uint" ) : l_strNumbers;
			}
			else if ( l_iType >= FrameVariable::ePoint1 && l_iType <= FrameVariable::ePoint4 )
			{
				// The type code itself is written as the digit, so a code of 3 with float numbers
				// gives "vec3f".
				l_strReturn = "vec";
				l_strReturn << l_iType;
				l_strReturn += l_strSuffix;
			}
			else if ( l_iType >= FrameVariable::eMat2x2 && l_iType <= FrameVariable::eMat4x4 )
			{
				// The codes are taken as running on from eMat2x2 in groups of three. An offset of
				// 5 with float numbers gives 5 / 3 + 2 = 3 and 5 % 3 + 2 = 4, hence "mat3x4f".
				l_strReturn = "mat";
				l_strReturn << ( ( l_iType - FrameVariable::eMat2x2 ) / 3 + 2 );
				l_strReturn += "x";
				l_strReturn << ( ( l_iType - FrameVariable::eMat2x2 ) % 3 + 2 );
				l_strReturn += l_strSuffix;
			}

			return l_strReturn;
		}

		bool WriteLine( File & p_file, String const & p_strLine )
		{
			// A short write counts as a failure. The text may hold several lines and must bring
			// its own line ends.
			return p_file.WriteText( p_strLine ) == p_strLine.size();
		}

		char const * ProgramKeyword( ShaderProgramBase::eSHADER_TYPE p_eType )
		{
			return p_eType == ShaderProgramBase::eGlslShader ? "gl_shader_program"
				: p_eType == ShaderProgramBase::eHlslShader ? "hl_shader_program"
				: p_eType == ShaderProgramBase::eCgShader ? "cg_shader_program"
				: nullptr;
		}
	}

	template< class T >
	ShaderProgram< T >::ShaderProgram( eSHADER_TYPE p_eType )
		: ShaderProgramBase( p_eType )
	{
	}

	template< class T >
	ShaderProgram< T >::ShaderProgram( eSHADER_TYPE p_eType, String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
		: ShaderProgramBase( p_eType )
	{
		m_pShaders[eVertexShader] = RenderSystem::CreateVertexShader< T >();
		m_pShaders[eFragmentShader] = RenderSystem::CreateFragmentShader< T >();

		if ( RenderSystem::HasGeometryShader() )
		{
			m_pShaders[eGeometryShader] = RenderSystem::CreateGeometryShader< T >();
		}

		for ( ObjectPtr const & l_pObject : m_pShaders )
		{
			if ( l_pObject )
			{
				// Lets a source set directly on the stage object, without the program's setters,
				// still reset this program's build state.
				l_pObject->SetParent( this );
			}
		}

		// The results are not needed here: a file that fails to load leaves its stage without
		// source, and Initialise skips such a stage.
		_setProgramFile( p_strVertexFile, eVertexShader );
		_setProgramFile( p_strFragmentFile, eFragmentShader );

		if ( RenderSystem::HasGeometryShader() )
		{
			_setProgramFile( p_strGeometryFile, eGeometryShader );
		}
	}

	template< class T >
	ShaderProgram< T >::~ShaderProgram()
	{
		for ( ObjectPtr const & l_pObject : m_pShaders )
		{
			// A copied program shares its stages with the original, which stays their parent;
			// destroying the copy must not detach them from it.
			if ( l_pObject && l_pObject->GetParent() == this )
			{
				l_pObject->SetParent( nullptr );
			}
		}
	}

	template< class T >
	void ShaderProgram< T >::Initialise()
	{
		ObjectPtr const & l_pGeometry = m_pShaders[eGeometryShader];
		// Computed afresh from the source at each build, so a geometry stage that exists but is
		// empty doesn't count.
		m_bUsesGeometryShader = l_pGeometry && !l_pGeometry->GetSource().empty();
		bool l_bCompiled = true;

		for ( int i = eVertexShader; i < eNbShaderTypes && l_bCompiled; ++i )
		{
			ObjectPtr l_pObject = m_pShaders[i];

			if ( l_pObject && !l_pObject->GetSource().empty() )
			{
				l_pObject->CreateProgram();

				if ( !l_pObject->Compile() )
				{
					Logger::LogError( "ShaderProgram :: LoadfromMemory - ***COMPILER ERROR" );
					// Latched: the program is not built again before a stage gets a new source.
					m_bError = true;
					// Destroys the API objects of all stages, including those already compiled in
					// this loop. Clearing l_bCompiled then ends the loop and skips the link.
					Cleanup();
					l_bCompiled = false;
				}
			}
		}

		if ( l_bCompiled )
		{
			if ( !Link() )
			{
				Logger::LogError( "ShaderProgram :: LoadfromMemory - **LINKER ERROR" );
				m_bError = true;
				Cleanup();
			}
			else
			{
				m_bLinked = true;
				Logger::LogMessage( "ShaderProgram :: LoadfromMemory - ***Program Linked successfully" );
			}
		}
	}

	template< class T >
	void ShaderProgram< T >::Cleanup()
	{
		for ( ObjectPtr const & l_pObject : m_pShaders )
		{
			if ( l_pObject )
			{
				l_pObject->DestroyProgram();
			}
		}

		m_mapFrameVariables.clear();
	}

	template< class T >
	void ShaderProgram< T >::_initialiseOnce()
	{
		// ResetBuildState clears only the flags, so API objects of an earlier build may still
		// exist here; Cleanup releases them before new ones are created.
		if ( !m_bLinked && !m_bError )
		{
			Cleanup();
			// The qualified name bypasses virtual dispatch. A plain Initialise() would enter the
			// concrete program's override, which calls this method, and recurse without end while
			// both flags are clear.
			ShaderProgram< T >::Initialise();
		}
	}

	template< class T >
	void ShaderProgram< T >::AddFrameVariable( FrameVariablePtr const & p_pVariable, eSHADER_PROGRAM_TYPE p_eType )
	{
		ObjectPtr l_pObject;

		// A stage type out of range leaves the object empty, so the variable is registered with
		// the program alone.
		if ( p_eType >= eVertexShader && p_eType < eNbShaderTypes )
		{
			l_pObject = m_pShaders[p_eType];
		}

		AddFrameVariable( p_pVariable, l_pObject );
	}

	template< class T >
	void ShaderProgram< T >::AddFrameVariable( FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )
	{
		if ( p_pVariable )
		{
			// Registry and stage each keep their own first entry of a name. A second variable
			// called "x" for another stage stays out of the registry but still enters that stage's
			// map.
			m_mapFrameVariables.insert( std::make_pair( p_pVariable->GetName(), p_pVariable ) );
		}

		if ( p_pObject )
		{
			p_pObject->AddFrameVariable( p_pVariable );
		}
	}

	template< class T >
	bool ShaderProgram< T >::SetVertexFile( String const & p_strFile )
	{
		return _setProgramFile( p_strFile, eVertexShader );
	}

	template< class T >
	bool ShaderProgram< T >::SetFragmentFile( String const & p_strFile )
	{
		return _setProgramFile( p_strFile, eFragmentShader );
	}

	template< class T >
	bool ShaderProgram< T >::SetGeometryFile( String const & p_strFile )
	{
		bool l_bReturn = false;

		if ( RenderSystem::HasGeometryShader() )
		{
			l_bReturn = _setProgramFile( p_strFile, eGeometryShader );
		}

		return l_bReturn;
	}

	template< class T >
	void ShaderProgram< T >::SetVertexText( String const & p_strText )
	{
		_setProgramText( p_strText, eVertexShader );
	}

	template< class T >
	void ShaderProgram< T >::SetFragmentText( String const & p_strText )
	{
		_setProgramText( p_strText, eFragmentShader );
	}

	template< class T >
	void ShaderProgram< T >::SetGeometryText( String const & p_strText )
	{
		if ( RenderSystem::HasGeometryShader() )
		{
			_setProgramText( p_strText, eGeometryShader );
		}
	}

	template< class T >
	typename ShaderProgram< T >::ObjectPtr ShaderProgram< T >::GetProgram( eSHADER_PROGRAM_TYPE p_eType )const
	{
		ObjectPtr l_pReturn;

		if ( p_eType >= eVertexShader && p_eType < eNbShaderTypes )
		{
			l_pReturn = m_pShaders[p_eType];
		}

		return l_pReturn;
	}

	template< class T >
	bool ShaderProgram< T >::_setProgramFile( String const & p_strFile, eSHADER_PROGRAM_TYPE p_eType )
	{
		bool l_bReturn = false;

		// The type is used as an index without a range check; callers pass one of the three stage
		// constants.
		if ( ObjectPtr l_pObject = m_pShaders[p_eType] )
		{
			l_bReturn = l_pObject->SetFile( Path( p_strFile ) );
			// Needed besides the stage's own notification, which reaches only its parent: in a
			// copied program the parent is the original, not this one.
			ResetBuildState();
		}

		return l_bReturn;
	}

	template< class T >
	void ShaderProgram< T >::_setProgramText( String const & p_strText, eSHADER_PROGRAM_TYPE p_eType )
	{
		if ( ObjectPtr l_pObject = m_pShaders[p_eType] )
		{
			// SetSource keeps the file path, so the empty path is set first. Otherwise Write would
			// name a file that no longer holds the stage's source.
			l_pObject->SetFile( Path() );
			l_pObject->SetSource( p_strText );
			ResetBuildState();
		}
	}

	template< class T >
	bool ShaderProgram< T >::Write( File & p_file )const
	{
		char const * l_szKeyword = ProgramKeyword( m_eType );
		// Without a keyword the result starts true, the loop is not entered and the last line
		// returns true with nothing written. With one, the first failed write stops the rest and
		// leaves a partial block in the file.
		bool l_bReturn = !l_szKeyword || WriteLine( p_file, String( "\t\t" ) + l_szKeyword + "\n\t\t{\n" );

		for ( unsigned int i = 0; l_szKeyword && l_bReturn && i < eNbShaderTypes; ++i )
		{
			ObjectPtr const & l_pObject = m_pShaders[i];

			// A stage with neither a file nor a variable reads back as the stage the program starts with.
			if ( l_pObject && ( !l_pObject->GetFile().empty() || !l_pObject->GetFrameVariables().empty() ) )
			{
				l_bReturn = WriteLine( p_file, String( "\t\t\t" ) + cuStageKeywords[i] + "\n\t\t\t{\n" );

				if ( l_bReturn && !l_pObject->GetFile().empty() )
				{
					l_bReturn = WriteLine( p_file, "\t\t\t\tfile " + l_pObject->GetFile() + "\n" );
				}

				for ( auto l_it = l_pObject->GetFrameVariables().begin(); l_bReturn && l_it != l_pObject->GetFrameVariables().end(); ++l_it )
				{
					FrameVariable const & l_variable = *l_it->second;
					String const l_strType = TypeKeyword( l_variable );
					String const l_strValue = l_variable.GetStrValue( 0 );

					if ( l_strType.empty() )
					{
						// Leaving a variable out is not a failure: l_bReturn stays true and the
						// loop goes on with the next one.
						Logger::LogWarning( "ShaderProgram :: Write - Variable %s has a type the script cannot name: left out", l_it->first.c_str() );
						continue;
					}

					// An empty value gets no value line, while the type and name are still
					// written.
					l_bReturn = WriteLine( p_file, "\t\t\t\tvariable\n\t\t\t\t{\n\t\t\t\t\ttype " + l_strType + "\n\t\t\t\t\tname " + l_it->first + "\n" )
						&& ( l_strValue.empty() || WriteLine( p_file, "\t\t\t\t\tvalue " + l_strValue + "\n" ) )
						&& WriteLine( p_file, "\t\t\t\t}\n" );
				}

				l_bReturn = l_bReturn && WriteLine( p_file, "\t\t\t}\n" );
			}
		}

		return l_bReturn && ( !l_szKeyword || WriteLine( p_file, "\t\t}\n" ) );
	}

	// Link, Begin, ApplyAllVariables and End are still pure virtual in these classes, so a program
	// object has to come from a derived class.
	template class ShaderProgram< GlslShaderObject >;
	template class ShaderProgram< HlslShaderObject >;
	template class ShaderProgram< CgShaderObject >;
}

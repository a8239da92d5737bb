/*
 * Parses the shader blocks of a material pass for GLSL, HLSL and Cg with one set of templates.
 * Registration ties each section and keyword to a Parser_ function, and these functions forward to
 * a template whose Language argument supplies the types, sections and context slots. Blocks nest
 * as program, stage, variable: an opener moves m_eSection one level down, and the matching "}"
 * moves it back up and hands over or drops what was being built. All state between directives
 * lives in the SceneFileContext. Openers return true once their block is open; the other
 * directives return false even on success, so false is no sign of an error.
 */
#include "Trivet3D/script/SceneFileParser_Shader.h"

#include "Trivet3D/material/CgFrameVariable.h"
#include "Trivet3D/material/CgMatrixFrameVariable.h"
#include "Trivet3D/material/CgOneFrameVariable.h"
#include "Trivet3D/material/CgPointFrameVariable.h"
#include "Trivet3D/material/CgShaderObject.h"
#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/material/GlslShaderObject.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/HlslShaderObject.h"
#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MatrixFrameVariable.h"
#include "Trivet3D/material/OneFrameVariable.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/PointFrameVariable.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/Path.h"

#include <exception>
#include <memory>

namespace Trivet3D
{
	using Trivet::String;
	using Trivet::Utils::Path;
	// The same type under a second name, used below to reach the section enumerators.
	typedef SceneFileContext ScriptContext;

	namespace
	{
		//! A variable type keyword and the variable it makes.
		template< class Variable >
		struct VariableType
		{
			// Compared with the whole parameter text of a "type" directive, so it has to match the
			// word written in the script.
			char const * m_szKeyword;
			// A plain function pointer, called once per declared variable, so each declaration
			// gets an object of its own and the table itself stays constant.
			std::shared_ptr< Variable > ( * m_pfnCreate )();
		};

		// Returns the new object as its base type, which gives all instantiations the one
		// signature that m_pfnCreate needs. T therefore has to derive from FrameVariable.
		template< class T >
		std::shared_ptr< FrameVariable > MakeVariable()
		{
			return std::make_shared< T >( 1u );
		}

		// Cg counterpart of MakeVariable. It is separate because these variables have another base
		// class and take a program handle as their first constructor argument.
		template< class T >
		std::shared_ptr< CgFrameVariable > MakeCgVariable()
		{
			// The stage's compilation gives the variable its program.
			return std::make_shared< T >( CGprogram( nullptr ), 1u );
		}

		//! The GLSL and HLSL types, in the order they are compared.
		VariableType< FrameVariable > const cuVariableTypes[] =
		{
			{ "int", MakeVariable< OneFrameVariable< int > > },
			{ "uint", MakeVariable< OneFrameVariable< unsigned int > > },
			{ "float", MakeVariable< OneFrameVariable< float > > },
			{ "vec1i", MakeVariable< PointFrameVariable< int, 1 > > },
			{ "vec2i", MakeVariable< PointFrameVariable< int, 2 > > },
			{ "vec3i", MakeVariable< PointFrameVariable< int, 3 > > },
			{ "vec4i", MakeVariable< PointFrameVariable< int, 4 > > },
			{ "vec1ui", MakeVariable< PointFrameVariable< unsigned int, 1 > > },
			{ "vec2ui", MakeVariable< PointFrameVariable< unsigned int, 2 > > },
			{ "vec3ui", MakeVariable< PointFrameVariable< unsigned int, 3 > > },
			{ "vec4ui", MakeVariable< PointFrameVariable< unsigned int, 4 > > },
			{ "vec2f", MakeVariable< PointFrameVariable< float, 2 > > },
			{ "vec3f", MakeVariable< PointFrameVariable< float, 3 > > },
			{ "vec4f", MakeVariable< PointFrameVariable< float, 4 > > },
			{ "mat2x2f", MakeVariable< MatrixFrameVariable< float, 2, 2 > > },
			{ "mat2x3f", MakeVariable< MatrixFrameVariable< float, 2, 3 > > },
			{ "mat2x4f", MakeVariable< MatrixFrameVariable< float, 2, 4 > > },
			{ "mat3x2f", MakeVariable< MatrixFrameVariable< float, 3, 2 > > },
			{ "mat3x3f", MakeVariable< MatrixFrameVariable< float, 3, 3 > > },
			{ "mat3x4f", MakeVariable< MatrixFrameVariable< float, 3, 4 > > },
			{ "mat4x2f", MakeVariable< MatrixFrameVariable< float, 4, 2 > > },
			{ "mat4x3f", MakeVariable< MatrixFrameVariable< float, 4, 3 > > },
			{ "mat4x4f", MakeVariable< MatrixFrameVariable< float, 4, 4 > > },
		};

		//! The Cg types, in the order they are compared.
		VariableType< CgFrameVariable > const cuCgVariableTypes[] =
		{
			{ "float", MakeCgVariable< CgOneFrameVariable< float > > },
			{ "double", MakeCgVariable< CgOneFrameVariable< double > > },
			{ "vec1f", MakeCgVariable< CgPointFrameVariable< float, 1 > > },
			{ "vec2f", MakeCgVariable< CgPointFrameVariable< float, 2 > > },
			{ "vec3f", MakeCgVariable< CgPointFrameVariable< float, 3 > > },
			{ "vec4f", MakeCgVariable< CgPointFrameVariable< float, 4 > > },
			{ "vec1d", MakeCgVariable< CgPointFrameVariable< double, 1 > > },
			{ "vec2d", MakeCgVariable< CgPointFrameVariable< double, 2 > > },
			{ "vec3d", MakeCgVariable< CgPointFrameVariable< double, 3 > > },
			{ "vec4d", MakeCgVariable< CgPointFrameVariable< double, 4 > > },
			{ "mat2x2f", MakeCgVariable< CgMatrixFrameVariable< float, 2, 2 > > },
			{ "mat2x3f", MakeCgVariable< CgMatrixFrameVariable< float, 2, 3 > > },
			{ "mat2x4f", MakeCgVariable< CgMatrixFrameVariable< float, 2, 4 > > },
			{ "mat3x2f", MakeCgVariable< CgMatrixFrameVariable< float, 3, 2 > > },
			{ "mat3x3f", MakeCgVariable< CgMatrixFrameVariable< float, 3, 3 > > },
			{ "mat3x4f", MakeCgVariable< CgMatrixFrameVariable< float, 3, 4 > > },
			{ "mat4x2f", MakeCgVariable< CgMatrixFrameVariable< float, 4, 2 > > },
			{ "mat4x3f", MakeCgVariable< CgMatrixFrameVariable< float, 4, 3 > > },
			{ "mat4x4f", MakeCgVariable< CgMatrixFrameVariable< float, 4, 4 > > },
			{ "mat2x2d", MakeCgVariable< CgMatrixFrameVariable< double, 2, 2 > > },
			{ "mat2x3d", MakeCgVariable< CgMatrixFrameVariable< double, 2, 3 > > },
			{ "mat2x4d", MakeCgVariable< CgMatrixFrameVariable< double, 2, 4 > > },
			{ "mat3x2d", MakeCgVariable< CgMatrixFrameVariable< double, 3, 2 > > },
			{ "mat3x3d", MakeCgVariable< CgMatrixFrameVariable< double, 3, 3 > > },
			{ "mat3x4d", MakeCgVariable< CgMatrixFrameVariable< double, 3, 4 > > },
			{ "mat4x2d", MakeCgVariable< CgMatrixFrameVariable< double, 4, 2 > > },
			{ "mat4x3d", MakeCgVariable< CgMatrixFrameVariable< double, 4, 3 > > },
			{ "mat4x4d", MakeCgVariable< CgMatrixFrameVariable< double, 4, 4 > > },
		};

		//! What the three languages' program, stage and variable directives differ in.
		struct GlLanguage
		{
			typedef GlslShaderProgram program_type;
			typedef GlslShaderObject object_type;
			typedef FrameVariable variable_type;

			// Used twice in messages: OpenProgram prints it as "<pass::gl_shader_program>" and
			// OpenStage as "<gl_shader_program::vertex_program>". It should stay equal to the
			// keyword registered for eSECTION_PASS, or the messages would name a directive the
			// script does not have.
			static constexpr char const * Keyword = "gl_shader_program";
			static constexpr char const * NoShader = "Shader not initialised";
			// The three sections mirror the nesting of the blocks: ShaderSection inside the
			// program, StageSection inside one of its stages, VariableSection inside a variable of
			// that stage. Each Close function goes back to the section one level up.
			static constexpr uint32_t ShaderSection = ScriptContext::eSECTION_GL_SHADER;
			static constexpr uint32_t StageSection = ScriptContext::eSECTION_GL_SHADER_PROGRAM;
			static constexpr uint32_t VariableSection = ScriptContext::eSECTION_GL_SHADER_VARIABLE;
			// A reference to the array, not a pointer to its first entry, so the length stays part
			// of the type and CreateVariable can deduce it.
			static constexpr auto & Types = cuVariableTypes;
			// Put in front of the word "variable" in error messages; empty here, so GLSL and HLSL
			// messages carry no language name.
			static constexpr char const * VariableMark = "";

			static std::shared_ptr< program_type > Create() { return RenderSystem::CreateGlslShaderProgram( String(), String(), String() ); }
			// This accessor and the two below return a reference to the context's own pointer, not
			// a copy. The templates assign, reset and swap through it, and with a return by value
			// those changes would be lost.
			static std::shared_ptr< program_type > & Program( SceneFileContext & p_context ) { return p_context.m_pGlslProgram; }
			static std::shared_ptr< object_type > & Object( SceneFileContext & p_context ) { return p_context.m_pGlslObject; }
			static std::shared_ptr< variable_type > & Variable( SceneFileContext & p_context ) { return p_context.m_pFrameVariable; }
		};

		struct HlLanguage
		{
			typedef HlslShaderProgram program_type;
			typedef HlslShaderObject object_type;
			typedef FrameVariable variable_type;

			static constexpr char const * Keyword = "hl_shader_program";
			static constexpr char const * NoShader = "Shader not initialised";
			static constexpr uint32_t ShaderSection = ScriptContext::eSECTION_HL_SHADER;
			static constexpr uint32_t StageSection = ScriptContext::eSECTION_HL_SHADER_PROGRAM;
			static constexpr uint32_t VariableSection = ScriptContext::eSECTION_HL_SHADER_VARIABLE;
			// Same table and same mark as GlLanguage, and Variable() below returns the same
			// context slot too. The HLSL type, name and value directives rely on this, as they
			// forward to the GLSL ones. Giving HLSL its own table, mark or slot means changing
			// those forwards as well.
			[[maybe_unused]] static constexpr auto & Types = cuVariableTypes;
			[[maybe_unused]] static constexpr char const * VariableMark = "";

			static std::shared_ptr< program_type > Create() { return RenderSystem::CreateHlslShaderProgram( String(), String(), String() ); }
			static std::shared_ptr< program_type > & Program( SceneFileContext & p_context ) { return p_context.m_pHlslProgram; }
			static std::shared_ptr< object_type > & Object( SceneFileContext & p_context ) { return p_context.m_pHlslObject; }
			static std::shared_ptr< variable_type > & Variable( SceneFileContext & p_context ) { return p_context.m_pFrameVariable; }
		};

		struct CgLanguage
		{
			typedef CgShaderProgram program_type;
			typedef CgShaderObject object_type;
			typedef CgFrameVariable variable_type;

			static constexpr char const * Keyword = "cg_shader_program";
			static constexpr char const * NoShader = "Cg Shader not initialised";
			static constexpr uint32_t ShaderSection = ScriptContext::eSECTION_CG_SHADER;
			static constexpr uint32_t StageSection = ScriptContext::eSECTION_CG_SHADER_PROGRAM;
			static constexpr uint32_t VariableSection = ScriptContext::eSECTION_CG_SHADER_VARIABLE;
			static constexpr auto & Types = cuCgVariableTypes;
			// The trailing blank is needed, because the mark is joined directly to the next word:
			// "Cg " and "Variable type already set" give "Cg Variable type already set".
			static constexpr char const * VariableMark = "Cg ";

			static std::shared_ptr< program_type > Create() { return RenderSystem::CreateCgShaderProgram( String(), String(), String() ); }
			static std::shared_ptr< program_type > & Program( SceneFileContext & p_context ) { return p_context.m_pCgProgram; }
			static std::shared_ptr< object_type > & Object( SceneFileContext & p_context ) { return p_context.m_pCgObject; }
			// A slot separate from m_pFrameVariable, since CgFrameVariable is handled here as its
			// own base type.
			static std::shared_ptr< variable_type > & Variable( SceneFileContext & p_context ) { return p_context.m_pCgFrameVariable; }
		};

		//! The program block always opens; a program the render system does not give stays empty.
		template< class Language >
		bool OpenProgram( SceneFileContextPtr const & p_pContext )
		{
			std::shared_ptr< typename Language::program_type > l_pProgram;

			try
			{
				// If this throws, l_pProgram stays null and the error is reported, but the section
				// still changes below. The lines of the block are then looked up in their own
				// section, and each stage directive reports the missing program through OpenStage.
				l_pProgram = Language::Create();
			}
			catch ( std::exception const & p_exc )
			{
				SceneFileParser::ParseError( String( "Directive <pass::" ) + Language::Keyword + "> : " + p_exc.what(), p_pContext );
			}

			p_pContext->m_eSection = Language::ShaderSection;
			Language::Program( *p_pContext ) = l_pProgram;
			// Clears what an earlier block may have left, so that no directive of this program can
			// act on an old stage or variable. This matters across languages too, as GLSL and HLSL
			// share one variable slot.
			Language::Object( *p_pContext ).reset();
			Language::Variable( *p_pContext ).reset();
			return true;
		}

		// Opens one stage of the current program. Without a program it reports the error, returns
		// false and leaves the section as it was. For a vertex stage in GLSL the message reads
		// "Directive <gl_shader_program::vertex_program> : Shader not initialised".
		template< class Language >
		bool OpenStage( char const * p_szKeyword, eSHADER_PROGRAM_TYPE p_eStage, SceneFileContextPtr const & p_pContext )
		{
			std::shared_ptr< typename Language::program_type > const & l_pProgram = Language::Program( *p_pContext );
			bool l_bReturn = l_pProgram != nullptr;

			if ( l_bReturn )
			{
				p_pContext->m_eSection = Language::StageSection;
				// Empty when the program has no such stage: the stage's directives then report it.
				Language::Object( *p_pContext ) = l_pProgram->GetProgram( p_eStage );
			}
			else
			{
				SceneFileParser::ParseError( String( "Directive <" ) + Language::Keyword + "::" + p_szKeyword + "> : " + Language::NoShader, p_pContext );
			}

			return l_bReturn;
		}

		// Ends the program block and gives the program to the current pass. The section is
		// restored first, so the parser is back at pass level whether or not a pass is found.
		template< class Language >
		bool CloseProgram( SceneFileContextPtr const & p_pContext )
		{
			p_pContext->m_eSection = ScriptContext::eSECTION_PASS;
			std::shared_ptr< typename Language::program_type > l_pProgram;
			// Swapping with an empty pointer takes the program out of the context and clears the
			// slot in one step, so a later block cannot pick it up by mistake.
			l_pProgram.swap( Language::Program( *p_pContext ) );
			Language::Object( *p_pContext ).reset();
			PassPtr l_pPass;

			// The sign is tested before the cast below: an index of -1 would turn into the largest
			// unsigned value. With no material or no current pass, the program is released when
			// this function returns.
			if ( p_pContext->m_pMaterial && p_pContext->m_iPass >= 0 )
			{
				l_pPass = p_pContext->m_pMaterial->GetPass( static_cast< unsigned int >( p_pContext->m_iPass ) );
			}

			if ( l_pPass )
			{
				// Also reached with a null program when creation failed in OpenProgram, so
				// SetShader receives the null pointer in that case.
				l_pPass->SetShader( l_pProgram );
			}

			return false;
		}

		// Guard shared by the directives inside a stage. The stage slot is empty when OpenStage
		// got nothing from GetProgram, and each directive that needs the stage then reports it
		// under its own keyword, for example "Directive <program::file> : Shader Program not
		// initialised".
		template< class Language >
		bool CheckStage( char const * p_szKeyword, char const * p_szProblem, SceneFileContextPtr const & p_pContext )
		{
			bool l_bReturn = Language::Object( *p_pContext ) != nullptr;

			if ( !l_bReturn )
			{
				SceneFileParser::ParseError( String( "Directive <program::" ) + p_szKeyword + "> : " + p_szProblem, p_pContext );
			}

			return l_bReturn;
		}

		//! The source of the file named relative to the script; a file that cannot be read leaves the stage
		//! without source.
		template< class Language >
		bool StageFile( String const & p_strParams, SceneFileContextPtr const & p_pContext )
		{
			if ( CheckStage< Language >( "file", "Shader Program not initialised", p_pContext ) )
			{
				Path l_path = p_pContext->GetScriptRelativePath( p_strParams );
				// Starts as false so that a SetFile that throws and one that returns false end in
				// the same single report below. Only the exception adds a reason, appended after "
				// : ".
				bool l_bRead = false;
				String l_strReason;

				try
				{
					l_bRead = Language::Object( *p_pContext )->SetFile( l_path );
				}
				catch ( std::exception const & p_exc )
				{
					l_strReason = String( " : " ) + p_exc.what();
				}

				if ( !l_bRead )
				{
					SceneFileParser::ParseError( "Directive <program::file> : Can't read shader file " + l_path + l_strReason, p_pContext );
				}
			}

			return false;
		}

		template< class Language >
		bool StageText( SceneFileContextPtr const & p_pContext )
		{
			// One line cannot hold a shader: the text is checked for a stage and otherwise ignored.
			CheckStage< Language >( "text", "Shader Program not initialised", p_pContext );
			return false;
		}

		// Opens a variable block inside the current stage. Without a stage the section does not
		// change and false is returned.
		template< class Language >
		bool OpenVariable( SceneFileContextPtr const & p_pContext )
		{
			bool l_bReturn = CheckStage< Language >( "variable", "GPU Program not initialised", p_pContext );

			if ( l_bReturn )
			{
				p_pContext->m_eSection = Language::VariableSection;
				// The new block has to start with an empty slot, because CreateVariable refuses a
				// type as soon as the slot holds a variable.
				Language::Variable( *p_pContext ).reset();
			}

			return l_bReturn;
		}

		// Leaves the stage but keeps the program in the context, so further stages can be opened
		// until the program's own "}". Only the context's reference to the stage is dropped here.
		template< class Language >
		bool CloseStage( SceneFileContextPtr const & p_pContext )
		{
			p_pContext->m_eSection = Language::ShaderSection;
			Language::Object( *p_pContext ).reset();
			return false;
		}

		//! Hands the variable to the program and to the stage that declared it.
		template< class Language >
		bool CloseVariable( SceneFileContextPtr const & p_pContext )
		{
			p_pContext->m_eSection = Language::StageSection;
			std::shared_ptr< typename Language::variable_type > l_pVariable;
			// Empties the context slot while the local pointer keeps the variable alive for the
			// hand-over below.
			l_pVariable.swap( Language::Variable( *p_pContext ) );
			std::shared_ptr< typename Language::program_type > const & l_pProgram = Language::Program( *p_pContext );
			std::shared_ptr< typename Language::object_type > const & l_pObject = Language::Object( *p_pContext );

			// A block with no "type", or with an unknown one, has made no variable. It then closes
			// without adding anything and without a further message. As the hand-over waits for
			// "}", the name and value given in the block are already set when the program receives
			// the variable.
			if ( l_pVariable && l_pProgram && l_pObject )
			{
				l_pProgram->AddFrameVariable( l_pVariable, l_pObject );
			}

			return false;
		}

		// Makes the variable for a type keyword straight in the context slot passed as
		// p_pVariable. N is deduced from the table, 23 entries for GLSL and HLSL and 28 for Cg, so
		// adding a row needs no change here. The tables differ: "int" finds OneFrameVariable< int
		// > in the first one, but with the Cg table it ends in "Unknown Cg variable type : int".
		template< class Variable, std::size_t N >
		void CreateVariable( String const & p_strType, VariableType< Variable > const ( & p_types )[N], char const * p_szCg, std::shared_ptr< Variable > & p_pVariable, SceneFileContextPtr const & p_pContext )
		{
			// A second "type" in the same block is reported and the variable made by the first one
			// is kept, together with a name or value already set on it.
			if ( p_pVariable )
			{
				SceneFileParser::ParseError( String( "Directive <variable::type> : " ) + p_szCg + "Variable type already set", p_pContext );
			}
			else
			{
				// Stops at the first match, because the slot is then no longer empty. For "vec3f"
				// in the GLSL table, entries 0 to 12 are compared and the last of these makes the
				// variable.
				for ( std::size_t i = 0; i < N && !p_pVariable; ++i )
				{
					if ( p_strType == p_types[i].m_szKeyword )
					{
						p_pVariable = p_types[i].m_pfnCreate();
					}
				}

				if ( !p_pVariable )
				{
					SceneFileParser::ParseError( String( "Directive <variable::type> : Unknown " ) + p_szCg + "variable type : " + p_strType, p_pContext );
				}
			}
		}

		// Guard for "name" and "value", which need an existing variable. In the script "type"
		// therefore has to come before both: a "name" written first gives "Directive
		// <variable::name> : Variable not initialised" and is dropped.
		template< class Variable >
		bool CheckVariable( char const * p_szKeyword, char const * p_szCg, std::shared_ptr< Variable > const & p_pVariable, SceneFileContextPtr const & p_pContext )
		{
			bool l_bReturn = p_pVariable != nullptr;

			if ( !l_bReturn )
			{
				SceneFileParser::ParseError( String( "Directive <variable::" ) + p_szKeyword + "> : " + p_szCg + "Variable not initialised", p_pContext );
			}

			return l_bReturn;
		}

		// Passes the context slot by reference, so the created variable is there for the name and
		// value directives that follow.
		template< class Language >
		bool VariableTypeDirective( String const & p_strParams, SceneFileContextPtr const & p_pContext )
		{
			CreateVariable( p_strParams, Language::Types, Language::VariableMark, Language::Variable( *p_pContext ), p_pContext );
			return false;
		}

		template< class Language >
		bool VariableNameDirective( String const & p_strParams, SceneFileContextPtr const & p_pContext )
		{
			if ( CheckVariable( "name", Language::VariableMark, Language::Variable( *p_pContext ), p_pContext ) )
			{
				Language::Variable( *p_pContext )->SetName( p_strParams );
			}

			return false;
		}

		template< class Language >
		bool VariableValueDirective( String const & p_strParams, SceneFileContextPtr const & p_pContext )
		{
			if ( CheckVariable( "value", Language::VariableMark, Language::Variable( *p_pContext ), p_pContext ) )
			{
				// The script's text goes to the variable unchanged. The concrete class chosen by
				// "type" receives it, so nothing here depends on the type.
				Language::Variable( *p_pContext )->SetValue( p_strParams, 0 );
			}

			return false;
		}
	}

	// Fills the dispatch table for the shader sections. A handler is filed under a section and a
	// keyword, so the same word can appear in several sections: "}" is registered nine times here,
	// each time with the handler that closes that level. A new directive needs a line for each
	// language that is to know it, and a handler with the common signature.
	void SceneFileParser::_registerShaderDirectives()
	{
		_addParser( ScriptContext::eSECTION_PASS, "gl_shader_program", Parser_PassGlShader );
		_addParser( ScriptContext::eSECTION_PASS, "cg_shader_program", Parser_PassCgShader );
		_addParser( ScriptContext::eSECTION_PASS, "hl_shader_program", Parser_PassHlShader );

		_addParser( ScriptContext::eSECTION_GL_SHADER, "vertex_program", Parser_GlVertexShader );
		_addParser( ScriptContext::eSECTION_GL_SHADER, "pixel_program", Parser_GlPixelShader );
		_addParser( ScriptContext::eSECTION_GL_SHADER, "geometry_program", Parser_GlGeometryShader );
		_addParser( ScriptContext::eSECTION_GL_SHADER, "}", Parser_GlShaderEnd );

		_addParser( ScriptContext::eSECTION_GL_SHADER_PROGRAM, "file", Parser_GlShaderProgramFile );
		_addParser( ScriptContext::eSECTION_GL_SHADER_PROGRAM, "text", Parser_GlShaderProgramText );
		_addParser( ScriptContext::eSECTION_GL_SHADER_PROGRAM, "variable", Parser_GlShaderProgramVariable );
		// Closes the stage only. The "}" of the enclosing program is the one registered for
		// eSECTION_GL_SHADER, and m_eSection decides which of them applies.
		_addParser( ScriptContext::eSECTION_GL_SHADER_PROGRAM, "}", Parser_GlShaderProgramEnd );

		_addParser( ScriptContext::eSECTION_GL_SHADER_VARIABLE, "type", Parser_GlShaderVariableType );
		_addParser( ScriptContext::eSECTION_GL_SHADER_VARIABLE, "name", Parser_GlShaderVariableName );
		_addParser( ScriptContext::eSECTION_GL_SHADER_VARIABLE, "value", Parser_GlShaderVariableValue );
		_addParser( ScriptContext::eSECTION_GL_SHADER_VARIABLE, "}", Parser_GlShaderVariableEnd );

		_addParser( ScriptContext::eSECTION_HL_SHADER, "vertex_program", Parser_HlVertexShader );
		_addParser( ScriptContext::eSECTION_HL_SHADER, "pixel_program", Parser_HlPixelShader );
		_addParser( ScriptContext::eSECTION_HL_SHADER, "geometry_program", Parser_HlGeometryShader );
		_addParser( ScriptContext::eSECTION_HL_SHADER, "}", Parser_HlShaderEnd );

		_addParser( ScriptContext::eSECTION_HL_SHADER_PROGRAM, "file", Parser_HlShaderProgramFile );
		_addParser( ScriptContext::eSECTION_HL_SHADER_PROGRAM, "text", Parser_HlShaderProgramText );
		_addParser( ScriptContext::eSECTION_HL_SHADER_PROGRAM, "variable", Parser_HlShaderProgramVariable );
		_addParser( ScriptContext::eSECTION_HL_SHADER_PROGRAM, "}", Parser_HlShaderProgramEnd );

		_addParser( ScriptContext::eSECTION_HL_SHADER_VARIABLE, "type", Parser_HlShaderVariableType );
		_addParser( ScriptContext::eSECTION_HL_SHADER_VARIABLE, "name", Parser_HlShaderVariableName );
		_addParser( ScriptContext::eSECTION_HL_SHADER_VARIABLE, "value", Parser_HlShaderVariableValue );
		_addParser( ScriptContext::eSECTION_HL_SHADER_VARIABLE, "}", Parser_HlShaderVariableEnd );

		_addParser( ScriptContext::eSECTION_CG_SHADER, "vertex_program", Parser_CgVertexShader );
		_addParser( ScriptContext::eSECTION_CG_SHADER, "pixel_program", Parser_CgPixelShader );
		_addParser( ScriptContext::eSECTION_CG_SHADER, "geometry_program", Parser_CgGeometryShader );
		_addParser( ScriptContext::eSECTION_CG_SHADER, "}", Parser_CgShaderEnd );

		_addParser( ScriptContext::eSECTION_CG_SHADER_PROGRAM, "file", Parser_CgShaderProgramFile );
		_addParser( ScriptContext::eSECTION_CG_SHADER_PROGRAM, "text", Parser_CgShaderProgramText );
		_addParser( ScriptContext::eSECTION_CG_SHADER_PROGRAM, "variable", Parser_CgShaderProgramVariable );
		_addParser( ScriptContext::eSECTION_CG_SHADER_PROGRAM, "}", Parser_CgShaderProgramEnd );

		_addParser( ScriptContext::eSECTION_CG_SHADER_VARIABLE, "type", Parser_CgShaderVariableType );
		_addParser( ScriptContext::eSECTION_CG_SHADER_VARIABLE, "name", Parser_CgShaderVariableName );
		_addParser( ScriptContext::eSECTION_CG_SHADER_VARIABLE, "value", Parser_CgShaderVariableValue );
		_addParser( ScriptContext::eSECTION_CG_SHADER_VARIABLE, "}", Parser_CgShaderVariableEnd );
	}

	// The parameter string is unnamed because an opening directive takes nothing from its line; it
	// stays in the signature so that the function can be registered like the others.
	bool Parser_PassGlShader( String &, SceneFileContextPtr p_pContext )
	{
		return OpenProgram< GlLanguage >( p_pContext );
	}

	bool Parser_PassHlShader( String &, SceneFileContextPtr p_pContext )
	{
		return OpenProgram< HlLanguage >( p_pContext );
	}

	bool Parser_PassCgShader( String &, SceneFileContextPtr p_pContext )
	{
		return OpenProgram< CgLanguage >( p_pContext );
	}

	bool Parser_GlVertexShader( String &, SceneFileContextPtr p_pContext )
	{
		return OpenStage< GlLanguage >( "vertex_program", eVertexShader, p_pContext );
	}

	// The script keyword says "pixel" while the enumerator says "fragment"; both mean the same
	// stage. The string is only used in the error message, the enumerator selects the stage.
	bool Parser_GlPixelShader( String &, SceneFileContextPtr p_pContext )
	{
		return OpenStage< GlLanguage >( "pixel_program", eFragmentShader, p_pContext );
	}

	bool Parser_GlGeometryShader( String &, SceneFileContextPtr p_pContext )
	{
		return OpenStage< GlLanguage >( "geometry_program", eGeometryShader, p_pContext );
	}

	bool Parser_GlShaderEnd( String &, SceneFileContextPtr p_pContext )
	{
		return CloseProgram< GlLanguage >( p_pContext );
	}

	bool Parser_GlShaderProgramFile( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		return StageFile< GlLanguage >( p_strParams, p_pContext );
	}

	// The text is dropped already at this point: StageText gets only the context and can report no
	// more than a missing stage.
	bool Parser_GlShaderProgramText( String &, SceneFileContextPtr p_pContext )
	{
		return StageText< GlLanguage >( p_pContext );
	}

	bool Parser_GlShaderProgramVariable( String &, SceneFileContextPtr p_pContext )
	{
		return OpenVariable< GlLanguage >( p_pContext );
	}

	bool Parser_GlShaderProgramEnd( String &, SceneFileContextPtr p_pContext )
	{
		return CloseStage< GlLanguage >( p_pContext );
	}

	bool Parser_GlShaderVariableType( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		return VariableTypeDirective< GlLanguage >( p_strParams, p_pContext );
	}

	bool Parser_GlShaderVariableName( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		return VariableNameDirective< GlLanguage >( p_strParams, p_pContext );
	}

	bool Parser_GlShaderVariableValue( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		return VariableValueDirective< GlLanguage >( p_strParams, p_pContext );
	}

	bool Parser_GlShaderVariableEnd( String &, SceneFileContextPtr p_pContext )
	{
		return CloseVariable< GlLanguage >( p_pContext );
	}

	bool Parser_HlVertexShader( String &, SceneFileContextPtr p_pContext )
	{
		return OpenStage< HlLanguage >( "vertex_program", eVertexShader, p_pContext );
	}

	bool Parser_HlPixelShader( String &, SceneFileContextPtr p_pContext )
	{
		return OpenStage< HlLanguage >( "pixel_program", eFragmentShader, p_pContext );
	}

	bool Parser_HlGeometryShader( String &, SceneFileContextPtr p_pContext )
	{
		return OpenStage< HlLanguage >( "geometry_program", eGeometryShader, p_pContext );
	}

	bool Parser_HlShaderEnd( String &, SceneFileContextPtr p_pContext )
	{
		return CloseProgram< HlLanguage >( p_pContext );
	}

	bool Parser_HlShaderProgramFile( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		return StageFile< HlLanguage >( p_strParams, p_pContext );
	}

	bool Parser_HlShaderProgramText( String &, SceneFileContextPtr p_pContext )
	{
		return StageText< HlLanguage >( p_pContext );
	}

	bool Parser_HlShaderProgramVariable( String &, SceneFileContextPtr p_pContext )
	{
		return OpenVariable< HlLanguage >( p_pContext );
	}

	bool Parser_HlShaderProgramEnd( String &, SceneFileContextPtr p_pContext )
	{
		return CloseStage< HlLanguage >( p_pContext );
	}

	// Forwarding to the GLSL handler gives the right result because both languages use
	// m_pFrameVariable, the same type table and the same empty message mark. The name and value
	// handlers below rest on the same shared slot.
	bool Parser_HlShaderVariableType( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		return Parser_GlShaderVariableType( p_strParams, p_pContext );
	}

	bool Parser_HlShaderVariableName( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		return Parser_GlShaderVariableName( p_strParams, p_pContext );
	}

	bool Parser_HlShaderVariableValue( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		return Parser_GlShaderVariableValue( p_strParams, p_pContext );
	}

	// Unlike the three handlers above, this one must not forward to the GLSL version. Closing
	// depends on the language: it returns to the HLSL stage section and adds the variable to
	// m_pHlslProgram, whereas the GLSL version would look at m_pGlslProgram and leave the parser
	// in the wrong section.
	bool Parser_HlShaderVariableEnd( String &, SceneFileContextPtr p_pContext )
	{
		return CloseVariable< HlLanguage >( p_pContext );
	}

	bool Parser_CgVertexShader( String &, SceneFileContextPtr p_pContext )
	{
		return OpenStage< CgLanguage >( "vertex_program", eVertexShader, p_pContext );
	}

	bool Parser_CgPixelShader( String &, SceneFileContextPtr p_pContext )
	{
		return OpenStage< CgLanguage >( "pixel_program", eFragmentShader, p_pContext );
	}

	bool Parser_CgGeometryShader( String &, SceneFileContextPtr p_pContext )
	{
		return OpenStage< CgLanguage >( "geometry_program", eGeometryShader, p_pContext );
	}

	bool Parser_CgShaderEnd( String &, SceneFileContextPtr p_pContext )
	{
		return CloseProgram< CgLanguage >( p_pContext );
	}

	bool Parser_CgShaderProgramFile( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		return StageFile< CgLanguage >( p_strParams, p_pContext );
	}

	bool Parser_CgShaderProgramText( String &, SceneFileContextPtr p_pContext )
	{
		return StageText< CgLanguage >( p_pContext );
	}

	bool Parser_CgShaderProgramVariable( String &, SceneFileContextPtr p_pContext )
	{
		return OpenVariable< CgLanguage >( p_pContext );
	}

	bool Parser_CgShaderProgramEnd( String &, SceneFileContextPtr p_pContext )
	{
		return CloseStage< CgLanguage >( p_pContext );
	}

	// Needs the Cg instantiation, not the GLSL handler: it searches the Cg table, which also has
	// the double types, and fills m_pCgFrameVariable. "mat4x4d" is accepted here, while the GLSL
	// table has no such entry.
	bool Parser_CgShaderVariableType( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		return VariableTypeDirective< CgLanguage >( p_strParams, p_pContext );
	}

	bool Parser_CgShaderVariableName( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		return VariableNameDirective< CgLanguage >( p_strParams, p_pContext );
	}

	bool Parser_CgShaderVariableValue( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		return VariableValueDirective< CgLanguage >( p_strParams, p_pContext );
	}

	// Returns to the Cg stage section, so more variables can follow before the stage's own "}".
	bool Parser_CgShaderVariableEnd( String &, SceneFileContextPtr p_pContext )
	{
		return CloseVariable< CgLanguage >( p_pContext );
	}
}

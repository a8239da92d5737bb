/*
 * Turns one stage of HLSL or Cg text into SPIR-V words with glslang. Cg text is first adapted to
 * HLSL rules, then the source is parsed, linked, mapped and emitted, in that order. Each step
 * needs the success of the one before, so the first failure ends the call with false and a message
 * in p_strError.
 */
#include "ShaderTranslator/HlslFrontEnd.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <mutex>
#include <regex>

namespace Trivet
{
	namespace Shader
	{
		namespace
		{
			void _initialise()
			{
				static std::once_flag s_once;
				// glslang's process-wide set-up must be done before a shader is built; call_once
				// runs it a single time and makes concurrent first callers wait for it.
				std::call_once( s_once, []()
				{
					glslang::InitializeProcess();
				} );
			}

			EShLanguage _language( eSTAGE p_eStage )
			{
				switch ( p_eStage )
				{
				case eSTAGE::eFRAGMENT:
					return EShLangFragment;

				case eSTAGE::eGEOMETRY:
					return EShLangGeometry;

				default:
					return EShLangVertex;
				}
			}

			//! Cg names a sampler's unit with a TEXUNITn semantic where HLSL writes register(sn).
			std::string _cgSource( std::string const & p_strSource )
			{
				// "sampler2D s : TEXUNIT3" becomes "sampler2D s : register(s3)": $1 carries the
				// digits over, so the unit number is kept.
				static std::regex const s_texunit( ":\\s*TEXUNIT([0-9]+)" );
				return std::regex_replace( p_strSource, s_texunit, ": register(s$1)" );
			}

			std::string _trim( std::string p_strText )
			{
				// Only trailing newlines and spaces go, so "error \n" gives "error" and the line
				// breaks inside a longer log stay.
				while ( !p_strText.empty() && ( p_strText.back() == '\n' || p_strText.back() == ' ' ) )
				{
					p_strText.pop_back();
				}

				return p_strText;
			}
		}

		char const * HlslFrontEnd::CgPrelude()
		{
			// A macro replaces whole tokens only, so the line for fixed leaves fixed4 alone and
			// each vector and matrix size needs its own.
			return
				"#define fixed half\n"
				"#define fixed1 half1\n"
				"#define fixed2 half2\n"
				"#define fixed3 half3\n"
				"#define fixed4 half4\n"
				"#define fixed2x2 half2x2\n"
				"#define fixed3x3 half3x3\n"
				"#define fixed4x4 half4x4\n"
				"#define fixed2x3 half2x3\n"
				"#define fixed2x4 half2x4\n"
				"#define fixed3x2 half3x2\n"
				"#define fixed3x4 half3x4\n"
				"#define fixed4x2 half4x2\n"
				"#define fixed4x3 half4x3\n";
		}

		bool HlslFrontEnd::Compile( std::string const & p_strSource, TranslatorOptions const & p_options, std::vector< unsigned > & p_arraySpirv, std::string & p_strError )
		{
			_initialise();
			EShLanguage l_eLanguage = _language( p_options.m_eStage );
			std::string l_strSource = p_options.m_eLanguage == eLANGUAGE::eCG ? _cgSource( p_strSource ) : p_strSource;
			std::string l_strEntry = p_options.m_strEntry.empty() ? std::string( "main" ) : p_options.m_strEntry;
			// glslang keeps pointers to the text and does not copy it, so l_strSource and these
			// two must outlive the parse.
			char const * l_szSource = l_strSource.c_str();
			char const * l_szName = "source";

			glslang::TShader l_shader( l_eLanguage );
			l_shader.setStringsWithLengthsAndNames( &l_szSource, nullptr, &l_szName, 1 );
			l_shader.setEntryPoint( l_strEntry.c_str() );
			l_shader.setSourceEntryPoint( l_strEntry.c_str() );
			l_shader.setEnvInput( glslang::EShSourceHlsl, l_eLanguage, glslang::EShClientVulkan, 100 );
			l_shader.setEnvClient( glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0 );
			l_shader.setEnvTarget( glslang::EShTargetSpv, glslang::EShTargetSpv_1_0 );
			// Has the SPIR-V carry the HLSL semantics, which the back end needs to place the
			// stage's inputs and outputs.
			l_shader.setEnvTargetHlslFunctionality1();
			l_shader.setHlslIoMapping( true );
			// Bindings and locations the source leaves out are filled in by mapIO, after the link.
			l_shader.setAutoMapBindings( true );
			l_shader.setAutoMapLocations( true );

			if ( p_options.m_eLanguage == eLANGUAGE::eCG )
			{
				l_shader.setPreamble( CgPrelude() );
			}

			EShMessages l_eMessages = EShMessages( EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgSpvRules | EShMsgVulkanRules | EShMsgHlslLegalization );

			if ( !l_shader.parse( GetDefaultResources(), 100, false, l_eMessages ) )
			{
				p_strError = _trim( l_shader.getInfoLog() );
				return false;
			}

			// Declared after l_shader so that it is destroyed first: the program refers to the
			// shader it was given.
			glslang::TProgram l_program;
			l_program.addShader( &l_shader );

			if ( !l_program.link( l_eMessages ) || !l_program.mapIO() )
			{
				p_strError = _trim( l_program.getInfoLog() );
				return false;
			}

			glslang::TIntermediate * l_pIntermediate = l_program.getIntermediate( l_eLanguage );

			if ( !l_pIntermediate )
			{
				p_strError = "the front end produced no code";
				return false;
			}

			glslang::SpvOptions l_spvOptions;
			l_spvOptions.disableOptimizer = false;
			l_spvOptions.validate = false;
			spv::SpvBuildLogger l_logger;
			// An empty array is the sign of failure below, so words from an earlier call must not
			// remain.
			p_arraySpirv.clear();
			glslang::GlslangToSpv( *l_pIntermediate, p_arraySpirv, &l_logger, &l_spvOptions );
			std::string l_strMessages = l_logger.getAllMessages();

			// Messages alone are no failure: when words were produced, the logger's text is
			// dropped and the call succeeds.
			if ( p_arraySpirv.empty() )
			{
				p_strError = l_strMessages.empty() ? std::string( "no SPIR-V was produced" ) : _trim( l_strMessages );
				return false;
			}

			return true;
		}
	}
}

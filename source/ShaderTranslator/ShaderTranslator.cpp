/*
 * Chains the two compilers, passing SPIR-V from HlslFrontEnd to GlslBackEnd, and turns exceptions
 * into a false answer with a message. Apart from that, it holds the fixed numbering of semantics:
 * both location methods split a semantic into base and index, then look the base up in their own
 * table. The comparison is case-sensitive, so semantics must come in upper case.
 */
#include "ShaderTranslator/ShaderTranslator.h"

#include "ShaderTranslator/GlslBackEnd.h"
#include "ShaderTranslator/HlslFrontEnd.h"

#include <cctype>
#include <exception>

namespace Trivet
{
	namespace Shader
	{
		namespace
		{
			//! Splits "TEXCOORD3" into "TEXCOORD" and 3; a semantic without a number has index 0.
			bool _split( std::string const & p_strSemantic, std::string & p_strBase, int & p_iIndex )
			{
				size_t l_uiDigits = p_strSemantic.size();

				while ( l_uiDigits > 0 && std::isdigit( static_cast< unsigned char >( p_strSemantic[l_uiDigits - 1] ) ) )
				{
					--l_uiDigits;
				}

				p_strBase = p_strSemantic.substr( 0, l_uiDigits );
				std::string l_strIndex = p_strSemantic.substr( l_uiDigits );

				// Two digits at most keep std::stoi within range: "TEXCOORD15" gives 15, while
				// "TEXCOORD100" is refused.
				if ( l_strIndex.size() > 2 )
				{
					return false;
				}

				p_iIndex = l_strIndex.empty() ? 0 : std::stoi( l_strIndex );
				return true;
			}
		}

		UniformInfo const * TranslatedShader::FindUniform( std::string const & p_strName )const
		{
			// The first entry with exactly this name wins. The pointer leads into m_arrayUniforms,
			// so it is valid only while that vector is unchanged.
			for ( auto const & l_uniform : m_arrayUniforms )
			{
				if ( l_uniform.m_strName == p_strName )
				{
					return &l_uniform;
				}
			}

			return nullptr;
		}

		bool ShaderTranslator::Translate( std::string const & p_strSource, TranslatorOptions const & p_options, TranslatedShader & p_result, std::string & p_strError )
		{
			// Cleared before the version check, so a refused call leaves nothing from an earlier
			// translation.
			p_result = TranslatedShader();
			p_strError.clear();

			if ( p_options.m_uiGlslVersion < 330 )
			{
				p_strError = "GLSL " + std::to_string( p_options.m_uiGlslVersion ) + " is not a target: 330 at least";
				return false;
			}

			try
			{
				std::vector< unsigned > l_arraySpirv;
				// The back end runs only when the front end succeeded, so the message of a failed
				// parse is not overwritten.
				return HlslFrontEnd::Compile( p_strSource, p_options, l_arraySpirv, p_strError )
					&& GlslBackEnd::Compile( l_arraySpirv, p_options, p_result, p_strError );
			}
			catch ( std::exception const & p_exc )
			{
				p_strError = p_exc.what();
			}
			catch ( ... )
			{
				p_strError = "the translation failed";
			}

			// Reached only after an exception, which may have left the result half filled.
			p_result = TranslatedShader();
			return false;
		}

		int ShaderTranslator::VaryingLocation( std::string const & p_strSemantic )
		{
			std::string l_strBase;
			int l_iIndex = 0;

			if ( !_split( p_strSemantic, l_strBase, l_iIndex ) )
			{
				return -1;
			}

			struct Range { char const * m_szBase; int m_iFirst; int m_iCount; };
			// The ranges do not overlap, so two semantics of one stage cannot meet on a location:
			// COLOR1 takes 16 + 1 = 17. POSITION has no entry and gives -1.
			static Range const s_ranges[] =
			{
				{ "TEXCOORD", 0, 16 },
				{ "COLOR", 16, 4 },
				{ "FOG", 20, 1 },
				{ "PSIZE", 21, 1 },
				{ "NORMAL", 22, 1 },
				{ "TANGENT", 23, 1 },
				{ "BINORMAL", 24, 1 },
				{ "BLENDWEIGHT", 25, 1 },
				{ "BLENDINDICES", 26, 1 },
			};

			for ( Range const & l_range : s_ranges )
			{
				if ( l_strBase == l_range.m_szBase )
				{
					return l_iIndex < l_range.m_iCount ? l_range.m_iFirst + l_iIndex : -1;
				}
			}

			return -1;
		}

		int ShaderTranslator::AttributeLocation( std::string const & p_strSemantic )
		{
			std::string l_strBase;
			int l_iIndex = 0;

			if ( !_split( p_strSemantic, l_strBase, l_iIndex ) )
			{
				return -1;
			}

			// The classic attribute slots: tangent and binormal share TEXCOORD6 and TEXCOORD7's.
			struct Range { char const * m_szBase; int m_iFirst; int m_iCount; };
			static Range const s_ranges[] =
			{
				{ "POSITION", 0, 1 },
				{ "BLENDWEIGHT", 1, 1 },
				{ "NORMAL", 2, 1 },
				{ "COLOR", 3, 2 },
				{ "FOG", 5, 1 },
				{ "PSIZE", 6, 1 },
				{ "BLENDINDICES", 7, 1 },
				{ "TEXCOORD", 8, 8 },
				{ "TANGENT", 14, 1 },
				{ "BINORMAL", 15, 1 },
			};

			for ( Range const & l_range : s_ranges )
			{
				if ( l_strBase == l_range.m_szBase )
				{
					// TEXCOORD6 takes 8 + 6 = 14, the slot TANGENT has; TEXCOORD8 gives -1, as its
					// index is not below the count of 8.
					return l_iIndex < l_range.m_iCount ? l_range.m_iFirst + l_iIndex : -1;
				}
			}

			return -1;
		}
	}
}

/*
 * Reads numbers out of scene script text and reports bad ones through SceneFileParser. SplitParts
 * finds the parts as positions in the text, PartToDouble converts each, and ParseNumbers joins the
 * two steps. CheckFiniteNumbers runs afterwards on the same text, which it splits again to quote
 * the offending part. ScriptFloat and ScriptInt then narrow the doubles without an out-of-range
 * cast.
 */
#include "Trivet3D/script/ParseVector.h"

#include "Trivet3D/script/SceneFileParser.h"

#include "TrivetUtils/CLocale.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Trivet3D
{
	using Trivet::String;

	// With the separators of ParseNumbers, "1, 2" gives the parts {0, 1} and {3, 1}, and "1 "
	// gives {0, 1} and {2, 0}. Once the cuts are used up, the rest is one part: "1 2 3" with one
	// cut ends with "2 3".
	uint32_t SplitParts( String const & p_strText, char const * p_szSeparators, uint32_t p_uiMaxCuts, TextPart * p_pParts )
	{
		// The cuts of String::Split, empty parts kept: a run of separators is one cut, a leading one gives an
		// empty first part and a trailing one an empty last part.
		uint32_t l_uiCount = 0;

		// An empty text, no separators or no cuts allowed gives 0 parts, and p_pParts is not
		// written.
		if ( !p_strText.empty() && *p_szSeparators && p_uiMaxCuts > 0 )
		{
			std::size_t const l_npos = String::npos;
			std::size_t l_uiStart = 0;
			uint32_t l_uiCuts = 0;
			std::size_t l_uiPos;

			do
			{
				// A start of npos means that the text ended in separators; the loop takes one more
				// turn to add the empty last part.
				l_uiPos = l_uiStart == l_npos ? l_npos : p_strText.std::string::find_first_of( p_szSeparators, l_uiStart );

				if ( l_uiPos != l_uiStart )
				{
					if ( l_uiPos == l_npos || l_uiCuts == p_uiMaxCuts )
					{
						p_pParts[l_uiCount++] = { l_uiStart, p_strText.size() - l_uiStart };
						break;
					}

					p_pParts[l_uiCount++] = { l_uiStart, l_uiPos - l_uiStart };
				}
				else
				{
					p_pParts[l_uiCount++] = { l_uiStart == l_npos ? p_strText.size() : l_uiStart, 0 };
				}

				l_uiStart = l_uiPos == l_npos ? l_npos : p_strText.std::string::find_first_not_of( p_szSeparators, l_uiPos + 1 );
				++l_uiCuts;
			}
			while ( l_uiPos != l_npos );
		}

		return l_uiCount;
	}

	namespace
	{
		//! Converts a copy of the part alone, so that the conversion never reads on into the next parts (it
		//! skips leading white space, which a part may start with when it is no separator).
		template< typename T, typename Converter >
		T ConvertPart( String const & p_strText, TextPart const & p_part, Converter p_converter )
		{
			T l_tReturn = T( 0 );

			// Up to 63 characters fit with the terminator, which copy() does not add; a longer
			// part goes through a temporary string.
			if ( p_part.m_uiLength < 64 )
			{
				char l_szPart[64];
				p_strText.copy( l_szPart, p_part.m_uiLength, p_part.m_uiStart );
				l_szPart[p_part.m_uiLength] = '\0';
				l_tReturn = p_converter( l_szPart );
			}
			else
			{
				l_tReturn = p_converter( p_strText.substr( p_part.m_uiStart, p_part.m_uiLength ).c_str() );
			}

			return l_tReturn;
		}
	}

	double PartToDouble( String const & p_strText, TextPart const & p_part )
	{
		return ConvertPart< double >( p_strText, p_part, []( char const * p_szText )
		{
			// The fixed locale keeps '.' as the decimal point whatever the process locale. strtod
			// also accepts "nan" and "inf", which is why callers check for finite values.
			return strtod_l( p_szText, nullptr, Trivet::Utils::GetCLocale() );
		} );
	}

	float PartToFloat( String const & p_strText, TextPart const & p_part )
	{
		return ConvertPart< float >( p_strText, p_part, []( char const * p_szText )
		{
			// Converted straight to float, which rounds once; going through a double could round
			// twice.
			return strtof_l( p_szText, nullptr, Trivet::Utils::GetCLocale() );
		} );
	}

	bool ParseNumbers( String const & p_strText, uint32_t p_uiCount, double * p_pValues, SceneFileContextPtr const & p_pContext )
	{
		// Ten cuts give at most 11 parts, so p_uiCount can be 11 at most. Of 12 numbers, the last
		// part holds "11 12", and the conversion stops after 11.
		TextPart l_parts[11];
		uint32_t l_uiParts = SplitParts( p_strText, " \t,;", 10, l_parts );
		bool l_bReturn = l_uiParts >= p_uiCount;

		if ( !l_bReturn )
		{
			SceneFileParser::ParseError( "Wrong number of args", p_pContext );
		}
		else
		{
			if ( l_uiParts > p_uiCount )
			{
				SceneFileParser::ParseWarning( "More arguments than needed, keeping only the first ones", p_pContext );
			}

			for ( uint32_t i = 0; i < p_uiCount; ++i )
			{
				p_pValues[i] = PartToDouble( p_strText, l_parts[i] );
			}
		}

		return l_bReturn;
	}

	bool CheckFinite( double p_dValue, String const & p_strText, SceneFileContextPtr const & p_pContext, char const * p_szPrefix )
	{
		bool l_bReturn = std::isfinite( p_dValue );

		if ( !l_bReturn )
		{
			SceneFileParser::ParseError( String( p_szPrefix ) + "Not a finite number : " + p_strText, p_pContext );
		}

		return l_bReturn;
	}

	bool CheckFiniteNumbers( String const & p_strText, uint32_t p_uiCount, double const * p_pValues, bool p_bFloats, SceneFileContextPtr const & p_pContext )
	{
		bool l_bReturn = true;

		for ( uint32_t i = 0; i < p_uiCount && l_bReturn; ++i )
		{
			// Narrowed before the test, since 1e39 is finite as a double but infinite as a float.
			double const l_dValue = p_bFloats ? double( ScriptFloat( p_pValues[i] ) ) : p_pValues[i];

			if ( !std::isfinite( l_dValue ) )
			{
				// The part again, for the message.
				TextPart l_parts[11];
				// Separators and cuts must match those of ParseNumbers, so that index i names the
				// same part. The text must have at least p_uiCount parts, as ParseNumbers has
				// checked.
				SplitParts( p_strText, " \t,;", 10, l_parts );
				l_bReturn = CheckFinite( l_dValue, p_strText.substr( l_parts[i].m_uiStart, l_parts[i].m_uiLength ), p_pContext );
			}
		}

		return l_bReturn;
	}

	// The range is tested first because casting a double beyond the float range is undefined; 1e39
	// gives infinity.
	float ScriptFloat( double p_dValue )
	{
		float l_fReturn;

		if ( std::isnan( p_dValue ) )
		{
			l_fReturn = std::numeric_limits< float >::quiet_NaN();
		}
		else if ( p_dValue > double( FLT_MAX ) )
		{
			l_fReturn = std::numeric_limits< float >::infinity();
		}
		else if ( p_dValue < -double( FLT_MAX ) )
		{
			l_fReturn = -std::numeric_limits< float >::infinity();
		}
		else
		{
			l_fReturn = float( p_dValue );
		}

		return l_fReturn;
	}

	int ScriptInt( double p_dValue )
	{
		int l_iReturn = 0;

		// Tested first: not a number fails both comparisons below and would reach the cast, which
		// is undefined for it.
		if ( std::isnan( p_dValue ) )
		{
			l_iReturn = 0;
		}
		else if ( p_dValue >= double( INT_MAX ) )
		{
			l_iReturn = INT_MAX;
		}
		else if ( p_dValue <= double( INT_MIN ) )
		{
			l_iReturn = INT_MIN;
		}
		else
		{
			// Within range here, so the cast just drops the fraction: 2.9 gives 2 and -2.9 gives
			// -2, while 3e9 was already clamped to INT_MAX.
			l_iReturn = int( p_dValue );
		}

		return l_iReturn;
	}
}

/*
 * Turns value texts into typed numbers in two steps: ParseNumber reads a double, then Convert
 * brings it into the target type's range. DecimalLength first measures the accepted form, so the C
 * library sees nothing else. No state is kept between calls, and bad input gives 0 rather than an
 * error.
 */
#include "Trivet3D/material/FrameValueParser.h"

#include "TrivetUtils/CLocale.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

using namespace Trivet;

namespace Trivet3D
{
	namespace
	{
		// Compares characters directly, so the process locale has no influence and negative char
		// values are harmless.
		bool IsDigit( char p_char )
		{
			return p_char >= '0' && p_char <= '9';
		}

		bool IsBlank( char p_char )
		{
			return p_char == ' ' || p_char == '\t' || p_char == '\n' || p_char == '\v' || p_char == '\f' || p_char == '\r';
		}

		//! The length of the decimal number starting at p_uiStart, 0 when there is none.
		size_t DecimalLength( String const & p_strText, size_t p_uiStart )
		{
			size_t l_uiPos = p_uiStart;
			size_t l_uiSize = p_strText.size();
			size_t l_uiDigits = 0;

			if ( l_uiPos < l_uiSize && ( p_strText[l_uiPos] == '+' || p_strText[l_uiPos] == '-' ) )
			{
				++l_uiPos;
			}

			while ( l_uiPos < l_uiSize && IsDigit( p_strText[l_uiPos] ) )
			{
				++l_uiPos;
				++l_uiDigits;
			}

			// The point may come before or after the digits: ".5" and "5." both count, while "."
			// alone has no digit and gives 0.
			if ( l_uiPos < l_uiSize && p_strText[l_uiPos] == '.' )
			{
				++l_uiPos;

				while ( l_uiPos < l_uiSize && IsDigit( p_strText[l_uiPos] ) )
				{
					++l_uiPos;
					++l_uiDigits;
				}
			}

			// Holds the length without exponent until a complete exponent is found: "1.5e+" gives
			// 3, "1.5e+2" gives 6.
			size_t l_uiReturn = 0;

			if ( l_uiDigits > 0 )
			{
				l_uiReturn = l_uiPos - p_uiStart;

				// The exponent counts only with at least one digit.
				if ( l_uiPos < l_uiSize && ( p_strText[l_uiPos] == 'e' || p_strText[l_uiPos] == 'E' ) )
				{
					size_t l_uiExponent = l_uiPos + 1;

					if ( l_uiExponent < l_uiSize && ( p_strText[l_uiExponent] == '+' || p_strText[l_uiExponent] == '-' ) )
					{
						++l_uiExponent;
					}

					if ( l_uiExponent < l_uiSize && IsDigit( p_strText[l_uiExponent] ) )
					{
						while ( l_uiExponent < l_uiSize && IsDigit( p_strText[l_uiExponent] ) )
						{
							++l_uiExponent;
						}

						l_uiReturn = l_uiExponent - p_uiStart;
					}
				}
			}

			return l_uiReturn;
		}
	}

	double FrameValueParser::ParseNumber( String const & p_strText )
	{
		size_t l_uiStart = 0;

		while ( l_uiStart < p_strText.size() && IsBlank( p_strText[l_uiStart] ) )
		{
			++l_uiStart;
		}

		double l_dReturn = 0.0;
		size_t l_uiLength = DecimalLength( p_strText, l_uiStart );

		if ( l_uiLength > 0 )
		{
			// Cutting the number out keeps strtod_l from reading forms it would accept itself:
			// "0x10" arrives as "0".
			std::string l_strNumber = p_strText.substr( l_uiStart, l_uiLength );
			l_dReturn = strtod_l( l_strNumber.c_str(), nullptr, Utils::GetCLocale() );

			// Overflow comes back as an infinity, so "-1e999" becomes -DBL_MAX.
			if ( std::isinf( l_dReturn ) )
			{
				l_dReturn = l_dReturn > 0 ? DBL_MAX : -DBL_MAX;
			}
		}

		return l_dReturn;
	}

	template<>
	int FrameValueParser::Convert< int >( double p_dValue )
	{
		int l_iReturn = 0;

		// NaN fails every comparison and would fall through to the cast, so it is sorted out first
		// and gives 0.
		if ( !std::isnan( p_dValue ) )
		{
			double l_dTruncated = std::trunc( p_dValue );

			// The limits are tested before the cast because converting an out-of-range double to
			// int is undefined behaviour.
			if ( l_dTruncated >= double( INT_MAX ) )
			{
				l_iReturn = INT_MAX;
			}
			else if ( l_dTruncated <= double( INT_MIN ) )
			{
				l_iReturn = INT_MIN;
			}
			else
			{
				l_iReturn = int( l_dTruncated );
			}
		}

		return l_iReturn;
	}

	template<>
	unsigned int FrameValueParser::Convert< unsigned int >( double p_dValue )
	{
		// Examples: 5e9 gives 4294967295, -0.5 truncates to zero and gives 0, and -3e9 saturates
		// to INT_MIN, then becomes 2147483648.
		unsigned int l_uiReturn = 0;

		if ( !std::isnan( p_dValue ) )
		{
			double l_dTruncated = std::trunc( p_dValue );

			if ( l_dTruncated >= double( UINT_MAX ) )
			{
				l_uiReturn = UINT_MAX;
			}
			else if ( l_dTruncated >= 0.0 )
			{
				l_uiReturn = static_cast< unsigned int >( l_dTruncated );
			}
			else
			{
				// Negative values keep their 32-bit two's complement form.
				l_uiReturn = static_cast< unsigned int >( Convert< int >( l_dTruncated ) );
			}
		}

		return l_uiReturn;
	}

	// Infinities are caught by the same two comparisons as large finite values; what remains is
	// rounded to the nearest float.
	template<>
	float FrameValueParser::Convert< float >( double p_dValue )
	{
		float l_fReturn = 0.0f;

		if ( std::isnan( p_dValue ) )
		{
			l_fReturn = 0.0f;
		}
		else if ( p_dValue > double( FLT_MAX ) )
		{
			l_fReturn = FLT_MAX;
		}
		else if ( p_dValue < -double( FLT_MAX ) )
		{
			l_fReturn = -FLT_MAX;
		}
		else
		{
			l_fReturn = float( p_dValue );
		}

		return l_fReturn;
	}

	// Only NaN and the infinities change; a finite value passes through untouched.
	template<>
	double FrameValueParser::Convert< double >( double p_dValue )
	{
		double l_dReturn = p_dValue;

		if ( std::isnan( p_dValue ) )
		{
			l_dReturn = 0.0;
		}
		else if ( std::isinf( p_dValue ) )
		{
			l_dReturn = p_dValue > 0 ? DBL_MAX : -DBL_MAX;
		}

		return l_dReturn;
	}

	// CgWrapFrameVariable compares a variable's type name with these literals to choose the
	// element type, so their spelling must stay in step with it.
	template<> char const * FrameValueParser::GetTypeName< int >() { return "int"; }
	template<> char const * FrameValueParser::GetTypeName< unsigned int >() { return "unsigned int"; }
	template<> char const * FrameValueParser::GetTypeName< float >() { return "float"; }
	template<> char const * FrameValueParser::GetTypeName< double >() { return "double"; }

	std::vector< String > FrameValueParser::SplitParts( String const & p_strText )
	{
		// Four columns need three cuts, so the limit of 10 still lets surplus parts show up in the
		// count that ParsePoint and ParseMatrix check.
		return p_strText.Split( ", \t", 10, true );
	}

	std::vector< String > FrameValueParser::SplitRows( String const & p_strText )
	{
		return p_strText.Split( ";", 10, true );
	}
}

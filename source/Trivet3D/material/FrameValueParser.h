#pragma once

#include "trivetutils/String.h"

#include <cstdint>
#include <vector>

namespace Trivet3D
{
	//! Reads the numbers of frame-variable value texts, in the "C" locale whatever the process locale.
	/*!
	A number is the leading decimal form of its text: blanks skipped, an optional sign, digits with an optional
	decimal point, an optional exponent. A text that does not start with one reads as 0; "nan", "inf" and
	hexadecimal forms are not numbers here. Conversions never overflow: integers are truncated toward zero and
	saturated, floating values beyond their type's range become its largest finite value.
	*/
	class FrameValueParser
	{
	public:
		//! The text's leading decimal number, or 0; a magnitude beyond double's range gives the largest double.
		static double ParseNumber( Trivet::String const & p_strText );

		//! The value as T: int and float saturate at their limits; unsigned int saturates at its maximum
		//! and takes a negative value as the two's complement of the saturated int (-1 gives 4294967295).
		template< typename T > static T Convert( double p_dValue );

		//! "int", "unsigned int", "float" or "double".
		template< typename T > static char const * GetTypeName();

		//! The whole text as one number.
		template< typename T >
		static void ParseOne( Trivet::String const & p_strText, T & p_value )
		{
			p_value = Convert< T >( ParseNumber( p_strText ) );
		}

		//! Exactly p_uiCount parts separated by ", \t" (runs make one cut); false, values untouched, otherwise.
		template< typename T >
		static bool ParsePoint( Trivet::String const & p_strText, T * p_pValues, uint32_t p_uiCount )
		{
			std::vector< Trivet::String > l_arrayParts = SplitParts( p_strText );
			bool l_bReturn = l_arrayParts.size() == p_uiCount;

			for ( uint32_t j = 0; l_bReturn && j < p_uiCount; ++j )
			{
				p_pValues[j] = Convert< T >( ParseNumber( l_arrayParts[j] ) );
			}

			return l_bReturn;
		}

		//! Exactly p_uiRows rows separated by ";", each of p_uiColumns parts; the values are stored column
		//! after column. Rows are taken up to the first one with another count of parts. True when at least
		//! one row was taken.
		template< typename T >
		static bool ParseMatrix( Trivet::String const & p_strText, T * p_pValues, uint32_t p_uiRows, uint32_t p_uiColumns )
		{
			std::vector< Trivet::String > l_arrayRows = SplitRows( p_strText );
			bool l_bWritten = false;

			if ( l_arrayRows.size() == p_uiRows )
			{
				bool l_bGoOn = true;

				for ( uint32_t i = 0; l_bGoOn && i < p_uiRows; ++i )
				{
					std::vector< Trivet::String > l_arrayParts = SplitParts( l_arrayRows[i] );
					l_bGoOn = l_arrayParts.size() == p_uiColumns;

					for ( uint32_t j = 0; l_bGoOn && j < p_uiColumns; ++j )
					{
						p_pValues[j * p_uiRows + i] = Convert< T >( ParseNumber( l_arrayParts[j] ) );
						l_bWritten = true;
					}
				}
			}

			return l_bWritten;
		}

		//! The text cut at ", \t", at most 10 cuts, empty parts kept.
		static std::vector< Trivet::String > SplitParts( Trivet::String const & p_strText );
		//! The text cut at ";", at most 10 cuts, empty parts kept.
		static std::vector< Trivet::String > SplitRows( Trivet::String const & p_strText );
	};

	template<> int FrameValueParser::Convert< int >( double p_dValue );
	template<> unsigned int FrameValueParser::Convert< unsigned int >( double p_dValue );
	template<> float FrameValueParser::Convert< float >( double p_dValue );
	template<> double FrameValueParser::Convert< double >( double p_dValue );

	template<> char const * FrameValueParser::GetTypeName< int >();
	template<> char const * FrameValueParser::GetTypeName< unsigned int >();
	template<> char const * FrameValueParser::GetTypeName< float >();
	template<> char const * FrameValueParser::GetTypeName< double >();
}

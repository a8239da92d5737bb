/*
 * Defines the RGBA colour, its predefined constants, its packing into a 32-bit integer and its
 * text form in a file. The four components are floats kept in the order red, green, blue, alpha,
 * and they are stored without clamping: the limit to [0, 1] is applied only while packing. Write
 * and Read use that same component order in text, whereas ConvertToARGB puts alpha first.
 */
#include "trivetutils/Colour.h"

#include "trivetutils/File.h"
#include "trivetutils/String.h"

#include <algorithm>
#include <vector>

namespace Trivet
{
	namespace Math
	{
		namespace
		{
			//! A component clamped to [0, 1], times 255, truncated: always one byte, also for NaN.
			uint32_t ToByte( float p_fValue )
			{
				// Zero is the answer for negative values and NaN, since NaN fails both comparisons
				// below.
				uint32_t l_uiResult = 0;

				// Catching 1 and above first keeps large values and infinity away from the integer
				// conversion, which is undefined for values out of range.
				if ( p_fValue >= 1.0f )
				{
					l_uiResult = 255;
				}
				else if ( p_fValue > 0.0f )
				{
					// Truncation means that only 1.0 and above reach 255: 0.999 gives 254.745 and
					// so 254, and 0.5 gives 127.
					l_uiResult = uint32_t( p_fValue * 255.0f );
				}

				return l_uiResult & 0xFF;
			}
		}

		// Eleven base colours in four opacities, then the transparent one, in this order.
		Colour const Colour::White( 1.0f, 1.0f, 1.0f, 1.0f );
		Colour const Colour::Black( 0.0f, 0.0f, 0.0f, 1.0f );
		Colour const Colour::Red( 1.0f, 0.0f, 0.0f, 1.0f );
		Colour const Colour::Green( 0.0f, 1.0f, 0.0f, 1.0f );
		Colour const Colour::Blue( 0.0f, 0.0f, 1.0f, 1.0f );
		Colour const Colour::DarkRed( 0.5f, 0.0f, 0.0f, 1.0f );
		Colour const Colour::DarkGreen( 0.0f, 0.5f, 0.0f, 1.0f );
		Colour const Colour::DarkBlue( 0.0f, 0.0f, 0.5f, 1.0f );
		Colour const Colour::LightRed( 1.0f, 0.5f, 0.5f, 1.0f );
		Colour const Colour::LightGreen( 0.5f, 1.0f, 0.5f, 1.0f );
		Colour const Colour::LightBlue( 0.5f, 0.5f, 1.0f, 1.0f );
		// The same eleven colours with alpha 0.75, which packs to 191 ( 191.25 truncated ).
		Colour const Colour::White75( 1.0f, 1.0f, 1.0f, 0.75f );
		Colour const Colour::Black75( 0.0f, 0.0f, 0.0f, 0.75f );
		Colour const Colour::Red75( 1.0f, 0.0f, 0.0f, 0.75f );
		Colour const Colour::Green75( 0.0f, 1.0f, 0.0f, 0.75f );
		Colour const Colour::Blue75( 0.0f, 0.0f, 1.0f, 0.75f );
		Colour const Colour::DarkRed75( 0.5f, 0.0f, 0.0f, 0.75f );
		Colour const Colour::DarkGreen75( 0.0f, 0.5f, 0.0f, 0.75f );
		Colour const Colour::DarkBlue75( 0.0f, 0.0f, 0.5f, 0.75f );
		Colour const Colour::LightRed75( 1.0f, 0.5f, 0.5f, 0.75f );
		Colour const Colour::LightGreen75( 0.5f, 1.0f, 0.5f, 0.75f );
		Colour const Colour::LightBlue75( 0.5f, 0.5f, 1.0f, 0.75f );
		// Alpha 0.5 packs to 127.
		Colour const Colour::White50( 1.0f, 1.0f, 1.0f, 0.5f );
		Colour const Colour::Black50( 0.0f, 0.0f, 0.0f, 0.5f );
		Colour const Colour::Red50( 1.0f, 0.0f, 0.0f, 0.5f );
		Colour const Colour::Green50( 0.0f, 1.0f, 0.0f, 0.5f );
		Colour const Colour::Blue50( 0.0f, 0.0f, 1.0f, 0.5f );
		Colour const Colour::DarkRed50( 0.5f, 0.0f, 0.0f, 0.5f );
		Colour const Colour::DarkGreen50( 0.0f, 0.5f, 0.0f, 0.5f );
		Colour const Colour::DarkBlue50( 0.0f, 0.0f, 0.5f, 0.5f );
		Colour const Colour::LightRed50( 1.0f, 0.5f, 0.5f, 0.5f );
		Colour const Colour::LightGreen50( 0.5f, 1.0f, 0.5f, 0.5f );
		Colour const Colour::LightBlue50( 0.5f, 0.5f, 1.0f, 0.5f );
		// Alpha 0.25 packs to 63 ( 63.75 truncated ).
		Colour const Colour::White25( 1.0f, 1.0f, 1.0f, 0.25f );
		Colour const Colour::Black25( 0.0f, 0.0f, 0.0f, 0.25f );
		Colour const Colour::Red25( 1.0f, 0.0f, 0.0f, 0.25f );
		Colour const Colour::Green25( 0.0f, 1.0f, 0.0f, 0.25f );
		Colour const Colour::Blue25( 0.0f, 0.0f, 1.0f, 0.25f );
		Colour const Colour::DarkRed25( 0.5f, 0.0f, 0.0f, 0.25f );
		Colour const Colour::DarkGreen25( 0.0f, 0.5f, 0.0f, 0.25f );
		Colour const Colour::DarkBlue25( 0.0f, 0.0f, 0.5f, 0.25f );
		Colour const Colour::LightRed25( 1.0f, 0.5f, 0.5f, 0.25f );
		Colour const Colour::LightGreen25( 0.5f, 1.0f, 0.5f, 0.25f );
		Colour const Colour::LightBlue25( 0.5f, 0.5f, 1.0f, 0.25f );
		// All four components are zero, so this colour packs to 0.
		Colour const Colour::Transparent( 0.0f, 0.0f, 0.0f, 0.0f );

		Colour::Colour()
			: Point< float, 4 >()
			, Utils::Textable()
		{
		}

		// Values outside [0, 1] are accepted and kept as given.
		Colour::Colour( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha )
			: Point< float, 4 >( p_fRed, p_fGreen, p_fBlue, p_fAlpha )
			, Utils::Textable()
		{
		}

		Colour::Colour( Point< float, 4 > const & p_point )
			: Point< float, 4 >( p_point )
			, Utils::Textable()
		{
		}

		// Alpha takes the highest byte and blue the lowest: DarkRed ( 0.5, 0, 0, 1 ) gives
		// 0xFF7F0000. ToByte returns an unsigned value, so shifting alpha by 24 cannot run into a
		// sign bit.
		uint32_t Colour::ConvertToARGB()const
		{
			return ( ToByte( GetAlpha() ) << 24 ) | ( ToByte( GetRed() ) << 16 ) | ( ToByte( GetGreen() ) << 8 ) | ToByte( GetBlue() );
		}

		bool Colour::Write( Utils::File & p_file )const
		{
			// Even four values of the largest float magnitude take at most 191 characters with
			// their spaces, so 256 is enough. No line break is written: the caller has to add one
			// if more text follows, because Read works on a whole line.
			return p_file.Print( 256, "%f %f %f %f", double( GetRed() ), double( GetGreen() ), double( GetBlue() ), double( GetAlpha() ) ) > 0;
		}

		// Components change only once four parts have been found; on a false result the colour
		// keeps its former value.
		bool Colour::Read( Utils::File & p_file )
		{
			String l_line;
			// At most 1024 characters are taken; the rest of a longer line stays for the next
			// read.
			bool l_bResult = p_file.ReadLine( l_line, 1024, "\r\n" ) > 0;

			if ( l_bResult )
			{
				std::vector< String > l_parts = l_line.Split( " \t,;", 10, true );
				// Delimiters at either end of the line leave empty parts: they are no values.
				l_parts.erase( std::remove_if( l_parts.begin(), l_parts.end(), []( String const & p_part ) { return p_part.empty(); } ), l_parts.end() );
				l_bResult = l_parts.size() >= 4;

				if ( l_bResult )
				{
					// The last four parts are the colour, so words before them are skipped: with
					// five parts, as in "name 1 0 0 1", l_first is 1.
					size_t l_first = l_parts.size() - 4;

					for ( uint32_t i = 0; i < 4; ++i )
					{
						( *this )[i] = l_parts[l_first + i].ToFloat();
					}
				}
			}

			return l_bResult;
		}
	}
}

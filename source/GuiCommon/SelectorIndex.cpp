/*
 * Turns the text of selector and shininess fields into bounded numbers. Both parsers first ask
 * IsIntegerText whether the text has an acceptable shape and only then let std::from_chars compute
 * the value, so a badly shaped text ends as a fixed fallback number.
 */
#include "GuiCommon/SelectorIndex.h"

#include "GuiCommon/StringConversion.h"

#include "Trivet3D/main/Logger.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

namespace GuiCommon
{
	bool IsIntegerText( wxString const & p_strText )
	{
		std::string l_text = p_strText.ToStdString();
		std::size_t l_start = ( !l_text.empty() && ( l_text[0] == '+' || l_text[0] == '-' ) ) ? 1 : 0;
		// all_of is true for an empty range, so "", "+" and "-" pass as well; callers have to cope
		// with a text that holds no digit.
		return std::all_of( l_text.begin() + l_start, l_text.end(), []( char c ) { return c >= '0' && c <= '9'; } );
	}

	int GetSelectorIndex( wxString const & p_strText, char const * p_szLogPrefix )
	{
		Trivet3D::Logger::LogMessage( "%sl_value : %s", p_szLogPrefix, FromWx( p_strText ).c_str() );
		int l_iReturn = -2;

		if ( p_strText == wxT( "New..." ) )
		{
			l_iReturn = -1;
		}
		else if ( IsIntegerText( p_strText ) )
		{
			std::string l_text = p_strText.ToStdString();
			char const * l_pBegin = l_text.c_str() + ( ( !l_text.empty() && l_text[0] == '+' ) ? 1 : 0 );
			long l_lValue = 0;

			// A text with no digit, or with a number too large for long, fails here and counts as
			// 0.
			if ( std::from_chars( l_pBegin, l_text.c_str() + l_text.size(), l_lValue ).ec != std::errc() )
			{
				l_lValue = 0;
			}

			// The clamp bounds the result before the cast to int: "-7" becomes -2 and "2000000"
			// becomes 1048576, while "-1" gives the same result as "New...".
			l_iReturn = int( std::clamp< long >( l_lValue, -2, 1 << 20 ) );
			Trivet3D::Logger::LogMessage( "%sl_res : %d", p_szLogPrefix, l_iReturn );
		}

		return l_iReturn;
	}

	float ParseShininess( wxString const & p_strText )
	{
		float l_fReturn = 0.0f;
		int l_iDot = p_strText.Find( '.' );
		wxString l_strBefore = l_iDot == wxNOT_FOUND ? p_strText : p_strText.Left( l_iDot );
		wxString l_strAfter = l_iDot == wxNOT_FOUND ? wxString() : p_strText.Mid( l_iDot + 1 );

		// "1.2.3" is refused because its second part is "2.3"; "200" has an empty second part,
		// passes, and ends as 128.
		if ( IsIntegerText( l_strBefore ) && IsIntegerText( l_strAfter ) )
		{
			std::string l_text = p_strText.ToStdString();
			// from_chars reads in the "C" locale; it takes no "+", and "." alone or "" is 0.
			char const * l_pBegin = l_text.c_str() + ( ( !l_text.empty() && l_text[0] == '+' ) ? 1 : 0 );
			float l_fValue = 0.0f;

			if ( std::from_chars( l_pBegin, l_text.c_str() + l_text.size(), l_fValue ).ec == std::errc() )
			{
				l_fReturn = std::clamp( l_fValue, 0.0f, 128.0f );
			}
		}

		return l_fReturn;
	}
}

/*
 * Extends std::string with null-tolerant construction, formatted appending, trimming, splitting,
 * replacing and number parsing. Wide text passes through _fromWide, which stores it as UTF-8.
 * Numbers are written through StreamText and read with GetCLocale, so neither direction depends on
 * the user's locale. The operators + copy the left side and reuse +=, and each != negates its ==.
 */
#include "trivetutils/String.h"

#include "TrivetUtils/CLocale.h"
#include "TrivetUtils/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace Trivet
{
	// Built during static initialisation, so the initialiser of a global in another source file
	// may run before it exists.
	String const cuEmptyString;

	namespace
	{
		//! Streams one value with default formatting in the "C" locale.
		template< typename T >
		std::string StreamText( T const & p_value )
		{
			std::ostringstream l_stream;
			// A new stream takes the global locale, which could write a decimal comma or group
			// digits.
			l_stream.imbue( std::locale::classic() );
			l_stream << p_value;
			return l_stream.str();
		}
	}

	String::String()
	{
	}

	// A zero character gives an empty string, not one holding a zero byte.
	String::String( char p_char )
	{
		if ( p_char != 0 )
		{
			push_back( p_char );
		}
	}

	// std::string must not be built from a null pointer; here null means empty text.
	String::String( char const * p_text )
	{
		if ( p_text )
		{
			assign( p_text );
		}
	}

	String::String( String const & p_text )
		: std::string( static_cast< std::string const & >( p_text ) )
	{
	}

	String::String( std::string const & p_text )
		: std::string( p_text )
	{
	}

	String::String( String && p_text )noexcept
		: std::string( std::move( static_cast< std::string & >( p_text ) ) )
	{
	}

	String::String( std::string && p_text )noexcept
		: std::string( std::move( p_text ) )
	{
	}

	String::String( wchar_t p_char )
	{
		if ( p_char != 0 )
		{
			_fromWide( std::wstring( 1, p_char ) );
		}
	}

	String::String( wchar_t const * p_text )
	{
		if ( p_text )
		{
			_fromWide( std::wstring( p_text ) );
		}
	}

	String::String( std::wstring const & p_text )
	{
		_fromWide( p_text );
	}

	String::~String()
	{
	}

	String & String::operator=( char const * p_text )
	{
		if ( p_text )
		{
			assign( p_text );
		}
		else
		{
			clear();
		}

		return *this;
	}

	String & String::operator=( String const & p_text )
	{
		if ( this != &p_text )
		{
			assign( p_text );
		}

		return *this;
	}

	String & String::operator=( String && p_text )noexcept
	{
		// Moving a string onto itself could lose its content.
		if ( this != &p_text )
		{
			std::string::operator=( std::move( static_cast< std::string & >( p_text ) ) );
		}

		return *this;
	}

	String & String::operator+=( char p_char )
	{
		push_back( p_char );
		return *this;
	}

	String & String::operator+=( char const * p_text )
	{
		if ( p_text )
		{
			append( p_text );
		}

		return *this;
	}

	String & String::operator+=( String const & p_text )
	{
		append( p_text );
		return *this;
	}

	String & String::operator<<( int p_value )
	{
		append( StreamText( p_value ) );
		return *this;
	}

	String & String::operator<<( unsigned int p_value )
	{
		append( StreamText( p_value ) );
		return *this;
	}

	String & String::operator<<( long p_value )
	{
		append( StreamText( p_value ) );
		return *this;
	}

	String & String::operator<<( unsigned long p_value )
	{
		append( StreamText( p_value ) );
		return *this;
	}

	String & String::operator<<( long long p_value )
	{
		append( StreamText( p_value ) );
		return *this;
	}

	String & String::operator<<( unsigned long long p_value )
	{
		append( StreamText( p_value ) );
		return *this;
	}

	// Default stream formatting keeps six significant digits: 3.14159265 is appended as 3.14159.
	String & String::operator<<( float p_value )
	{
		append( StreamText( p_value ) );
		return *this;
	}

	String & String::operator<<( double p_value )
	{
		append( StreamText( p_value ) );
		return *this;
	}

	String & String::operator<<( void const * p_value )
	{
		append( StreamText( p_value ) );
		return *this;
	}

	// Null appends nothing, whereas a standard stream must not be given a null character pointer.
	String & String::operator<<( char const * p_value )
	{
		if ( p_value )
		{
			append( p_value );
		}

		return *this;
	}

	String & String::operator<<( std::string const & p_value )
	{
		append( p_value );
		return *this;
	}

	// Returns a String where the base method gives a std::string. A position equal to the size
	// gives empty text; one beyond it throws std::out_of_range.
	String String::substr( size_type p_pos, size_type p_count )const
	{
		return String( std::string::substr( p_pos, p_count ) );
	}

	String::size_type String::find_first_of( String const & p_chars, size_type p_pos )const
	{
		return std::string::find_first_of( static_cast< std::string const & >( p_chars ), p_pos );
	}

	String::size_type String::find_last_of( String const & p_chars, size_type p_pos )const
	{
		return std::string::find_last_of( static_cast< std::string const & >( p_chars ), p_pos );
	}

	String & String::Trim( bool p_left, bool p_right )
	{
		if ( !empty() )
		{
			static char const s_blanks[2] = { ' ', '\t' };

			if ( p_left )
			{
				for ( char l_blank : s_blanks )
				{
					size_type l_pos = find_first_not_of( l_blank );

					// Nothing but this blank is left, or the pass for the previous blank has
					// already emptied the text.
					if ( l_pos == npos )
					{
						clear();
					}
					else if ( l_pos != 0 )
					{
						erase( 0, l_pos );
					}
				}
			}

			if ( p_right )
			{
				for ( char l_blank : s_blanks )
				{
					// The left trim may have emptied the text, and back() is undefined on an empty
					// string.
					if ( !empty() && back() == l_blank )
					{
						size_type l_pos = find_last_not_of( l_blank );

						if ( l_pos == npos )
						{
							clear();
						}
						else
						{
							// l_pos is the last character to keep: for "ab" followed by two spaces
							// it is 1, so erasing from 2 leaves "ab".
							erase( l_pos + 1 );
						}
					}
				}
			}
		}

		return *this;
	}

	// The result is built aside in one pass and inserted text is never searched again, so
	// replacing "a" with "aa" ends: "aba" becomes "aabaa".
	void String::Replace( String const & p_search, String const & p_replacement )
	{
		// An empty search text would match everywhere without advancing.
		if ( !p_search.empty() )
		{
			std::string l_result;
			size_type l_last = 0;
			size_type l_pos = find( p_search, 0 );

			while ( l_pos != npos )
			{
				l_result.append( *this, l_last, l_pos - l_last );
				l_result.append( p_replacement );
				l_last = l_pos + p_search.size();
				l_pos = find( p_search, l_last );
			}

			// Copies what follows the last match, or the whole text if there was none.
			if ( l_last != size() )
			{
				l_result.append( *this, l_last, npos );
			}

			std::string::operator=( std::move( l_result ) );
		}
	}

	// Each character of p_delimiters separates on its own. "a,b,c" cut at "," with one split gives
	// "a" and "b,c". Empty text, no delimiters or zero splits give an empty list.
	std::vector< String > String::Split( String const & p_delimiters, unsigned int p_maxSplits, bool p_keepEmpty )const
	{
		std::vector< String > l_result;

		if ( !empty() && !p_delimiters.empty() && p_maxSplits > 0 )
		{
			// A caller may pass a huge count as "unlimited": never reserve more parts than the text can give.
			l_result.reserve( std::min< size_t >( size_t( p_maxSplits ) + 1, size() + 1 ) );
			size_type l_start = 0;
			unsigned int l_cuts = 0;
			size_type l_pos;

			do
			{
				// A start of npos means that the last delimiter closed the text. l_pos then equals
				// l_start, which avoids a substr call that would throw and ends the loop.
				l_pos = l_start == npos ? npos : std::string::find_first_of( p_delimiters, l_start );

				if ( l_pos != l_start )
				{
					// Once the allowed cuts are used up, the rest goes into the last part with its
					// delimiters.
					if ( l_pos == npos || l_cuts == p_maxSplits )
					{
						l_result.push_back( substr( l_start ) );
						break;
					}

					l_result.push_back( substr( l_start, l_pos - l_start ) );
				}
				else if ( p_keepEmpty )
				{
					// Reached when a delimiter opens or closes the text: with enough splits, ",a,"
					// gives an empty part, "a" and another empty part.
					l_result.push_back( String() );
				}

				l_start = l_pos == npos ? npos : std::string::find_first_not_of( p_delimiters, l_pos + 1 );
				++l_cuts;
			}
			while ( l_pos != npos );
		}

		return l_result;
	}

	// A minus counts only as the first character and a plus is refused. The range is not checked,
	// so accepted text may still be clamped by ToInt.
	bool String::IsInteger()const
	{
		bool l_result = true;

		for ( size_type i = 0; i < size() && l_result; ++i )
		{
			char l_char = ( *this )[i];
			l_result = ( l_char >= '0' && l_char <= '9' ) || ( i == 0 && l_char == '-' );
		}

		return l_result;
	}

	int String::ToInt()const
	{
		int l_result = 0;

		if ( !empty() )
		{
			// Parsing stops at the first character that does not fit: "12abc" gives 12 and "abc"
			// gives 0.
			long l_value = strtol_l( c_str(), nullptr, 10, Utils::GetCLocale() );
			// Where long is wider than int, a plain cast could change the value; "3000000000"
			// gives 2147483647 instead.
			l_result = int( std::clamp< long >( l_value, INT_MIN, INT_MAX ) );
		}

		return l_result;
	}

	// Reads a leading number as ToInt does; a value too large for float, such as "1e50", gives
	// infinity.
	float String::ToFloat()const
	{
		float l_result = 0.0f;

		if ( !empty() )
		{
			l_result = strtof_l( c_str(), nullptr, Utils::GetCLocale() );
		}

		return l_result;
	}

	void String::_fromWide( std::wstring const & p_text )
	{
		// The wide copy keeps the full input even if the conversion below stops early.
		m_wstrWide = p_text;
		clear();
		// One byte per character is only a starting size; characters outside ASCII take more, and
		// the string then grows.
		reserve( p_text.size() );

		// Conversion stops at the first value that is no Unicode code point.
		for ( wchar_t l_char : p_text )
		{
			uint32_t l_code = uint32_t( l_char );

			if ( !Utils::IsValidCodePoint( l_code ) )
			{
				break;
			}

			Utils::AppendUtf8( *this, l_code );
		}
	}

	String operator+( String const & p_lhs, char const * p_rhs )
	{
		String l_result( p_lhs );
		l_result += p_rhs;
		return l_result;
	}

	String operator+( String const & p_lhs, String const & p_rhs )
	{
		String l_result( p_lhs );
		l_result += p_rhs;
		return l_result;
	}

	// A null left side counts as empty text, through the String constructor.
	String operator+( char const * p_lhs, String const & p_rhs )
	{
		String l_result( p_lhs );
		l_result += p_rhs;
		return l_result;
	}

	String operator+( String const & p_lhs, char p_rhs )
	{
		String l_result( p_lhs );
		l_result += p_rhs;
		return l_result;
	}

	// A null pointer compares equal to an empty string, because String turns it into one.
	bool operator==( String const & p_lhs, char const * p_rhs )
	{
		return p_lhs == String( p_rhs );
	}

	bool operator!=( String const & p_lhs, char const * p_rhs )
	{
		return !( p_lhs == p_rhs );
	}

	bool operator==( String const & p_lhs, String const & p_rhs )
	{
		// The casts select the comparison of std::string; without them this operator would call
		// itself forever.
		return static_cast< std::string const & >( p_lhs ) == static_cast< std::string const & >( p_rhs );
	}

	bool operator!=( String const & p_lhs, String const & p_rhs )
	{
		return !( p_lhs == p_rhs );
	}

	bool operator==( String const & p_lhs, std::string const & p_rhs )
	{
		return static_cast< std::string const & >( p_lhs ) == p_rhs;
	}

	bool operator!=( String const & p_lhs, std::string const & p_rhs )
	{
		return !( p_lhs == p_rhs );
	}

	bool operator==( std::string const & p_lhs, String const & p_rhs )
	{
		return p_lhs == static_cast< std::string const & >( p_rhs );
	}

	bool operator!=( std::string const & p_lhs, String const & p_rhs )
	{
		return !( p_lhs == p_rhs );
	}
}

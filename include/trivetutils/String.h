#pragma once

#include <string>
#include <vector>

namespace Trivet
{
	//! The system's text type: a narrow (UTF-8) string with a wide companion that only the wide constructors fill.
	/*!
	The narrow text is the value: every operation, comparison and standard string operation acts on it.
	The wide companion keeps the text a wide constructor was given; copies do not carry it.
	*/
	class String : public std::string
	{
	public:
		String();
		String( char p_char );
		String( char const * p_text );
		String( String const & p_text );
		String( std::string const & p_text );
		String( String && p_text )noexcept;
		String( std::string && p_text )noexcept;
		//! Wide (UTF-32) text becomes UTF-8; conversion stops at the first value that is no Unicode code point.
		String( wchar_t p_char );
		String( wchar_t const * p_text );
		String( std::wstring const & p_text );
		~String();

		String & operator=( char const * p_text );
		String & operator=( String const & p_text );
		String & operator=( String && p_text )noexcept;
		String & operator+=( char p_char );
		String & operator+=( char const * p_text );
		String & operator+=( String const & p_text );

		//! Appends the value as a default-formatted stream writes it in the "C" locale.
		String & operator<<( int p_value );
		String & operator<<( unsigned int p_value );
		String & operator<<( long p_value );
		String & operator<<( unsigned long p_value );
		String & operator<<( long long p_value );
		String & operator<<( unsigned long long p_value );
		String & operator<<( float p_value );
		String & operator<<( double p_value );
		String & operator<<( void const * p_value );
		String & operator<<( char const * p_value );
		String & operator<<( std::string const & p_value );

		String substr( size_type p_pos = 0, size_type p_count = npos )const;
		using std::string::find_first_of;
		using std::string::find_last_of;
		size_type find_first_of( String const & p_chars, size_type p_pos = 0 )const;
		size_type find_last_of( String const & p_chars, size_type p_pos = npos )const;

		//! Removes leading and/or trailing blanks: spaces first, then tabs, one pass each.
		String & Trim( bool p_left = true, bool p_right = true );
		//! Replaces every occurrence of p_search, left to right, without rescanning inserted text.
		void Replace( String const & p_search, String const & p_replacement );
		//! Splits on any of the delimiter characters, making at most p_maxSplits cuts.
		std::vector< String > Split( String const & p_delimiters, unsigned int p_maxSplits = 10, bool p_keepEmpty = true )const;
		//! An optional leading '-' followed by decimal digits (the empty text counts).
		bool IsInteger()const;
		//! The leading decimal integer, in the "C" locale, clamped to the int range; 0 when there is none.
		int ToInt()const;
		//! The leading decimal number, in the "C" locale; 0 when there is none.
		float ToFloat()const;

		std::wstring const & GetWide()const { return m_wstrWide; }

	private:
		void _fromWide( std::wstring const & p_text );

	private:
		std::wstring m_wstrWide;
	};

	String operator+( String const & p_lhs, char const * p_rhs );
	String operator+( String const & p_lhs, String const & p_rhs );
	String operator+( char const * p_lhs, String const & p_rhs );
	String operator+( String const & p_lhs, char p_rhs );
	bool operator==( String const & p_lhs, char const * p_rhs );
	bool operator!=( String const & p_lhs, char const * p_rhs );
	bool operator==( String const & p_lhs, String const & p_rhs );
	bool operator!=( String const & p_lhs, String const & p_rhs );
	//! Exact matches, so that a comparison with a standard string picks no conversion (else ambiguous).
	bool operator==( String const & p_lhs, std::string const & p_rhs );
	bool operator!=( String const & p_lhs, std::string const & p_rhs );
	bool operator==( std::string const & p_lhs, String const & p_rhs );
	bool operator!=( std::string const & p_lhs, String const & p_rhs );

	//! Shared empty text.
	extern String const cuEmptyString;
}

//! Hashes the narrow text, so String can key unordered containers.
template<>
struct std::hash< Trivet::String > : std::hash< std::string >
{
};

/*
 * Exercises a string that holds UTF-8 text and, when built from wide characters, also keeps the
 * wide original. Most tests run a table of inputs and name the current one in the trace, so a
 * failure points to its row. The UTF-8 conversion is compared with iconv as well as with fixed
 * bytes. Number parsing and formatting must not depend on the process locale, so the same float
 * table runs once as is and once under a comma-decimal locale.
 */
#include "trivetutils/String.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <locale>
#include <sstream>
#include <unordered_map>

using Trivet::String;

namespace
{
	//! Sets a comma-decimal process locale (C and C++ global) for its lifetime, then restores "C".
	class CommaLocale
	{
	public:
		CommaLocale()
		{
			// Probed first because newlocale returns null for a locale that isn't installed,
			// whereas the std::locale constructor throws. In that case nothing is changed and
			// IsActive() stays false.
			locale_t l_probe = newlocale( LC_ALL_MASK, "fr_FR.UTF-8", locale_t( 0 ) );

			if ( l_probe )
			{
				freelocale( l_probe );
				// The global C++ locale reaches only streams built from now on; setlocale covers C
				// functions such as strtof.
				std::locale::global( std::locale( "fr_FR.UTF-8" ) );
				setlocale( LC_ALL, "fr_FR.UTF-8" );
				m_bActive = true;
			}
		}

		// Returns to the classic locale, not to the one found at construction, and does so even if
		// the switch never took place.
		~CommaLocale()
		{
			std::locale::global( std::locale::classic() );
			setlocale( LC_ALL, "C" );
		}

		bool IsActive()const { return m_bActive; }

	private:
		bool m_bActive = false;
	};

	//! UTF-32 wide text to UTF-8 through glibc's iconv, as an independent oracle.
	std::string IconvUtf8( std::wstring const & p_text )
	{
		iconv_t l_cd = iconv_open( "UTF-8", "WCHAR_T" );
		EXPECT_NE( l_cd, iconv_t( -1 ) );
		std::string l_result;
		// iconv takes a pointer to non-const input, hence the copy.
		std::wstring l_input( p_text );
		char * l_in = reinterpret_cast< char * >( l_input.data() );
		size_t l_inLeft = l_input.size() * sizeof( wchar_t );
		// A code point needs at most 4 bytes in UTF-8. The extra 4 keep the buffer from being
		// empty for empty input.
		std::string l_buffer( l_input.size() * 4 + 4, '\0' );
		char * l_out = l_buffer.data();
		size_t l_outLeft = l_buffer.size();
		EXPECT_NE( iconv( l_cd, &l_in, &l_inLeft, &l_out, &l_outLeft ), size_t( -1 ) );
		iconv_close( l_cd );
		// iconv lowers l_outLeft by what it writes, so the difference is the number of bytes
		// produced.
		l_result.assign( l_buffer.data(), l_buffer.size() - l_outLeft );
		return l_result;
	}
}

TEST( String, Constructors )
{
	EXPECT_EQ( String(), "" );
	EXPECT_EQ( String( 'a' ), "a" );
	// A null character gives an empty string, not a string of length 1.
	EXPECT_TRUE( String( '\0' ).empty() );
	// Null pointers are accepted and read as empty text. The casts choose between the narrow and
	// the wide overload.
	EXPECT_TRUE( String( static_cast< char const * >( nullptr ) ).empty() );
	EXPECT_TRUE( String( static_cast< wchar_t const * >( nullptr ) ).empty() );
	EXPECT_TRUE( String( L'\0' ).empty() );
	EXPECT_TRUE( String( L'\0' ).GetWide().empty() );
	EXPECT_EQ( String( std::string( "std" ) ), "std" );
	EXPECT_TRUE( Trivet::cuEmptyString.empty() );

	String l_moved( String( "moved" ) );
	EXPECT_EQ( l_moved, "moved" );
}

TEST( String, WideCompanion )
{
	String l_text( L"abc" );
	EXPECT_EQ( l_text, "abc" );
	EXPECT_EQ( l_text.GetWide(), L"abc" );

	// The wide text is set at construction only: assigning or appending changes the narrow text
	// and leaves the wide one behind, so the two can differ.
	l_text = "xyz";
	EXPECT_EQ( l_text, "xyz" );
	EXPECT_EQ( l_text.GetWide(), L"abc" );
	l_text += "!";
	l_text = String( "uvw" );
	EXPECT_EQ( l_text.GetWide(), L"abc" );

	// A copy takes the narrow text alone, and so do the results of + and substr below.
	String l_copy( l_text );
	EXPECT_EQ( l_copy, "uvw" );
	EXPECT_TRUE( l_copy.GetWide().empty() );
	EXPECT_TRUE( ( l_text + "" ).GetWide().empty() );
	EXPECT_TRUE( l_text.substr( 1 ).GetWide().empty() );

	String l_char( L'\u00e9' );
	EXPECT_EQ( l_char.GetWide(), std::wstring( 1, L'\u00e9' ) );
	EXPECT_EQ( String( std::wstring( L"wide" ) ).GetWide(), L"wide" );
}

TEST( String, WideToUtf8 )
{
	// The long row sits on the borders between encoded lengths: 0x7F and 0x80 for one and two
	// bytes, 0x7FF and 0x800 for two and three, 0xFFFF and 0x10000 for three and four, then the
	// last code point.
	std::wstring const l_cases[] =
	{
		L"abc",
		L"\u00e9",
		L"a\u4e2db",
		L"caf\u00e9 \u20ac",
		std::wstring( 1, wchar_t( 0x7F ) ) + wchar_t( 0x80 ) + wchar_t( 0x7FF ) + wchar_t( 0x800 ) + wchar_t( 0xFFFF ) + wchar_t( 0x10000 ) + wchar_t( 0x10FFFF ),
		std::wstring( 1, wchar_t( 0x1F600 ) ),
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( IconvUtf8( l_case ) );
		EXPECT_EQ( String( l_case ), IconvUtf8( l_case ) );
		EXPECT_EQ( String( l_case.c_str() ), IconvUtf8( l_case ) );
	}

	// Fixed bytes that don't rely on iconv: 0xE9 splits into the bits 00011 and 101001, which
	// become 0xC0 + 0x03 and 0x80 + 0x29.
	EXPECT_EQ( String( L"\u00e9" ), "\xC3\xA9" );
	EXPECT_EQ( String( L'\u4e2d' ), "\xE4\xB8\xAD" );

	// Conversion stops at the first value that is no code point.
	std::wstring const l_bad[] =
	{
		std::wstring( L"a" ) + wchar_t( 0xD800 ) + L"b",
		std::wstring( L"a" ) + wchar_t( 0xDFFF ) + L"b",
		std::wstring( L"a" ) + wchar_t( 0x110000 ) + L"b",
		std::wstring( L"a" ) + wchar_t( -1 ) + L"b",
	};

	for ( auto const & l_case : l_bad )
	{
		String l_text( l_case );
		// The narrow text keeps what came before the bad value, here a surrogate or a number
		// outside the Unicode range, while the wide text keeps everything.
		EXPECT_EQ( l_text, "a" );
		EXPECT_EQ( l_text.GetWide(), l_case );
	}
}

TEST( String, Operators )
{
	String l_text( "ab" );
	l_text += 'c';
	l_text += "de";
	l_text += String( "f" );
	// Appending a null pointer adds nothing.
	l_text += static_cast< char const * >( nullptr );
	EXPECT_EQ( l_text, "abcdef" );
	EXPECT_EQ( l_text + "g", "abcdefg" );
	EXPECT_EQ( "z" + l_text, "zabcdef" );
	EXPECT_EQ( l_text + String( "h" ), "abcdefh" );
	EXPECT_EQ( l_text + 'i', "abcdefi" );
	EXPECT_TRUE( l_text == String( "abcdef" ) );
	EXPECT_TRUE( l_text != "abcdeF" );
	// A null pointer compares as empty text: unequal to this string, equal to the empty one below.
	EXPECT_FALSE( l_text == static_cast< char const * >( nullptr ) );
	EXPECT_TRUE( String() == static_cast< char const * >( nullptr ) );
	l_text = static_cast< char const * >( nullptr );
	EXPECT_TRUE( l_text.empty() );

	String l_chars( "ae" );
	EXPECT_EQ( String( "abcde" ).find_first_of( l_chars ), 0u );
	// The start index skips the 'a' at 0, so the 'e' at 4 is found. The backward search below
	// starts at 3, before the 'e', and ends at the 'a'.
	EXPECT_EQ( String( "abcde" ).find_first_of( l_chars, 1 ), 4u );
	EXPECT_EQ( String( "abcde" ).find_last_of( l_chars, 3 ), 0u );
	EXPECT_EQ( String( "abcde" ).find_last_of( String( "xy" ) ), String::npos );

	// Needs a hash for the string type. The literal passed to at() becomes a temporary string with
	// an equal hash.
	std::unordered_map< String, int > l_map;
	l_map[String( "key" )] = 3;
	EXPECT_EQ( l_map.at( "key" ), 3 );
}

TEST( String, StreamValues )
{
	String l_text;
	// The suffixes select a different integer overload for each value.
	l_text << 12 << " " << 7u << " " << -3l << " " << 4ul << " " << -5ll << " " << 6ull;
	EXPECT_EQ( l_text, "12 7 -3 4 -5 6" );

	struct Case
	{
		float m_value;
		char const * m_expected;
	};
	// Floats are written as a default stream does, with six significant digits and an exponent for
	// large values: 1234567 becomes 1.23457e+06.
	Case const l_floats[] =
	{
		{ 2.5f, "2.5" },
		{ 1.0f / 3.0f, "0.333333" },
		{ 1234567.0f, "1.23457e+06" },
		{ -0.0001f, "-0.0001" },
		{ 100.0f, "100" },
	};

	for ( auto const & l_case : l_floats )
	{
		String l_value;
		l_value << l_case.m_value;
		EXPECT_EQ( l_value, l_case.m_expected );
	}

	String l_double;
	l_double << 0.125;
	EXPECT_EQ( l_double, "0.125" );

	String l_mixed( "x=" );
	l_mixed << std::string( "s" ) << static_cast< char const * >( nullptr ) << "t";
	EXPECT_EQ( l_mixed, "x=st" );

	// Pointer text is platform-defined: only check that something was appended.
	int l_target = 0;
	String l_pointer;
	l_pointer << static_cast< void const * >( &l_target );
	EXPECT_FALSE( l_pointer.empty() );
}

TEST( String, Trim )
{
	struct Case
	{
		char const * m_input;
		bool m_left;
		bool m_right;
		char const * m_expected;
	};
	// Each trimmed side loses its spaces first and then its tabs, one pass each. From the left, "
	// \t x" becomes "\t x" and then " x", whose space stays; from the right, "x\t " loses both but
	// "x \t" keeps its space.
	Case const l_cases[] =
	{
		{ "  keyword value  ", true, true, "keyword value" },
		{ "abc  ", true, true, "abc" },
		{ "   ", true, true, "" },
		{ "", true, true, "" },
		{ " \t x", true, false, " x" },
		{ "\t x", true, false, " x" },
		{ "x \t", false, true, "x " },
		{ "x\t ", false, true, "x" },
		{ "  x  ", true, false, "x  " },
		{ "  x  ", false, true, "  x" },
		{ "  x  ", false, false, "  x  " },
		{ "\t\t", true, true, "" },
		{ " \t ", false, true, " " },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( std::string( "'" ) + l_case.m_input + "'" );
		String l_text( l_case.m_input );
		String & l_result = l_text.Trim( l_case.m_left, l_case.m_right );
		// Trim changes the string in place and returns that same object, so calls can be chained.
		EXPECT_EQ( &l_result, &l_text );
		EXPECT_EQ( l_text, l_case.m_expected );
	}
}

TEST( String, Replace )
{
	struct Case
	{
		char const * m_input;
		char const * m_search;
		char const * m_replacement;
		char const * m_expected;
	};
	// Replacement is a single pass that goes on after the inserted text. "aaaa" with "aa" to "a"
	// therefore gives "aa" and not "a", and "ab" to "abab" comes to an end. An empty search text
	// changes nothing.
	Case const l_cases[] =
	{
		{ "a/b/c", "/", "\\", "a\\b\\c" },
		{ "aaaa", "aa", "a", "aa" },
		{ "abc", "", "x", "abc" },
		{ "", "a", "b", "" },
		{ "abab", "ab", "", "" },
		{ "xabx", "ab", "abab", "xababx" },
		{ "abc", "abcd", "x", "abc" },
		{ "abc", "c", "cc", "abcc" },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( std::string( l_case.m_input ) + " / " + l_case.m_search );
		String l_text( l_case.m_input );
		l_text.Replace( l_case.m_search, l_case.m_replacement );
		EXPECT_EQ( l_text, l_case.m_expected );
	}
}

TEST( String, Split )
{
	struct Case
	{
		char const * m_input;
		char const * m_delimiters;
		unsigned int m_maxSplits;
		bool m_keepEmpty;
		std::vector< std::string > m_expected;
	};
	// The limit counts cuts, so a limit of 1 gives up to two parts and the last one holds the
	// rest. Delimiters in a row act as a single cut even when empty parts are kept: "a,,b" gives
	// two parts, and ",,," gives one empty part before the run and one after it. A limit of 0, an
	// empty input or an empty delimiter set gives no parts.
	Case const l_cases[] =
	{
		{ "1 0 0 1", " \t,;", 10, true, { "1", "0", "0", "1" } },
		{ ",a", ",", 10, true, { "", "a" } },
		{ "a,", ",", 10, true, { "a", "" } },
		{ "a,", ",", 10, false, { "a" } },
		{ "a,,b", ",", 10, true, { "a", "b" } },
		{ "key a b", " ", 1, true, { "key", "a b" } },
		{ "key  a  b ", " ", 1, true, { "key", "a  b " } },
		{ ",,,", ",", 10, true, { "", "" } },
		{ ",,,", ",", 10, false, {} },
		{ "a b", " ", 0, true, {} },
		{ "", " ", 10, true, {} },
		{ "a b", "", 10, true, { } },
		{ "abc", ",", 10, true, { "abc" } },
		{ "1 0 0 1 ", " \t,;", 10, true, { "1", "0", "0", "1", "" } },
		{ "1 0 0 1 ", " \t,;", 10, false, { "1", "0", "0", "1" } },
		{ " 1 0", " ", 10, false, { "1", "0" } },
		{ "a;b,c d", ",;", 10, true, { "a", "b", "c d" } },
		{ "a b c d", " ", 2, true, { "a", "b", "c d" } },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( std::string( "'" ) + l_case.m_input + "' max " + std::to_string( l_case.m_maxSplits ) + ( l_case.m_keepEmpty ? " keep" : "" ) );
		auto l_parts = String( l_case.m_input ).Split( l_case.m_delimiters, l_case.m_maxSplits, l_case.m_keepEmpty );
		// Turned into plain strings so that the vectors can be compared directly.
		std::vector< std::string > l_actual( l_parts.begin(), l_parts.end() );
		EXPECT_EQ( l_actual, l_case.m_expected );
	}
}

TEST( String, SplitWithHugeMaxSplitsReservesLittle )
{
	// "Unlimited" cuts must not reserve room for UINT_MAX + 1 parts.
	auto l_parts = String( "a b c" ).Split( " ", UINT_MAX, true );
	ASSERT_EQ( l_parts.size(), 3u );
	EXPECT_EQ( l_parts[2], "c" );
	// Twice the number of parts leaves room for the way a vector grows.
	EXPECT_LE( l_parts.capacity(), 6u );
}

TEST( String, IsInteger )
{
	struct Case
	{
		char const * m_input;
		bool m_expected;
	};
	// Only characters that don't fit make the answer false, so an empty text and a lone minus both
	// pass. A true result doesn't promise a digit, and a leading plus is refused although ToInt
	// accepts it.
	Case const l_cases[] =
	{
		{ "", true },
		{ "-", true },
		{ "-12", true },
		{ "0123456789", true },
		{ "12a", false },
		{ "+1", false },
		{ " 1", false },
		{ "1 ", false },
		{ "1-2", false },
		{ "--1", false },
		{ "1.5", false },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_input );
		EXPECT_EQ( String( l_case.m_input ).IsInteger(), l_case.m_expected );
	}
}

TEST( String, ToInt )
{
	struct Case
	{
		char const * m_input;
		int m_expected;
	};
	// Parsing skips leading blanks, takes a sign directly followed by digits and stops at the
	// first other character, so "2.9" gives 2 and "- 1" gives 0. Values out of range end at
	// INT_MAX or INT_MIN instead of wrapping.
	Case const l_cases[] =
	{
		{ "", 0 },
		{ "42", 42 },
		{ "-12", -12 },
		{ "+7", 7 },
		{ "  \t 15", 15 },
		{ "12a", 12 },
		{ "2.9", 2 },
		{ "abc", 0 },
		{ "- 1", 0 },
		{ "2147483647", INT_MAX },
		{ "-2147483648", INT_MIN },
		{ "99999999999", INT_MAX },
		{ "-99999999999", INT_MIN },
		{ "123456789012345678901234567890", INT_MAX },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_input );
		EXPECT_EQ( String( l_case.m_input ).ToInt(), l_case.m_expected );
	}
}

namespace
{
	struct FloatCase
	{
		char const * m_input;
		float m_expected;
	};
	// In "1,5" parsing must stop at the comma and give 1, also under a locale where the C library
	// would read 1.5.
	FloatCase const cFloatCases[] =
	{
		{ "", 0.0f },
		{ "2.5x", 2.5f },
		{ " 1e2", 100.0f },
		{ "+1", 1.0f },
		{ "-0.75", -0.75f },
		{ "\t3", 3.0f },
		{ ".5", 0.5f },
		{ "1,5", 1.0f },
		{ "abc", 0.0f },
		{ "0.1", 0.1f },
	};

	void CheckFloats()
	{
		for ( auto const & l_case : cFloatCases )
		{
			SCOPED_TRACE( l_case.m_input );
			// Compared exactly: the parsed "0.1" must be the same float as the literal 0.1f.
			EXPECT_EQ( String( l_case.m_input ).ToFloat(), l_case.m_expected );
		}
	}
}

TEST( String, ToFloat )
{
	CheckFloats();
}

TEST( String, NumbersIgnoreCommaDecimalLocale )
{
	// Must live until the end of the test. Its destructor also runs when the skip or a failed
	// assertion returns early, so later tests get the classic locale back.
	CommaLocale l_locale;

	if ( !l_locale.IsActive() )
	{
		GTEST_SKIP() << "the fr_FR.UTF-8 locale is not available on this machine";
	}

	// The locale really is comma-decimal, for both the C library and default-built streams.
	ASSERT_STREQ( localeconv()->decimal_point, "," );
	// Built after the switch, since a stream takes the global locale at its construction.
	std::ostringstream l_plain;
	l_plain << 2.5f;
	ASSERT_EQ( l_plain.str(), "2,5" );

	CheckFloats();
	EXPECT_EQ( String( "1234" ).ToInt(), 1234 );

	String l_text;
	// The large integers also show that no thousands separator of the locale slips in.
	l_text << 2.5f << " " << 0.125 << " " << 1234567 << " " << 1234567u;
	EXPECT_EQ( l_text, "2.5 0.125 1234567 1234567" );
}

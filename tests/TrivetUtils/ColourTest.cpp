/*
 * Checks the text form, raw byte form, named constants and packed ARGB value of Colour, using real
 * files in a temporary folder. Tests that write a colour do so through a File in an inner scope,
 * so that it is gone before the contents are read back by path or through a second File. Reading
 * tests mostly go through ReadFrom, which presets a known colour, so that ExpectColour can tell an
 * untouched colour from a replaced one. The locale test changes state of the whole process and
 * puts it back before its final checks.
 */
#include "trivetutils/Colour.h"

#include "trivetutils/File.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <vector>

using Trivet::Math::Colour;
using Trivet::Utils::File;

namespace
{
	// Compares with EXPECT_FLOAT_EQ, which tolerates a difference of four units in the last place,
	// because a value parsed from decimal text need not match the literal bit for bit. A failure
	// is reported at these lines, so callers that loop set a SCOPED_TRACE to show which case it
	// was.
	void ExpectColour( Colour const & p_colour, float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha )
	{
		EXPECT_FLOAT_EQ( p_fRed, p_colour[0] );
		EXPECT_FLOAT_EQ( p_fGreen, p_colour[1] );
		EXPECT_FLOAT_EQ( p_fBlue, p_colour[2] );
		EXPECT_FLOAT_EQ( p_fAlpha, p_colour[3] );
	}

	//! The colour read from a file holding exactly p_text, starting from a recognisable colour.
	bool ReadFrom( TrivetTest::TempFolder const & p_folder, std::string const & p_text, Colour & p_colour )
	{
		std::string l_path = p_folder.Write( "colour.txt", p_text );
		File l_file( l_path, File::eRead );
		// A failed read must leave these four numbers in place, and the failure tests compare
		// against exactly them. Change them here and there together.
		p_colour = Colour( 0.1f, 0.2f, 0.3f, 0.4f );
		return p_colour.Read( l_file );
	}
}

TEST( Colour, WriteGivesOneLineOfFourNumbers )
{
	TrivetTest::TempFolder l_folder;
	struct Case { Colour colour; char const * text; };
	std::vector< Case > const l_cases =
	{
		{ Colour::Red, "1.000000 0.000000 0.000000 1.000000" },
		{ Colour( 0.25f, 0.5f, 0.75f, 0.125f ), "0.250000 0.500000 0.750000 0.125000" },
		{ Colour( -1.5f, 2.0f, 0.0f, 1.0f ), "-1.500000 2.000000 0.000000 1.000000" },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.text );
		std::string l_path = l_folder.File( "written.txt" );
		{
			// Opening with eWrite empties the file, so the loop can reuse one path. The inner
			// scope ends the File before ReadAll looks at the same path.
			File l_file( l_path, File::eWrite );
			EXPECT_TRUE( l_case.colour.Write( l_file ) );
		}
		// The comparison is exact, so it also shows that no line break follows the fourth number.
		// The case with -1.5 and 2 shows that text output does not clamp to the range 0 to 1.
		EXPECT_EQ( l_case.text, TrivetTest::TempFolder::ReadAll( l_path ) );
	}
}

TEST( Colour, WriteToReadOnlyFileFails )
{
	TrivetTest::TempFolder l_folder;
	// Opening a missing file for reading throws, so an empty one has to exist before the refused
	// write can be tested.
	std::string l_path = l_folder.Write( "read-only.txt", "" );
	File l_file( l_path, File::eRead );
	EXPECT_FALSE( Colour::Red.Write( l_file ) );
}

TEST( Colour, ReadKeepsTheLastFourValues )
{
	TrivetTest::TempFolder l_folder;
	struct Case { char const * text; float r, g, b, a; };
	// Spaces, tabs, commas and semicolons separate values, and a run of them counts as one
	// separator. The last four values of the first line win: "9 1 2 3 4" drops the 9 and gives 1,
	// 2, 3, 4, and a leading word such as "ambient" is dropped the same way. A word that is no
	// number still takes a place and reads as 0, so "x 0.5 y 1" gives 0, 0.5, 0, 1.
	std::vector< Case > const l_cases =
	{
		{ "0.5,0.5,0.5,1", 0.5f, 0.5f, 0.5f, 1.0f },
		{ "1\t0\t0.25\t1", 1.0f, 0.0f, 0.25f, 1.0f },
		{ "0.1;0.2;0.3;0.4", 0.1f, 0.2f, 0.3f, 0.4f },
		{ "0.1, 0.2,\t0.3 ;0.4", 0.1f, 0.2f, 0.3f, 0.4f },
		{ "9 1 2 3 4", 1.0f, 2.0f, 3.0f, 4.0f },
		{ "ambient 0.2 0.3 0.4 1", 0.2f, 0.3f, 0.4f, 1.0f },
		{ "1 0 0 1 ", 1.0f, 0.0f, 0.0f, 1.0f },
		{ "1,0,0,1;", 1.0f, 0.0f, 0.0f, 1.0f },
		{ "  1 0 0 1", 1.0f, 0.0f, 0.0f, 1.0f },
		{ "\t1 0 0 1\t", 1.0f, 0.0f, 0.0f, 1.0f },
		{ "0.5 0.5 0.5 1\nnext line", 0.5f, 0.5f, 0.5f, 1.0f },
		{ "0.5 0.5 0.5 1\r\n", 0.5f, 0.5f, 0.5f, 1.0f },
		{ "x 0.5 y 1", 0.0f, 0.5f, 0.0f, 1.0f },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.text );
		Colour l_colour;
		EXPECT_TRUE( ReadFrom( l_folder, l_case.text, l_colour ) );
		ExpectColour( l_colour, l_case.r, l_case.g, l_case.b, l_case.a );
	}
}

TEST( Colour, ReadOfTooFewValuesFailsAndKeepsTheColour )
{
	TrivetTest::TempFolder l_folder;
	// Empty places between separators are not values, so ",1,,0,,0," holds three and is refused.
	// The text that starts with a line break fails because its first line is empty and the search
	// does not go on to the second.
	for ( char const * l_text : { "1 0 0", "1 0 0 ", ",1,,0,,0,", "", "\n1 0 0 1", "   " } )
	{
		SCOPED_TRACE( l_text );
		Colour l_colour;
		EXPECT_FALSE( ReadFrom( l_folder, l_text, l_colour ) );
		ExpectColour( l_colour, 0.1f, 0.2f, 0.3f, 0.4f );
	}
}

TEST( Colour, WriteThenReadLineByLine )
{
	TrivetTest::TempFolder l_folder;
	std::string l_path = l_folder.File( "colours.txt" );
	{
		File l_file( l_path, File::eWrite );
		ASSERT_TRUE( Colour::LightBlue25.Write( l_file ) );
		// Write adds no line break. Without this one the last number of the first colour and the
		// first of the second would run together into one word.
		ASSERT_EQ( 1u, l_file.WriteText( "\n" ) );
		ASSERT_TRUE( Colour( 0.125f, 0.0625f, 1.0f, 0.5f ).Write( l_file ) );
	}

	File l_file( l_path, File::eRead );
	// The third colour is preset because its read meets the end of the file and must leave it
	// alone.
	Colour l_first, l_second, l_third( 0.1f, 0.2f, 0.3f, 0.4f );
	EXPECT_TRUE( l_first.Read( l_file ) );
	EXPECT_TRUE( l_second.Read( l_file ) );
	EXPECT_FALSE( l_third.Read( l_file ) );
	// Exact equality works here because 0.5, 0.5, 1 and 0.25 survive being printed with six
	// decimals.
	EXPECT_EQ( Colour::LightBlue25, l_first );
	ExpectColour( l_second, 0.125f, 0.0625f, 1.0f, 0.5f );
	ExpectColour( l_third, 0.1f, 0.2f, 0.3f, 0.4f );
}

// Colour text is the same whatever the process locale.
TEST( Colour, CommaDecimalLocaleChangesNothing )
{
	// A null name only asks for the current locale. The answer is copied at once because a later
	// setlocale call may overwrite the storage it points to.
	std::string const l_previous = std::setlocale( LC_ALL, nullptr );
	char const * l_locale = nullptr;

	for ( char const * l_name : { "fr_FR.UTF-8", "fr_FR.utf8", "de_DE.UTF-8" } )
	{
		// The test of l_locale comes first, so the first locale that is accepted stays active. A
		// refused name changes nothing, which is why the skip below has nothing to restore.
		if ( !l_locale && std::setlocale( LC_ALL, l_name ) )
		{
			l_locale = l_name;
		}
	}

	if ( !l_locale )
	{
		GTEST_SKIP() << "no comma-decimal locale on this machine";
	}

	TrivetTest::TempFolder l_folder;
	std::string l_path = l_folder.File( "colour.txt" );
	{
		File l_file( l_path, File::eWrite );
		EXPECT_TRUE( Colour( 0.5f, 0.25f, 0.125f, 1.0f ).Write( l_file ) );
	}
	Colour l_colour;
	// Reading happens under the comma locale too, and its result is kept so that it can be checked
	// after the locale is restored.
	bool l_bRead = ReadFrom( l_folder, TrivetTest::TempFolder::ReadAll( l_path ), l_colour );
	std::setlocale( LC_ALL, l_previous.c_str() );

	EXPECT_EQ( "0.500000 0.250000 0.125000 1.000000", TrivetTest::TempFolder::ReadAll( l_path ) );
	EXPECT_TRUE( l_bRead );
	ExpectColour( l_colour, 0.5f, 0.25f, 0.125f, 1.0f );
}

TEST( Colour, SaveAndLoadSixteenRawBytes )
{
	TrivetTest::TempFolder l_folder;
	std::string l_path = l_folder.File( "colour.bin" );
	{
		File l_file( l_path, File::eWrite | File::eBinary );
		EXPECT_TRUE( Colour( 0.25f, -1.0f, 2.0f, 0.5f ).Save( l_file ) );
	}

	float const l_expected[4] = { 0.25f, -1.0f, 2.0f, 0.5f };
	// The length 16 is given explicitly because the bytes of these floats include zeros, which
	// would otherwise end the string early. Comparing with the machine's own floats means that no
	// header and no byte swapping is expected.
	EXPECT_EQ( std::string( reinterpret_cast< char const * >( l_expected ), 16 ), TrivetTest::TempFolder::ReadAll( l_path ) );

	File l_file( l_path, File::eRead | File::eBinary );
	Colour l_colour;
	EXPECT_TRUE( l_colour.Load( l_file ) );
	ExpectColour( l_colour, 0.25f, -1.0f, 2.0f, 0.5f );
}

TEST( Colour, PredefinedColoursInOrder )
{
	// The constants as declared: eleven base colours at alpha 1, 0.75, 0.5, 0.25, then Transparent.
	Colour const * const l_constants[] =
	{
		&Colour::White, &Colour::Black, &Colour::Red, &Colour::Green, &Colour::Blue, &Colour::DarkRed,
		&Colour::DarkGreen, &Colour::DarkBlue, &Colour::LightRed, &Colour::LightGreen, &Colour::LightBlue,
		&Colour::White75, &Colour::Black75, &Colour::Red75, &Colour::Green75, &Colour::Blue75, &Colour::DarkRed75,
		&Colour::DarkGreen75, &Colour::DarkBlue75, &Colour::LightRed75, &Colour::LightGreen75, &Colour::LightBlue75,
		&Colour::White50, &Colour::Black50, &Colour::Red50, &Colour::Green50, &Colour::Blue50, &Colour::DarkRed50,
		&Colour::DarkGreen50, &Colour::DarkBlue50, &Colour::LightRed50, &Colour::LightGreen50, &Colour::LightBlue50,
		&Colour::White25, &Colour::Black25, &Colour::Red25, &Colour::Green25, &Colour::Blue25, &Colour::DarkRed25,
		&Colour::DarkGreen25, &Colour::DarkBlue25, &Colour::LightRed25, &Colour::LightGreen25, &Colour::LightBlue25,
		&Colour::Transparent,
	};
	// Four alpha rows of eleven colours plus Transparent make 45. The index arithmetic in the loop
	// below depends on that layout.
	static_assert( std::size( l_constants ) == 45 );

	// Must stay in the same order as the first eleven constants above.
	float const l_bases[11][3] =
	{
		{ 1, 1, 1 }, { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 0.5f, 0, 0 },
		{ 0, 0.5f, 0 }, { 0, 0, 0.5f }, { 1, 0.5f, 0.5f }, { 0.5f, 1, 0.5f }, { 0.5f, 0.5f, 1 },
	};
	float const l_alphas[4] = { 1.0f, 0.75f, 0.5f, 0.25f };

	for ( size_t i = 0; i < 44; ++i )
	{
		SCOPED_TRACE( i );
		// The remainder picks the base colour and the quotient the alpha. For i = 24, 24 % 11 is 2
		// (red) and 24 / 11 is 2 (alpha 0.5), which matches Red50.
		float const * l_base = l_bases[i % 11];
		ExpectColour( *l_constants[i], l_base[0], l_base[1], l_base[2], l_alphas[i / 11] );
	}

	ExpectColour( Colour::Transparent, 0.0f, 0.0f, 0.0f, 0.0f );
}

TEST( Colour, ConvertToARGB )
{
	float const l_nan = std::numeric_limits< float >::quiet_NaN();
	struct Case { Colour colour; uint32_t argb; };
	// Alpha is the top byte, then red, green and blue. A component is scaled by 255 and cut, not
	// rounded: 0.5 gives 127.5 and so 0x7F, and 0.9 gives 229.5 and so 0xE5. NaN counts as 0.
	std::vector< Case > const l_cases =
	{
		{ Colour( 1.0f, 0.5f, 0.0f, 1.0f ), 0xFFFF7F00u },
		{ Colour( 0.0f, 0.0f, 0.0f, 0.0f ), 0x00000000u },
		{ Colour::White, 0xFFFFFFFFu },
		{ Colour::Blue50, 0x7F0000FFu },
		{ Colour( 0.25f, 0.75f, 0.1f, 0.9f ), 0xE53FBF19u },
		// Out of range components are clamped and never spill into the neighbouring byte.
		{ Colour( -0.01f, 0.5f, 0.5f, 1.0f ), 0xFF007F7Fu },
		{ Colour( 0.0f, -1.0f, 0.0f, 0.0f ), 0x00000000u },
		{ Colour( 2.0f, 0.0f, 1.5f, 0.5f ), 0x7FFF00FFu },
		{ Colour( l_nan, 1.0f, l_nan, l_nan ), 0x0000FF00u },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( ::testing::Message() << l_case.colour[0] << " " << l_case.colour[1] << " " << l_case.colour[2] << " " << l_case.colour[3] );
		EXPECT_EQ( l_case.argb, l_case.colour.ConvertToARGB() );
	}
}

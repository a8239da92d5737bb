/*
 * Checks the conversion of pictures to XPM from the outside: ImageMagick writes the inputs,
 * Iconsmith::ConvertToXpm converts them, and ImageMagick, wxWidgets or the C++ compiler judges the
 * result. A global environment starts wxWidgets before the first test and ends it after the last.
 * Parameterised round trips cover formats, alpha and sizes; plain tests cover output paths, array
 * names, refused inputs and the replacing of an older file. Tests that touch files work in a
 * temporary folder, and a WxLogRecorder is set up just before a conversion whose log lines matter.
 */
#include "Iconsmith/MagickOracle.h"
#include "Iconsmith/WxLogRecorder.h"

#include "XpmConversion.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace IconsmithTest;

namespace
{
	//! wxWidgets without a display, with every image handler, for the whole program.
	class WxEnvironment
		: public testing::Environment
	{
	public:
		void SetUp()override
		{
			ASSERT_TRUE( wxInitialize() );
			wxInitAllImageHandlers();
		}

		void TearDown()override
		{
			wxUninitialize();
		}
	};

	// Registered by a static initialiser, so it is in place before the tests run; GoogleTest takes
	// ownership and deletes it.
	testing::Environment * const s_wx = testing::AddGlobalTestEnvironment( new WxEnvironment );

	wxString Wx( std::string const & p_text )
	{
		return wxString::FromUTF8( p_text );
	}

	// Bare names of the folder's direct entries, subfolders included but not entered. A set makes
	// two listings comparable, as directory_iterator gives no fixed order.
	std::set< std::string > FolderContent( std::filesystem::path const & p_folder )
	{
		std::set< std::string > l_names;

		for ( auto const & l_entry : std::filesystem::directory_iterator( p_folder ) )
		{
			l_names.insert( l_entry.path().filename().string() );
		}

		return l_names;
	}

	struct RoundTripCase
	{
		// Serves as the source file's extension too; "gif" also selects the palette pattern.
		char const * format;
		bool alpha;
		int width;
		int height;
		// Extra ImageMagick arguments, handed to MagickWrite as they are.
		std::vector< std::string > options;
	};

	// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
	// messages.
	void PrintTo( RoundTripCase const & p_case, std::ostream * p_stream )
	{
		*p_stream << p_case.format << ( p_case.alpha ? " with alpha " : " opaque " ) << p_case.width << "x" << p_case.height;

		for ( std::string const & l_option : p_case.options )
		{
			*p_stream << " " << l_option;
		}
	}

	// GoogleTest wants unique names of letters, digits and underscores, so the options are added
	// without their punctuation: { "tga", true, 9, 2, { "-orient", "TopLeft" } } becomes
	// "tgaAlpha9x2orientTopLeft". Without them the three 9x2 alpha cases for tga would share one
	// name.
	std::string RoundTripName( testing::TestParamInfo< RoundTripCase > const & p_info )
	{
		RoundTripCase const & l_case = p_info.param;
		std::string l_name = std::string( l_case.format ) + ( l_case.alpha ? "Alpha" : "Opaque" )
			+ std::to_string( l_case.width ) + "x" + std::to_string( l_case.height );

		for ( std::string const & l_option : l_case.options )
		{
			for ( char l_char : l_option )
			{
				// The cast is needed because isalnum is undefined for negative values, which a
				// plain char may hold.
				if ( std::isalnum( static_cast< unsigned char >( l_char ) ) )
				{
					l_name += l_char;
				}
			}
		}

		return l_name;
	}

	class XpmRoundTrip
		: public testing::TestWithParam< RoundTripCase >
	{
	};
}

// An image written by ImageMagick (GIF: eight colours, its transparent colour black), converted, and read back by ImageMagick and by wxWidgets: the same
// colours where the source is opaque enough, "None" exactly where its alpha is below 128.
TEST_P( XpmRoundTrip, ReadersSeeTheSourceWithItsMask )
{
	RoundTripCase const & l_case = GetParam();
	TrivetTest::TempFolder l_folder;
	std::string l_source = l_folder.File( std::string( "picture." ) + l_case.format );
	// Derived from the size alone, so a case gets the same seed on each run: 7x3 gives 7 * 31 + 3
	// = 220.
	uint32_t l_seed = uint32_t( l_case.width * 31 + l_case.height );
	bool l_palette = std::string( l_case.format ) == "gif";
	RgbaImage l_pattern = l_palette ? PalettePattern( l_case.width, l_case.height, l_case.alpha, l_seed )
		: Pattern( l_case.width, l_case.height, l_case.alpha, l_seed );
	ASSERT_TRUE( MagickWrite( l_pattern, l_case.alpha, l_source, l_case.options ) );
	RgbaImage l_expected;
	// The expectation is the source as ImageMagick reads it back, not the pattern itself, so
	// whatever the source format changes is not held against the conversion.
	ASSERT_TRUE( MagickRead( l_source, l_case.width, l_case.height, l_expected ) );

	if ( l_case.alpha )
	{
		// The source really carries the alpha values the case is about (in whatever row order).
		std::multiset< uint8_t > l_written;
		// Multisets compare how often each alpha value occurs and ignore where, so a different row
		// order does not matter but a lost or altered value does.
		std::multiset< uint8_t > l_read;

		// Pixels are four bytes with alpha last: 3, 7, 11 and so on.
		for ( size_t i = 3; i < l_pattern.pixels.size(); i += 4 )
		{
			l_written.insert( l_pattern.pixels[i] );
			l_read.insert( l_expected.pixels[i] );
		}

		ASSERT_EQ( l_read, l_written );
	}

	WxLogRecorder l_log;
	ASSERT_TRUE( Iconsmith::ConvertToXpm( Wx( l_source ) ) ) << l_log.All();
	// A successful conversion must log nothing at all, not even a warning.
	EXPECT_TRUE( l_log.Lines().empty() ) << l_log.All();
	std::string l_xpm = l_folder.File( "picture.xpm" );
	RgbaImage l_magick;
	ASSERT_TRUE( MagickRead( l_xpm, l_case.width, l_case.height, l_magick ) );
	EXPECT_EQ( XpmDifference( l_expected, l_magick ), "" ) << "ImageMagick's reading";
	RgbaImage l_wx;
	ASSERT_TRUE( WxReadXpm( l_xpm, l_wx ) );
	EXPECT_EQ( XpmDifference( l_expected, l_wx ), "" ) << "wxWidgets' reading";
	// Exactly the source and the XPM may remain, so a leftover working file would fail the case.
	EXPECT_EQ( FolderContent( l_folder.Path() ), ( std::set< std::string >{ "picture." + std::string( l_case.format ), "picture.xpm" } ) );
}

// Two entries that differ in nothing RoundTripName uses would get the same test name, which
// GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P( Formats, XpmRoundTrip, testing::Values(
	RoundTripCase{ "png", false, 1, 1, {} },
	RoundTripCase{ "png", true, 1, 1, {} },
	RoundTripCase{ "png", false, 7, 3, {} },
	RoundTripCase{ "png", true, 7, 3, {} },
	RoundTripCase{ "png", false, 256, 256, {} },
	RoundTripCase{ "png", true, 256, 256, {} },
	RoundTripCase{ "bmp", false, 1, 1, {} },
	RoundTripCase{ "bmp", true, 1, 1, {} },
	RoundTripCase{ "bmp", false, 5, 4, {} },
	RoundTripCase{ "bmp", true, 5, 4, {} },
	RoundTripCase{ "bmp", false, 256, 256, {} },
	RoundTripCase{ "bmp", true, 256, 256, {} },
	RoundTripCase{ "tga", false, 1, 1, {} },
	RoundTripCase{ "tga", true, 1, 1, {} },
	RoundTripCase{ "tga", false, 9, 2, {} },
	RoundTripCase{ "tga", true, 9, 2, {} },
	RoundTripCase{ "tga", true, 9, 2, { "-orient", "TopLeft" } },
	RoundTripCase{ "tga", true, 9, 2, { "-compress", "RLE" } },
	RoundTripCase{ "tga", false, 256, 256, {} },
	RoundTripCase{ "tga", true, 256, 256, {} },
	RoundTripCase{ "gif", false, 16, 16, {} },
	RoundTripCase{ "gif", true, 16, 16, {} },
	RoundTripCase{ "gif", true, 256, 256, {} } ),
	RoundTripName );

TEST( XpmConversion, OutputIsTheFolderTheNameWithoutItsLastExtensionAndXpm )
{
	struct Case { char const * image; char const * xpm; };
	// Only a dot in the last path component starts an extension, so "/pics.d/logo" keeps its
	// folder whole, and only the last extension goes, so "logo.old.png" keeps ".old". A path
	// already ending in .xpm maps to itself.
	Case const l_cases[] = {
		{ "/pics/logo.png", "/pics/logo.xpm" },
		{ "/pics/logo.old.png", "/pics/logo.old.xpm" },
		{ "/pics/noextension", "/pics/noextension.xpm" },
		{ "/pics.d/logo", "/pics.d/logo.xpm" },
		{ "/pics/icon.xpm", "/pics/icon.xpm" },
		{ "/pics/écusson.tga", "/pics/écusson.xpm" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.image );
		EXPECT_EQ( Iconsmith::XpmPathFor( Wx( l_case.image ) ).utf8_string(), l_case.xpm );
	}
}

// The array inside the file carries a name C accepts and that is not reserved, whatever the file's
// name; the C++ compiler is the judge.
TEST( XpmConversion, ArrayNameIsAValidIdentifierTheCompilerAccepts )
{
	struct Case { char const * file; char const * array; };
	// Expected names follow from the file name without its last extension: "3d-icon" has its dash
	// turned into an underscore, gets "xpm_" in front because a digit cannot start an identifier,
	// and "_xpm" behind, giving "xpm_3d_icon_xpm". A run such as "--" gives one underscore, outer
	// underscores and leading non-ASCII letters vanish, and a name with nothing left becomes
	// "xpm". The suffix also keeps "int" from being a keyword.
	Case const l_cases[] = {
		{ "logo.png", "logo_xpm" },
		{ "logo.old.png", "logo_old_xpm" },
		{ "3d-icon.png", "xpm_3d_icon_xpm" },
		{ "my icon--v2.png", "my_icon_v2_xpm" },
		{ "_hidden_.png", "hidden_xpm" },
		{ "écusson.png", "cusson_xpm" },
		{ "élan.v1.png", "lan_v1_xpm" },
		{ "ÿ.png", "xpm_xpm" },
		{ "int.png", "int_xpm" },
	};
	TrivetTest::TempFolder l_folder;
	RgbaImage l_pixel = Pattern( 2, 2, true, 5 );
	std::string l_source = l_folder.File( "source.png" );
	ASSERT_TRUE( MagickWrite( l_pixel, true, l_source ) );

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.file );
		std::string l_image = l_folder.File( l_case.file );
		std::filesystem::copy_file( l_source, l_image, std::filesystem::copy_options::overwrite_existing );
		EXPECT_EQ( Iconsmith::XpmArrayNameFor( Wx( l_image ) ).utf8_string(), l_case.array );
		WxLogRecorder l_log;
		ASSERT_TRUE( Iconsmith::ConvertToXpm( Wx( l_image ) ) ) << l_log.All();
		std::string l_xpm = Iconsmith::XpmPathFor( Wx( l_image ) ).utf8_string();
		std::string l_text = ReadBytes( l_xpm );
		EXPECT_NE( l_text.find( std::string( "static const char *" ) + l_case.array + "[]" ), std::string::npos ) << l_text;
		std::string l_unit = l_folder.File( "unit.cpp" );
		// The function refers to the array because an unused static array is a warning under
		// -Wall, which -Werror would turn into a failure. Its return type also checks that the
		// array converts to char const * const *.
		WriteBytes( l_unit, "#include \"" + l_xpm + "\"\nchar const * const * use() { return " + l_case.array + "; }\n" );
		EXPECT_EQ( RunProgram( { "c++", "-std=c++20", "-pedantic-errors", "-Wall", "-Werror", "-fsyntax-only", l_unit } ), 0 ) << l_text;
	}
}

// Bad inputs: a warning or an error line in the log, false, and no file left behind.
TEST( XpmConversion, BadInputIsSkippedWithALogLineAndLeavesNoFile )
{
	TrivetTest::TempFolder l_folder;
	std::string l_png = l_folder.File( "good.png" );
	ASSERT_TRUE( MagickWrite( Pattern( 16, 16, true, 3 ), true, l_png ) );
	std::string l_pngBytes = ReadBytes( l_png );
	// The valid PNG lives on in memory only, since the folder is emptied for each case below.
	std::filesystem::remove( l_png );

	struct Case
	{
		char const * name;
		std::string file;    // created with the content below unless empty
		std::string content;
		std::string image;   // the path given to the converter
		std::string line;    // the log line, or its start when it ends with ": "
	};

	std::string l_missing = l_folder.File( "missing.png" );
	// Goes through a regular file as if it were a folder, so the path cannot exist; the same
	// message as for a missing file is expected.
	std::string l_underFile = l_folder.File( "plain.txt" ) + "/logo.png";
	std::string l_truncated = l_folder.File( "truncated.png" );
	std::string l_text = l_folder.File( "text.png" );
	std::string l_empty = l_folder.File( "empty.bmp" );
	std::string l_blocked = l_folder.File( "blocked.png" );
	int l_fd = -1;
	// The 40-byte case keeps PNG's 8-byte signature and its 25-byte IHDR chunk and ends within the
	// header of the next chunk, so the file is recognisable but has no pixels. The last case takes
	// its reason from strerror( EISDIR ), so it follows the system's own wording.
	std::vector< Case > l_cases = {
		{ "missing file", "", "", l_missing, "Skipped \"" + l_missing + "\": the file does not exist." },
		{ "folder is a regular file", "plain.txt", "text", l_underFile, "Skipped \"" + l_underFile + "\": the file does not exist." },
		{ "truncated PNG", "truncated.png", l_pngBytes.substr( 0, l_pngBytes.size() / 2 ), l_truncated,
			"Skipped \"" + l_truncated + "\": it is not an image that can be loaded." },
		{ "PNG header only", "truncated.png", l_pngBytes.substr( 0, 40 ), l_truncated,
			"Skipped \"" + l_truncated + "\": it is not an image that can be loaded." },
		{ "text named .png", "text.png", "This is not an image at all.\n", l_text,
			"Skipped \"" + l_text + "\": it is not an image that can be loaded." },
		{ "empty file", "empty.bmp", "", l_empty, "Skipped \"" + l_empty + "\": it is not an image that can be loaded." },
		{ "XPM name taken by a folder", "blocked.png", l_pngBytes, l_blocked,
			"Could not write \"" + l_folder.File( "blocked.xpm" ) + "\": " + std::strerror( EISDIR ) + "." },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.name );
		// remove_all deletes the folder itself as well, hence its creation anew; no case sees
		// files of an earlier one.
		std::filesystem::remove_all( l_folder.Path() );
		std::filesystem::create_directory( l_folder.Path() );

		if ( !l_case.file.empty() )
		{
			WriteBytes( l_folder.File( l_case.file ), l_case.content );
		}

		// Present in each case, though it blocks the output only of "blocked.png".
		std::filesystem::create_directory( l_folder.File( "blocked.xpm" ) );
		// Taken after the input and the blocking folder are in place, so any difference afterwards
		// comes from the converter.
		std::set< std::string > l_before = FolderContent( l_folder.Path() );
		WxLogRecorder l_log;
		EXPECT_FALSE( Iconsmith::ConvertToXpm( Wx( l_case.image ) ) );
		EXPECT_TRUE( l_log.Has( l_case.line ) ) << l_log.All();
		EXPECT_EQ( FolderContent( l_folder.Path() ), l_before );
		// The listing above does not look into subfolders, so the blocking folder needs its own
		// check.
		EXPECT_TRUE( std::filesystem::is_empty( l_folder.File( "blocked.xpm" ) ) );
	}

	// A folder nobody may create files in, root included: the image is reached through its descriptor.
	WriteBytes( l_png, l_pngBytes );
	l_fd = open( l_png.c_str(), O_RDONLY | O_CLOEXEC );
	ASSERT_GE( l_fd, 0 );
	// The output path becomes "/proc/self/fd/<number>.xpm", and procfs lets no process create
	// files there. The descriptor must stay open until the checks are done, as the path to the
	// image exists only that long.
	std::string l_throughFd = "/proc/self/fd/" + std::to_string( l_fd );
	WxLogRecorder l_log;
	EXPECT_FALSE( Iconsmith::ConvertToXpm( Wx( l_throughFd ) ) );
	EXPECT_TRUE( l_log.HasStartingWith( "Could not write \"" + l_throughFd + ".xpm\": " ) ) << l_log.All();
	EXPECT_FALSE( std::filesystem::exists( l_throughFd + ".xpm" ) );
	close( l_fd );
}

// An older XPM of the same name is replaced whole; converting again writes the same bytes.
TEST( XpmConversion, ExistingXpmIsReplaced )
{
	TrivetTest::TempFolder l_folder;
	std::string l_source = l_folder.File( "logo.old.png" );
	ASSERT_TRUE( MagickWrite( Pattern( 12, 12, true, 9 ), true, l_source ) );
	std::string l_xpm = l_folder.File( "logo.old.xpm" );
	// Far longer than the XPM of a 12x12 picture, so writing over it without truncating would
	// leave old bytes at the end.
	WriteBytes( l_xpm, std::string( 100000, 'x' ) );
	ASSERT_TRUE( Iconsmith::ConvertToXpm( Wx( l_source ) ) );
	std::string l_first = ReadBytes( l_xpm );
	EXPECT_EQ( l_first.rfind( "/* XPM */", 0 ), 0u );
	// Looks for 21 x's in a row; single ones are legitimate, as in the array's name.
	EXPECT_EQ( l_first.find( 'x' + std::string( 20, 'x' ) ), std::string::npos );
	ASSERT_TRUE( Iconsmith::ConvertToXpm( Wx( l_source ) ) );
	EXPECT_EQ( ReadBytes( l_xpm ), l_first );
	RgbaImage l_expected;
	RgbaImage l_read;
	ASSERT_TRUE( MagickRead( l_source, 12, 12, l_expected ) );
	ASSERT_TRUE( MagickRead( l_xpm, 12, 12, l_read ) );
	EXPECT_EQ( XpmDifference( l_expected, l_read ), "" );
}

/*
 * Pins down how File opens, reads, writes and positions, and what Exception carries with it. Many
 * tests are tables: a case puts exact bytes on disk, opens them in a given mode and encoding, and
 * compares text, counts, positions or final contents. Files that write usually live in an inner
 * scope, so that they are gone before the result is read back. For the encoded modes the caller's
 * text is UTF-8 whatever the disk holds, and the iconv program produces or decodes the other side,
 * so that File is not checked only against itself.
 */
#include "trivetutils/File.h"
#include "trivetutils/Exception.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <stdexcept>
#include <type_traits>

using Trivet::String;
using Trivet::Utils::Exception;
using Trivet::Utils::File;
using Trivet::Utils::Path;
using TrivetTest::TempFolder;

namespace
{
	// Unsigned values let bytes such as 0xFF be listed directly, and the length comes from the
	// list, so zero bytes are kept.
	std::string Bytes( std::initializer_list< unsigned char > p_bytes )
	{
		return std::string( p_bytes.begin(), p_bytes.end() );
	}

	//! Runs the iconv program on a file; true when it succeeded.
	bool Iconv( std::string const & p_from, std::string const & p_to, std::string const & p_input, std::string const & p_output )
	{
		// The shell sees both paths in single quotes, so they may hold spaces but no single quote.
		std::string l_command = "iconv -f " + p_from + " -t " + p_to + " '" + p_input + "' > '" + p_output + "'";
		return std::system( l_command.c_str() ) == 0;
	}

	//! Every ReadLine result until it returns 0 (bounded, in case it never does).
	std::vector< std::pair< std::string, size_t > > ReadAllLines( File & p_file, size_t p_max, String const & p_separators )
	{
		std::vector< std::pair< std::string, size_t > > l_result;
		size_t l_count = 0;

		do
		{
			String l_line;
			l_count = p_file.ReadLine( l_line, p_max, p_separators );
			// The closing call is recorded too, which is why expected lists end with an empty text
			// and a count of 0.
			l_result.emplace_back( l_line, l_count );
		}
		while ( l_count != 0 && l_result.size() < 100 );

		return l_result;
	}

	typedef std::vector< std::pair< std::string, size_t > > LineList;
}

TEST( File, ExceptionType )
{
	static_assert( std::is_base_of_v< std::exception, Exception > );
	// A handler for std::runtime_error therefore does not catch Exception, while one for Exception
	// does catch ResourceLoadingError.
	static_assert( !std::is_base_of_v< std::runtime_error, Exception > );
	static_assert( std::is_base_of_v< Exception, Trivet::Resources::ResourceLoadingError > );

	Exception l_error( "description", "Source.cpp", "Trivet::Utils::Thing::Do", 12 );
	Exception l_copy( l_error );
	EXPECT_STREQ( l_copy.what(), "description" );
	EXPECT_EQ( l_copy.GetFilename(), "Source.cpp" );
	EXPECT_EQ( l_copy.GetFunction(), "Trivet::Utils::Thing::Do" );
	EXPECT_EQ( l_copy.GetLine(), 12 );

	try
	{
		TRIVET_THROW( Trivet::Resources::ResourceLoadingError, "cannot load", "Trivet::Resources::Loader::Load" );
	}
	catch ( std::exception const & p_error )
	{
		// The cast from the base reference shows that the thrown object kept its own type and,
		// with it, its source position.
		auto l_thrown = dynamic_cast< Trivet::Resources::ResourceLoadingError const * >( &p_error );
		ASSERT_NE( l_thrown, nullptr );
		EXPECT_STREQ( p_error.what(), "cannot load" );
		// The file name is expected without its folders.
		EXPECT_EQ( l_thrown->GetFilename(), "FileTest.cpp" );
		EXPECT_EQ( l_thrown->GetFunction(), "Trivet::Resources::Loader::Load" );
		// Only the sign is checked, so that the test does not depend on its own place in the file.
		EXPECT_GT( l_thrown->GetLine(), 0 );
	}
}

TEST( File, OpenFailuresThrow )
{
	TempFolder l_folder;
	std::string l_existing = l_folder.Write( "exists.bin", "data" );
	struct Case
	{
		std::string m_path;
		int m_mode;
	};
	// The first three cases fail because the path cannot be opened. The others use a file that
	// exists, so the combination of flags alone is the reason: binary with both read and write,
	// write with append, no flag at all, and -1.
	Case const l_cases[] =
	{
		{ l_folder.File( "missing.txt" ), File::eRead },
		{ l_folder.File( "missing.txt" ), File::eBinary | File::eRead },
		{ l_folder.File( "no/such/folder.txt" ), File::eWrite },
		{ l_existing, File::eBinary | File::eRead | File::eWrite },
		{ l_existing, File::eBinary | File::eRead | File::eWrite | File::eAppend },
		{ l_existing, File::eWrite | File::eAppend },
		{ l_existing, 0 },
		{ l_existing, -1 },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_path + " mode " + std::to_string( l_case.m_mode ) );

		try
		{
			File l_file( l_case.m_path, l_case.m_mode );
			ADD_FAILURE() << "no exception";
		}
		catch ( Exception const & p_error )
		{
			// A refused mode and an unopenable path give the same message, with the path as its
			// only detail.
			EXPECT_EQ( std::string( p_error.what() ), "Impossible de charger le fichier " + l_case.m_path );
			EXPECT_EQ( p_error.GetFunction(), "Trivet::Utils::File::File" );
			EXPECT_EQ( p_error.GetFilename(), "File.cpp" );
			EXPECT_GT( p_error.GetLine(), 0 );
		}
	}

	// The unlisted mode did not touch the file.
	EXPECT_EQ( TempFolder::ReadAll( l_existing ), "data" );
}

TEST( File, ModeTable )
{
	struct Case
	{
		int m_mode;
		size_t m_written;
		char const * m_content;
	};
	// Every case writes "ab" to a file holding "xyz". Plain eWrite empties the file first, eRead
	// with eWrite overwrites from the start and leaves the "z", and eAppend adds at the end. A
	// read-only File reports 0 written and changes nothing.
	Case const l_cases[] =
	{
		{ File::eRead, 0, "xyz" },
		{ File::eWrite, 2, "ab" },
		{ File::eRead | File::eWrite, 2, "abz" },
		{ File::eAppend, 2, "xyzab" },
		{ File::eRead | File::eWrite | File::eAppend, 2, "xyzab" },
		{ File::eBinary | File::eRead, 0, "xyz" },
		{ File::eBinary | File::eWrite, 2, "ab" },
		{ File::eBinary | File::eAppend, 2, "xyzab" },
	};
	TempFolder l_folder;

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_mode );
		// Written anew for each case, since the case before may have changed it.
		std::string l_path = l_folder.Write( "mode.txt", "xyz" );
		{
			File l_file( l_path, l_case.m_mode );
			EXPECT_EQ( l_file.GetMode(), l_case.m_mode );
			EXPECT_EQ( l_file.Write( "ab", 2 ), l_case.m_written );
		}
		EXPECT_EQ( TempFolder::ReadAll( l_path ), l_case.m_content );
	}
}

TEST( File, BackslashPathOpensTheSlashPath )
{
	TempFolder l_folder;
	std::filesystem::create_directory( l_folder.Path() / "sub" );
	l_folder.Write( "sub/f.txt", "hi" );
	// On this platform a backslash is an ordinary character in a file name, so the open succeeds
	// only because File turns it into a slash first.
	String l_path = ( l_folder.Path().string() + "\\sub\\f.txt" );
	File l_file( l_path, File::eRead );
	EXPECT_EQ( l_file.GetPath(), l_folder.Path().string() + "/sub/f.txt" );
	EXPECT_EQ( l_file.GetFileName(), "f.txt" );
	EXPECT_EQ( l_file.GetFilePath(), l_folder.Path().string() + "/sub" );
	String l_line;
	// Two characters and one more for the end of the data, which counts like a separator when it
	// ends a line.
	EXPECT_EQ( l_file.ReadLine( l_line, 10 ), 3u );
	EXPECT_EQ( l_line, "hi" );
}

TEST( File, FileNameAndExistence )
{
	TempFolder l_folder;
	std::string l_path = l_folder.Write( "a.b.txt", "" );
	File l_file( l_path, File::eRead );
	EXPECT_EQ( l_file.GetFileName(), "a.b.txt" );
	EXPECT_EQ( l_file.GetFilePath(), l_folder.Path().string() );
	EXPECT_EQ( l_file.GetEncoding(), File::ePlain );

	EXPECT_TRUE( File::FileExists( l_path.c_str() ) );
	EXPECT_TRUE( File::FileExists( String( l_path ) ) );
	// A folder counts as existing too.
	EXPECT_TRUE( File::FileExists( l_folder.Path().string() ) );
	EXPECT_FALSE( File::FileExists( l_folder.File( "none" ) ) );
	EXPECT_FALSE( File::FileExists( static_cast< char const * >( nullptr ) ) );
}

TEST( File, RawValues )
{
	TempFolder l_folder;
	std::string l_path = l_folder.File( "raw.bin" );
	{
		File l_file( l_path, File::eBinary | File::eWrite );
		// The explicit type fixes the width on disk: Write stores as many bytes as the type has.
		EXPECT_TRUE( l_file.Write( uint32_t( 0x01020304 ) ) );
		EXPECT_TRUE( l_file.Write( 1.5f ) );
		int32_t const l_values[2] = { -1, 2 };
		// The result counts elements, not bytes: 2 here, for 8 bytes written.
		EXPECT_EQ( l_file.WriteArray( l_values, 2 ), 2u );
		EXPECT_TRUE( l_file.Write( 0.25 ) );
	}
	// Values are stored with the lowest byte first and without padding. 0x01020304 becomes 04 03
	// 02 01, and the whole file is 4 + 4 + 8 + 8 = 24 bytes.
	EXPECT_EQ( TempFolder::ReadAll( l_path ), Bytes( { 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F,
		0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00,
		0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x3F } ) );

	File l_file( l_path, File::eBinary | File::eRead );
	uint32_t l_uint = 0;
	float l_float = 0;
	int32_t l_ints[3] = { 0, 0, 0 };
	EXPECT_TRUE( l_file.Read( l_uint ) );
	EXPECT_TRUE( l_file.Read( l_float ) );
	EXPECT_EQ( l_uint, 0x01020304u );
	EXPECT_EQ( l_float, 1.5f );
	// From offset 16 only the double's 8 bytes remain: two whole values of the three asked.
	EXPECT_TRUE( l_file.Seek( 16 ) );
	EXPECT_EQ( l_file.ReadArray( l_ints, 3 ), 2u );
	EXPECT_FALSE( l_file.Read( l_uint ) );
	EXPECT_FALSE( l_file.IsOk() );
}

TEST( File, StringBinaryForm )
{
	TempFolder l_folder;
	std::string l_path = l_folder.File( "strings.bin" );
	{
		File l_file( l_path, File::eBinary | File::eWrite );
		EXPECT_TRUE( l_file.Write( String() ) );
		EXPECT_TRUE( l_file.Write( String( "abc" ) ) );
	}
	// A string is a four-byte length followed by its bytes with no terminator, so an empty one is
	// just four zero bytes.
	EXPECT_EQ( TempFolder::ReadAll( l_path ), Bytes( { 0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c' } ) );

	File l_file( l_path, File::eBinary | File::eRead );
	// The old text makes it visible that reading an empty string really clears the target. The
	// failed read at the end clears it as well.
	String l_text( "stale" );
	EXPECT_TRUE( l_file.Read( l_text ) );
	EXPECT_EQ( l_text, "" );
	EXPECT_TRUE( l_file.Read( l_text ) );
	EXPECT_EQ( l_text, "abc" );
	EXPECT_FALSE( l_file.Read( l_text ) );
	EXPECT_EQ( l_text, "" );

	// Writing to a read-only file fails.
	EXPECT_FALSE( l_file.Write( String( "x" ) ) );
}

TEST( File, PathBinaryForm )
{
	TempFolder l_folder;
	std::string l_path = l_folder.File( "path.bin" );
	{
		File l_file( l_path, File::eBinary | File::eWrite );
		EXPECT_TRUE( l_file.Write( Path( "a\\b.c" ) ) );
	}
	// The backslash became a slash before writing, so the length is 5 and the stored path is
	// "a/b.c".
	EXPECT_EQ( TempFolder::ReadAll( l_path ), Bytes( { 5, 0, 0, 0, 'a', '/', 'b', '.', 'c' } ) );
	// Built by hand, because writing a Path would not leave a backslash in the file. It shows that
	// reading converts as well.
	l_folder.Write( "path2.bin", Bytes( { 3, 0, 0, 0, 'x', '\\', 'y' } ) );
	File l_file( l_folder.File( "path2.bin" ), File::eBinary | File::eRead );
	Path l_read;
	EXPECT_TRUE( l_file.Read( l_read ) );
	EXPECT_EQ( l_read, "x/y" );
}

TEST( File, BadStringLengths )
{
	struct Case
	{
		char const * m_name;
		std::string m_bytes;
		bool m_result;
		char const * m_text;
		// Where the file must stand afterwards. With a length of 5 and two bytes left, the read
		// stops at 4, just behind the length.
		uint64_t m_position;
	};
	// A length is checked against the bytes that remain before the text is read, so 0xFFFFFFF0
	// with six bytes left is simply refused. The largest length matters because adding one to it
	// in 32 bits would wrap to 0. With a zero byte inside, the text ends there, yet the full
	// stored length is consumed: 4 + 3 = 7.
	Case const l_cases[] =
	{
		{ "no length", "", false, "", 0 },
		{ "short length", Bytes( { 3, 0, 0 } ), false, "", 3 },
		{ "truncated text", Bytes( { 5, 0, 0, 0, 'a', 'b' } ), false, "", 4 },
		{ "huge length", Bytes( { 0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd', 'e', 'f' } ), false, "", 4 },
		{ "largest length", Bytes( { 0xFF, 0xFF, 0xFF, 0xFF } ), false, "", 4 },
		{ "exact length", Bytes( { 2, 0, 0, 0, 'a', 'b' } ), true, "ab", 6 },
		{ "zero byte ends the text", Bytes( { 3, 0, 0, 0, 'a', 0, 'b' } ), true, "a", 7 },
	};
	TempFolder l_folder;

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		std::string l_path = l_folder.Write( "bad.bin", l_case.m_bytes );
		File l_file( l_path, File::eBinary | File::eRead );
		String l_text( "stale" );
		EXPECT_EQ( l_file.Read( l_text ), l_case.m_result );
		EXPECT_EQ( l_text, l_case.m_text );
		// A refused length reads nothing more.
		EXPECT_EQ( l_file.Tell(), l_case.m_position );
	}
}

TEST( File, ReadLine )
{
	struct Case
	{
		char const * m_name;
		std::string m_bytes;
		size_t m_max;
		// Each character is a separator by itself, so "\r\n" means two separators and not one
		// pair.
		char const * m_separators;
		// A count covers the text plus the separator that ended it, or plus one for the end of the
		// data. An empty line therefore counts 1, and 0 means that nothing was left or that the
		// maximum was 0.
		LineList m_expected;
	};
	// In "ab\r\nc" the "\r" ends "ab" (3), the "\n" ends an empty line (1) and the end of the data
	// ends "c" (2). With a maximum of 4, "abcdef" is cut after "abcd" and no separator is added to
	// the count, so the rest gives "ef" and 3. A file that ends in a separator yields one more
	// empty line before the final 0.
	Case const l_cases[] =
	{
		{ "CRLF", "ab\r\nc", 1024, "\r\n", { { "ab", 3 }, { "", 1 }, { "c", 2 }, { "", 0 } } },
		{ "cut at the maximum", "abcdef", 4, "\n", { { "abcd", 4 }, { "ef", 3 }, { "", 0 } } },
		{ "separator at the maximum", "abc\nd", 4, "\n", { { "abc", 4 }, { "d", 2 }, { "", 0 } } },
		{ "separator last", "abc\n", 1024, "\n", { { "abc", 4 }, { "", 1 }, { "", 0 } } },
		{ "empty file", "", 1024, "\n", { { "", 1 }, { "", 0 } } },
		{ "maximum 0", "abc", 0, "\n", { { "", 0 } } },
		{ "several separators", "a;b,c", 1024, ",;", { { "a", 2 }, { "b", 2 }, { "c", 2 }, { "", 0 } } },
		{ "bytes kept as they are", "\xC3\xA9\xFF\n", 1024, "\n", { { "\xC3\xA9\xFF", 4 }, { "", 1 }, { "", 0 } } },
	};
	TempFolder l_folder;

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		std::string l_path = l_folder.Write( "lines.txt", l_case.m_bytes );
		File l_file( l_path, File::eRead );
		EXPECT_EQ( ReadAllLines( l_file, l_case.m_max, l_case.m_separators ), l_case.m_expected );
	}
}

TEST( File, ReadWord )
{
	TempFolder l_folder;
	File l_file( l_folder.Write( "words.txt", "key value\nx" ), File::eRead );
	String l_word;
	EXPECT_EQ( l_file.ReadWord( l_word ), 4u );
	EXPECT_EQ( l_word, "key" );
	// Only the space ended the first word; a line break does not end one. "value\nx" is seven
	// characters, plus one for the end of the data.
	EXPECT_EQ( l_file.ReadWord( l_word ), 8u );
	EXPECT_EQ( l_word, "value\nx" );
	EXPECT_EQ( l_file.ReadWord( l_word ), 0u );
}

TEST( File, ReadingNeedsAReadMode )
{
	TempFolder l_folder;
	std::string l_path = l_folder.Write( "w.txt", "abc" );
	// Append mode does not allow reading. The calls below return 0 and empty the string, but they
	// do not count as a stream failure, so IsOk stays true.
	File l_file( l_path, File::eAppend );
	String l_text( "stale" );
	EXPECT_EQ( l_file.ReadLine( l_text, 10 ), 0u );
	EXPECT_EQ( l_text, "" );
	EXPECT_EQ( l_file.CopyToString( l_text ), 0u );
	char l_buffer[4];
	EXPECT_EQ( l_file.Read( l_buffer, 3 ), 0u );
	EXPECT_TRUE( l_file.IsOk() );
}

TEST( File, CopyToString )
{
	struct Case
	{
		char const * m_name;
		std::string m_bytes;
		std::string m_expected;
		// In these plain cases the count is the file size plus one for the end of the data:
		// "a\r\nb\r\n" has 6 bytes and gives 7.
		size_t m_count;
	};
	// Longer than the 1024 of the maximum case below, so it shows that a long line comes back
	// whole, with no line break put in where it was cut.
	std::string const l_long( 2000, 'g' );
	// "\r" and "\n" each end a line and each come back as "\n", so a CRLF pair turns into two line
	// breaks. A last line without a separator gets none added.
	Case const l_cases[] =
	{
		{ "CRLF", "a\r\nb\r\n", "a\n\nb\n\n", 7 },
		{ "LF", "a\nb", "a\nb", 4 },
		{ "long line", l_long + "\nx", l_long + "\nx", 2003 },
		{ "line of exactly the maximum", std::string( 1024, 'm' ) + "\n", std::string( 1024, 'm' ) + "\n", 1026 },
		{ "empty", "", "", 1 },
	};
	TempFolder l_folder;

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		std::string l_path = l_folder.Write( "copy.txt", l_case.m_bytes );
		File l_file( l_path, File::eRead );
		String l_text( "stale" );
		EXPECT_EQ( l_file.CopyToString( l_text ), l_case.m_count );
		EXPECT_EQ( l_text, l_case.m_expected );
		// Copying reads up to the end of the data, and from then on IsOk is false.
		EXPECT_FALSE( l_file.IsOk() );
	}
}

TEST( File, WriteText )
{
	TempFolder l_folder;
	std::string l_path = l_folder.Write( "text.txt", "kept" );
	{
		File l_file( l_path, File::eRead );
		EXPECT_EQ( l_file.WriteText( "abc" ), 0u );
		File l_binary( l_path, File::eBinary | File::eRead );
		EXPECT_EQ( l_binary.WriteText( "abc" ), 0u );
	}
	EXPECT_EQ( TempFolder::ReadAll( l_path ), "kept" );
	{
		File l_file( l_path, File::eAppend );
		EXPECT_EQ( l_file.WriteText( " more\n" ), 6u );
		// Empty text also gives 0, so a count of 0 alone does not mean that the write was refused.
		EXPECT_EQ( l_file.WriteText( "" ), 0u );
	}
	EXPECT_EQ( TempFolder::ReadAll( l_path ), "kept more\n" );
}

TEST( File, Print )
{
	TempFolder l_folder;
	std::string l_path = l_folder.File( "print.txt" );
	{
		File l_file( l_path, File::eWrite );
		// The count is that of the formatted text: 2 for "-3", 1 for "x", 8 for "0.500000", two
		// spaces and the bar make 14.
		EXPECT_EQ( l_file.Print( 256, "%i %s %f|", -3, "x", 0.5 ), 14u );
		// Too long for the buffer: cut at size - 1, and the count says what was written.
		EXPECT_EQ( l_file.Print( 4, "%s", "abcdef" ), 3u );
		// The size includes the terminating zero, so a size of 1 leaves no room for text.
		EXPECT_EQ( l_file.Print( 1, "%s", "abc" ), 0u );
		EXPECT_EQ( l_file.Print( 0, "%s", "abc" ), 0u );
		EXPECT_EQ( l_file.Print( 256, "%s", "" ), 0u );
		EXPECT_EQ( l_file.Print( 256, nullptr ), 0u );
	}
	// Only the first two calls left anything in the file.
	EXPECT_EQ( TempFolder::ReadAll( l_path ), "-3 x 0.500000|abc" );

	File l_read( l_path, File::eRead );
	EXPECT_EQ( l_read.Print( 256, "%s", "abc" ), 0u );
}

TEST( File, PrintIgnoresCommaDecimalLocale )
{
	// Asks whether the locale exists without switching to it. Constructing std::locale with an
	// unknown name would throw instead.
	locale_t l_probe = newlocale( LC_ALL_MASK, "fr_FR.UTF-8", locale_t( 0 ) );

	if ( !l_probe )
	{
		GTEST_SKIP() << "the fr_FR.UTF-8 locale is not available on this machine";
	}

	freelocale( l_probe );
	TempFolder l_folder;
	std::string l_path = l_folder.File( "print.txt" );
	// Sets the C++ and the C locale, so that both stream output and the printf family would use a
	// comma.
	std::locale::global( std::locale( "fr_FR.UTF-8" ) );
	setlocale( LC_ALL, "fr_FR.UTF-8" );
	char l_check[32];
	// Proof that the comma is really in force. Without it the test could pass on a locale that
	// prints a point.
	snprintf( l_check, sizeof( l_check ), "%f", 2.5 );
	{
		File l_file( l_path, File::eWrite );
		l_file.Print( 256, "%f %.2f %g", 2.5, 0.126, 1e-5 );
	}
	// Put back before the checks, because a failing ASSERT leaves the test at once and would hand
	// the French locale to later tests.
	std::locale::global( std::locale::classic() );
	setlocale( LC_ALL, "C" );

	ASSERT_STREQ( l_check, "2,500000" );
	EXPECT_EQ( TempFolder::ReadAll( l_path ), "2.500000 0.13 1e-05" );
}

TEST( File, LengthSeekAndTell )
{
	TempFolder l_folder;
	std::string l_path = l_folder.Write( "ten.bin", "0123456789" );
	File l_file( l_path, File::eBinary | File::eRead );
	char l_buffer[4] = { 0, 0, 0, 0 };
	EXPECT_EQ( l_file.Read( l_buffer, 3 ), 3u );
	// Asking for the length must not move the position: Tell still gives 3, and the next byte read
	// is '3'.
	EXPECT_EQ( l_file.GetLength(), 10u );
	EXPECT_EQ( l_file.Tell(), 3u );
	EXPECT_EQ( l_file.Read( l_buffer, 1 ), 1u );
	EXPECT_EQ( l_buffer[0], '3' );

	EXPECT_TRUE( l_file.Seek( 8 ) );
	// Two bytes remain from offset 8, so a request for four returns 2 and reaches the end.
	EXPECT_EQ( l_file.Read( l_buffer, 4 ), 2u );
	EXPECT_EQ( std::string( l_buffer, 2 ), "89" );
	EXPECT_FALSE( l_file.IsOk() );
	// The end of the data stays reached.
	EXPECT_EQ( l_file.GetLength(), 10u );
	EXPECT_FALSE( l_file.IsOk() );

	// Positions beyond 4 GiB need 64 bits.
	uint64_t const l_far = ( uint64_t( 5 ) << 30 ) + 7;
	// Seeking past the end succeeds and does not lengthen the file, which still has 10 bytes.
	EXPECT_TRUE( l_file.Seek( l_far ) );
	EXPECT_EQ( l_file.Tell(), l_far );
	EXPECT_EQ( l_file.GetLength(), 10u );
	// A successful Seek also clears the end state, so the file can be read again.
	EXPECT_TRUE( l_file.Seek( 0 ) );
	EXPECT_TRUE( l_file.IsOk() );
}

TEST( File, LengthCountsBufferedOutput )
{
	TempFolder l_folder;
	File l_file( l_folder.File( "out.bin" ), File::eBinary | File::eWrite );
	EXPECT_EQ( l_file.GetLength(), 0u );
	EXPECT_EQ( l_file.Write( "abcde", 5 ), 5u );
	// The five bytes may still be in the output buffer, so the size on disk alone would not be
	// enough.
	EXPECT_EQ( l_file.GetLength(), 5u );
	EXPECT_EQ( l_file.Tell(), 5u );
}

namespace
{
	//! Texts whose encoded forms come from the iconv program.
	struct EncodedCase
	{
		char const * m_name;
		File::eENCODING_MODE m_encoding;
		char const * m_iconvName;
		std::vector< std::string > m_lines;
	};

	std::vector< EncodedCase > const & EncodedCases()
	{
		// The UTF-16 lines include characters above U+FFFF, which need surrogate pairs, and U+010A
		// and U+010D, whose low bytes equal "\n" and "\r" and so catch a reader that looks at
		// single bytes.
		static std::vector< EncodedCase > const s_cases =
		{
			{ "UTF-16LE", File::eUtf16Le, "UTF-16LE", { "plain ascii", "caf\xC3\xA9 \xE2\x82\xAC", "\xE4\xB8\xAD\xE6\x96\x87", "emoji \xF0\x9F\x98\x80 \xF0\x90\x80\x80", "\xC4\x8A\xC4\x8D" } },
			{ "CP1252", File::eAnsi, "CP1252", { "plain ascii", "caf\xC3\xA9 \xE2\x82\xAC", "\xC5\xA0\xC5\x93\xE2\x80\x9C\xE2\x80\x9D \xC3\xBF" } },
			{ "UTF-8", File::eUtf8, "UTF-8", { "plain ascii", "caf\xC3\xA9 \xE2\x82\xAC", "\xE4\xB8\xAD \xF0\x9F\x98\x80" } },
		};
		return s_cases;
	}

	size_t CountCodePoints( std::string const & p_text )
	{
		size_t l_result = 0;

		for ( unsigned char l_byte : p_text )
		{
			// Bytes of the form 10xxxxxx continue a character and are skipped. The second line,
			// "caf" with an accented e, a space and a euro sign, has 9 bytes but gives 6.
			l_result += ( l_byte & 0xC0u ) != 0x80u ? 1 : 0;
		}

		return l_result;
	}
}

TEST( File, ReadEncodedText )
{
	TempFolder l_folder;

	for ( auto const & l_case : EncodedCases() )
	{
		SCOPED_TRACE( l_case.m_name );
		std::string l_utf8;

		for ( auto const & l_line : l_case.m_lines )
		{
			l_utf8 += l_line + "\n";
		}

		std::string l_source = l_folder.Write( "source.txt", l_utf8 );
		std::string l_encoded = l_folder.File( "encoded.txt" );
		// With the byte order in its name, iconv writes no byte order mark, so the first line
		// carries no extra character.
		ASSERT_TRUE( Iconv( "UTF-8", l_case.m_iconvName, l_source, l_encoded ) );

		File l_file( l_encoded, File::eRead, l_case.m_encoding );
		LineList l_expected;

		for ( auto const & l_line : l_case.m_lines )
		{
			// Counts are in characters, the separator included.
			l_expected.emplace_back( l_line, CountCodePoints( l_line ) + 1 );
		}

		// The last line also ends in "\n", which leaves one empty line before the end.
		l_expected.emplace_back( "", 1 );
		l_expected.emplace_back( "", 0 );
		EXPECT_EQ( ReadAllLines( l_file, 1024, "\n" ), l_expected );

		// A new File is needed because the first has been read to its end.
		File l_copy( l_encoded, File::eRead, l_case.m_encoding );
		String l_text;
		l_copy.CopyToString( l_text );
		EXPECT_EQ( l_text, l_utf8 );
	}
}

TEST( File, EncodedSeparatorsAreCharacters )
{
	TempFolder l_folder;
	// U+010A is the bytes 0A 01 in UTF-16LE: it must not end a line at "\n".
	std::string const l_utf8 = "a\xC4\x8A" "b\xC3\xA9" "c\xE2\x82\xAC" "d";
	std::string l_source = l_folder.Write( "source.txt", l_utf8 );
	std::string l_encoded = l_folder.File( "encoded.txt" );
	ASSERT_TRUE( Iconv( "UTF-8", "UTF-16LE", l_source, l_encoded ) );

	File l_file( l_encoded, File::eRead, File::eUtf16Le );
	// The first line has three characters and its separator, so 4. The "d" is ended by the end of
	// the data.
	LineList const l_expected = { { "a\xC4\x8A" "b", 4 }, { "c", 2 }, { "d", 2 }, { "", 0 } };
	// Separators are passed in UTF-8 and compared as whole characters, so the five bytes after
	// "\n" mean only two more separators.
	EXPECT_EQ( ReadAllLines( l_file, 1024, "\n\xC3\xA9\xE2\x82\xAC" ), l_expected );

	std::string l_ansiPath = l_folder.File( "encoded2.txt" );
	// The accented e and the euro sign are one byte each in this encoding, while the separators
	// below are still given in UTF-8.
	ASSERT_TRUE( Iconv( "UTF-8", "CP1252", l_folder.Write( "source2.txt", "x\xC3\xA9y\xE2\x82\xACz" ), l_ansiPath ) );
	File l_ansi( l_ansiPath, File::eRead, File::eAnsi );
	LineList const l_ansiExpected = { { "x", 2 }, { "y", 2 }, { "z", 2 }, { "", 0 } };
	EXPECT_EQ( ReadAllLines( l_ansi, 1024, "\xE2\x82\xAC\xC3\xA9" ), l_ansiExpected );
}

TEST( File, MalformedEncodedText )
{
	struct Case
	{
		char const * m_name;
		File::eENCODING_MODE m_encoding;
		std::string m_bytes;
		LineList m_expected;
	};
	std::string const l_replacement = "\xEF\xBF\xBD";
	// A malformed sequence becomes one U+FFFD, which counts as one character. D800 followed by "a"
	// and "\n" gives the replacement, "a" and the separator, so 3, and the three overlong bytes
	// also give a single replacement. A lone last byte in UTF-16 or an unfinished UTF-8 sequence
	// at the end is dropped, but a high surrogate at the end is replaced. Byte 0x81 has no
	// character in CP1252 and comes back as U+0081.
	Case const l_cases[] =
	{
		{ "UTF-16 lone high surrogate", File::eUtf16Le, Bytes( { 0x00, 0xD8, 'a', 0, '\n', 0 } ), { { l_replacement + "a", 3 }, { "", 1 }, { "", 0 } } },
		{ "UTF-16 lone low surrogate", File::eUtf16Le, Bytes( { 0x00, 0xDC, 'b', 0 } ), { { l_replacement + "b", 3 }, { "", 0 } } },
		{ "UTF-16 high surrogate at the end", File::eUtf16Le, Bytes( { 'c', 0, 0x3D, 0xD8 } ), { { "c" + l_replacement, 3 }, { "", 0 } } },
		{ "UTF-16 odd last byte", File::eUtf16Le, Bytes( { 'd', 0, 'e' } ), { { "d", 2 }, { "", 0 } } },
		{ "UTF-8 bad byte", File::eUtf8, Bytes( { 'a', 0xFF, 'b' } ), { { "a" + l_replacement + "b", 4 }, { "", 0 } } },
		{ "UTF-8 missing continuation", File::eUtf8, Bytes( { 0xC3, 'a' } ), { { l_replacement + "a", 3 }, { "", 0 } } },
		{ "UTF-8 overlong", File::eUtf8, Bytes( { 0xE0, 0x80, 0xAF, 'x' } ), { { l_replacement + "x", 3 }, { "", 0 } } },
		{ "UTF-8 cut at the end", File::eUtf8, Bytes( { 'a', 0xE2, 0x82 } ), { { "a", 2 }, { "", 0 } } },
		{ "CP1252 unassigned byte", File::eAnsi, Bytes( { 0x81, 0x80 } ), { { "\xC2\x81\xE2\x82\xAC", 3 }, { "", 0 } } },
	};
	TempFolder l_folder;

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		File l_file( l_folder.Write( "bad.txt", l_case.m_bytes ), File::eRead, l_case.m_encoding );
		EXPECT_EQ( ReadAllLines( l_file, 1024, "\n" ), l_case.m_expected );
	}
}

TEST( File, WriteEncodedText )
{
	TempFolder l_folder;

	for ( auto const & l_case : EncodedCases() )
	{
		SCOPED_TRACE( l_case.m_name );
		std::string l_encoded = l_folder.File( "written.txt" );
		std::string l_utf8;
		{
			File l_file( l_encoded, File::eWrite, l_case.m_encoding );

			for ( auto const & l_line : l_case.m_lines )
			{
				String l_text( l_line + "\n" );
				// The count is the size of the UTF-8 argument, not of what reaches the disk:
				// "plain ascii" and its line break give 12, although they take 24 bytes in UTF-16.
				EXPECT_EQ( l_file.WriteText( l_text ), l_text.size() );
				l_utf8 += l_text;
			}

			// Two bytes for the accented letter and one each for "=", "3" and the line break make
			// 5, in all three encodings.
			EXPECT_EQ( l_file.Print( 256, "%s=%i\n", "\xC3\xA9", 3 ), 5u );
			l_utf8 += "\xC3\xA9=3\n";
		}

		std::string l_decoded = l_folder.File( "decoded.txt" );
		// Decoding also fails if the file holds bytes that are not valid in the encoding, so this
		// checks more than the comparison below.
		ASSERT_TRUE( Iconv( l_case.m_iconvName, "UTF-8", l_encoded, l_decoded ) );
		EXPECT_EQ( TempFolder::ReadAll( l_decoded ), l_utf8 );
	}

	// A character Windows-1252 lacks becomes "?".
	std::string l_path = l_folder.File( "ansi.txt" );
	{
		File l_file( l_path, File::eWrite, File::eAnsi );
		// The count is again in UTF-8 bytes, 1 + 3 + 1 = 5, while the file receives three.
		EXPECT_EQ( l_file.WriteText( "a\xE4\xB8\xAD" "b" ), 5u );
	}
	EXPECT_EQ( TempFolder::ReadAll( l_path ), "a?b" );
}

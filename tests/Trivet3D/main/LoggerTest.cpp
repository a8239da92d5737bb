/*
 * Writes log entries to files in a temporary folder, then reads the files back and checks headers,
 * time stamps, order and length. The logger is reached through static calls and keeps its file
 * names between calls, so the fixture clears them around each test. ReadLines splits a file into
 * lines, and Body and Stamp take a line apart with one shared pattern. The last test covers the
 * LogCapture helper, which other tests can use to see what was logged.
 */
#include "Trivet3D/main/Logger.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
	// The fixture below is itself named Logger, so the tests reach the real class through this
	// alias.
	typedef Trivet3D::Logger Log;

	// Groups 1 to 6 are year, month, day, hour, minute and second; group 7 is the rest of the
	// line, header included.
	std::regex const g_line( R"(^(\d{4})-(\d{2})-(\d{2}) - (\d{2}):(\d{2}):(\d{2})s - (.*)$)" );

	// getline drops the newline, so this cannot tell whether the last line was terminated. A test
	// that cares must look at the raw text.
	std::vector< std::string > ReadLines( std::string const & p_path )
	{
		std::vector< std::string > l_lines;
		std::istringstream l_stream( TrivetTest::TempFolder::ReadAll( p_path ) );
		std::string l_line;

		while ( std::getline( l_stream, l_line ) )
		{
			l_lines.push_back( l_line );
		}

		return l_lines;
	}

	//! The text after the time stamp; fails the test when the line is not a whole log line.
	std::string Body( std::string const & p_line )
	{
		std::smatch l_match;
		EXPECT_TRUE( std::regex_match( p_line, l_match, g_line ) ) << p_line;
		// A match has 8 parts, the whole line plus 7 groups. After a failed match there are none,
		// so the result is empty and the caller's comparison normally fails too.
		return l_match.size() == 8 ? l_match[7].str() : std::string();
	}

	//! The local time a log line carries.
	std::time_t Stamp( std::string const & p_line )
	{
		std::smatch l_match;

		if ( !std::regex_match( p_line, l_match, g_line ) )
		{
			// A line without a stamp gives -1, which lies before any current time and so fails the
			// lower bound in the caller.
			return std::time_t( -1 );
		}

		std::tm l_tm{};
		// tm counts years from 1900 and months from 0, so month "03" becomes 2.
		l_tm.tm_year = std::stoi( l_match[1] ) - 1900;
		l_tm.tm_mon = std::stoi( l_match[2] ) - 1;
		l_tm.tm_mday = std::stoi( l_match[3] );
		l_tm.tm_hour = std::stoi( l_match[4] );
		l_tm.tm_min = std::stoi( l_match[5] );
		l_tm.tm_sec = std::stoi( l_match[6] );
		// A negative value lets mktime work out whether daylight saving applies; 0 would shift
		// summer stamps by an hour in zones that use it.
		l_tm.tm_isdst = -1;
		return std::mktime( &l_tm );
	}

	std::time_t Now()
	{
		return std::chrono::system_clock::to_time_t( std::chrono::system_clock::now() );
	}

	//! Each test starts and ends with no log file set.
	class Logger : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			Log::SetFileName( Trivet::String(), Log::eAll );
		}

		void TearDown()override
		{
			// Runs before m_folder is destroyed, so the logger no longer points into the folder
			// when that goes away.
			Log::SetFileName( Trivet::String(), Log::eAll );
		}

		TrivetTest::TempFolder m_folder;
	};
}

TEST_F( Logger, EveryFormWritesOneStampedLineWithItsLevelHeader )
{
	std::string const l_path = m_folder.File( "all.log" );
	Log::SetFileName( l_path, Log::eAll );
	// Taken before the first entry and again after the last; stamps have whole seconds, so the
	// bounds below are inclusive.
	std::time_t const l_before = Now();

	Log::LogMessage( "message %d", 1 );
	Log::LogWarning( "warning %s", "two" );
	Log::LogError( "error %u", 3u );
	// The wide forms are formatted and then written as narrow text in the same file.
	Log::LogMessage( L"wide %d %ls", 4, L"four" );
	Log::LogWarning( L"wide warning" );
	Log::LogError( L"wide error %c", 'x' );
	// The string overloads write their text as it is: "%d" must come out unchanged and not be
	// taken as a format.
	Log::LogMessage( std::string( "plain %d is not formatted" ) );
	Log::LogWarning( Trivet::String( "a String" ) );
	// The second argument says whether to throw after writing; false only logs.
	Log::LogError( std::string( "error text" ), false );
	// The wide character U+00E9 must arrive as the two UTF-8 bytes C3 A9.
	Log::LogMessage( std::wstring( L"caf\u00e9" ) );
	Log::LogWarning( std::wstring( L"wide text" ) );
	Log::LogError( std::wstring( L"wide error text" ), false );

	std::time_t const l_after = Now();
	std::vector< std::string > const l_expected
	{
		"message 1",
		"***WARNING*** warning two",
		"***ERROR*** error 3",
		"wide 4 four",
		"***WARNING*** wide warning",
		"***ERROR*** wide error x",
		"plain %d is not formatted",
		"***WARNING*** a String",
		"***ERROR*** error text",
		"caf\xc3\xa9",
		"***WARNING*** wide text",
		"***ERROR*** wide error text",
	};
	std::string const l_text = TrivetTest::TempFolder::ReadAll( l_path );
	// Checked on the raw text, because splitting into lines would hide a missing final newline.
	EXPECT_EQ( std::string::npos, l_text.find( '\r' ) );
	ASSERT_FALSE( l_text.empty() );
	EXPECT_EQ( '\n', l_text.back() );
	std::vector< std::string > const l_lines = ReadLines( l_path );
	// An assertion, not an expectation: the loop indexes both vectors with the same i.
	ASSERT_EQ( l_expected.size(), l_lines.size() );

	for ( size_t i = 0; i < l_lines.size(); ++i )
	{
		SCOPED_TRACE( l_lines[i] );
		EXPECT_EQ( l_expected[i], Body( l_lines[i] ) );
		std::time_t const l_stamp = Stamp( l_lines[i] );
		EXPECT_LE( l_before, l_stamp );
		EXPECT_GE( l_after, l_stamp );
	}
}

TEST_F( Logger, FormattedTextIsCutAt255CharactersButStringsAreNot )
{
	std::string const l_path = m_folder.File( "cut.log" );
	Log::SetFileName( l_path, Log::eAll );
	std::string const l_long( 300, 'a' );
	std::string l_pattern;

	// Builds 300 characters from 30 blocks of ten, each a letter and nine digits, with letters A
	// to Z and then A to D. Since the blocks differ, a cut at the wrong place shows. The first 255
	// characters are 25 whole blocks plus "Z1234".
	for ( int i = 0; i < 30; ++i )
	{
		l_pattern += char( 'A' + i % 26 );
		l_pattern += "123456789";
	}

	Log::LogMessage( "%s", l_pattern.c_str() );
	Log::LogWarning( "%s", l_pattern.c_str() );
	// In a wide format, %s takes a narrow string, as standard C defines it, so the same pattern
	// can be passed.
	Log::LogError( L"%s", l_pattern.c_str() );
	Log::LogMessage( l_long );

	std::vector< std::string > const l_lines = ReadLines( l_path );
	ASSERT_EQ( 4u, l_lines.size() );
	EXPECT_EQ( l_pattern.substr( 0, 255 ), Body( l_lines[0] ) );
	// The limit applies to the formatted text alone: the header comes on top of the 255
	// characters.
	EXPECT_EQ( "***WARNING*** " + l_pattern.substr( 0, 255 ), Body( l_lines[1] ) );
	EXPECT_EQ( "***ERROR*** " + l_pattern.substr( 0, 255 ), Body( l_lines[2] ) );
	EXPECT_EQ( l_long, Body( l_lines[3] ) );
}

// Only the message and error levels get a file. Warnings have nowhere to go, in either the
// formatted or the string form, and must not spill into the other two files.
TEST_F( Logger, EachLevelGoesToItsOwnFileAndAnUnsetLevelWritesNothing )
{
	std::string const l_messages = m_folder.File( "messages.log" );
	std::string const l_errors = m_folder.File( "errors.log" );
	Log::SetFileName( l_messages, Log::eMessage );
	Log::SetFileName( l_errors, Log::eError );

	Log::LogMessage( "m1" );
	Log::LogWarning( "lost" );
	Log::LogWarning( std::string( "lost too" ) );
	Log::LogError( "e1" );
	Log::LogMessage( "m2" );

	std::vector< std::string > l_lines = ReadLines( l_messages );
	ASSERT_EQ( 2u, l_lines.size() );
	EXPECT_EQ( "m1", Body( l_lines[0] ) );
	EXPECT_EQ( "m2", Body( l_lines[1] ) );
	l_lines = ReadLines( l_errors );
	ASSERT_EQ( 1u, l_lines.size() );
	EXPECT_EQ( "***ERROR*** e1", Body( l_lines[0] ) );
	// Only the two set files exist: nothing was created for the warnings.
	EXPECT_EQ( 2, std::distance( std::filesystem::directory_iterator( m_folder.Path() ), std::filesystem::directory_iterator() ) );
}

// The files are emptied by SetFileName itself, before anything is logged, which is why they are
// read straight after the call.
TEST_F( Logger, SettingAFileEmptiesItAndLevelThreeSetsAllLevels )
{
	std::string const l_all = m_folder.Write( "all.log", "old content\n" );
	std::string const l_warnings = m_folder.Write( "warnings.log", "older content\n" );

	Log::SetFileName( l_all, Log::eAll );
	EXPECT_EQ( "", TrivetTest::TempFolder::ReadAll( l_all ) );
	Log::LogMessage( "one" );
	Log::LogWarning( "two" );
	Log::LogError( "three" );

	// Moving one level away empties its new file and leaves the others where they were.
	Log::SetFileName( l_warnings, Log::eWarning );
	EXPECT_EQ( "", TrivetTest::TempFolder::ReadAll( l_warnings ) );
	Log::LogWarning( "four" );
	Log::LogMessage( "five" );

	std::vector< std::string > l_lines = ReadLines( l_all );
	// Four lines: the three written while all levels shared the file, and "five", because only
	// warnings were moved.
	ASSERT_EQ( 4u, l_lines.size() );
	EXPECT_EQ( "one", Body( l_lines[0] ) );
	EXPECT_EQ( "***WARNING*** two", Body( l_lines[1] ) );
	EXPECT_EQ( "***ERROR*** three", Body( l_lines[2] ) );
	EXPECT_EQ( "five", Body( l_lines[3] ) );
	l_lines = ReadLines( l_warnings );
	ASSERT_EQ( 1u, l_lines.size() );
	EXPECT_EQ( "***WARNING*** four", Body( l_lines[0] ) );

	// A second level 3 empties the shared file once more.
	Log::SetFileName( l_all, Log::eAll );
	EXPECT_EQ( "", TrivetTest::TempFolder::ReadAll( l_all ) );
}

TEST_F( Logger, ALevelOutsideZeroToThreeIsIgnored )
{
	std::string const l_path = m_folder.File( "kept.log" );
	std::string const l_other = m_folder.File( "other.log" );
	Log::SetFileName( l_path, Log::eAll );
	Log::LogMessage( "before" );

	for ( int l_level : { -1, 4, 1000 } )
	{
		SCOPED_TRACE( l_level );
		// The cast makes levels that have no enumerator. Such a call must neither create the other
		// file nor disturb the current one, which the entries after the loop confirm.
		Log::SetFileName( l_other, Log::eLOG_TYPE( l_level ) );
		EXPECT_FALSE( std::filesystem::exists( l_other ) );
	}

	Log::LogMessage( "after" );
	Log::LogError( "error" );
	std::vector< std::string > const l_lines = ReadLines( l_path );
	ASSERT_EQ( 3u, l_lines.size() );
	EXPECT_EQ( "before", Body( l_lines[0] ) );
	EXPECT_EQ( "after", Body( l_lines[1] ) );
	EXPECT_EQ( "***ERROR*** error", Body( l_lines[2] ) );
}

// LogError with true throws the bool false after the entry is in the file. Callers therefore have
// to catch bool; a handler for std::exception would not see it.
TEST_F( Logger, TheThrowingErrorWritesItsLineBeforeThrowingFalse )
{
	std::string const l_path = m_folder.File( "throw.log" );
	Log::SetFileName( l_path, Log::eError );
	bool l_bCaught = false;

	try
	{
		Log::LogError( Trivet::String( "fatal" ), true );
	}
	catch ( bool p_value )
	{
		l_bCaught = true;
		EXPECT_FALSE( p_value );
		// Reading inside the handler shows that the line was already complete in the file when the
		// exception arrived.
		std::vector< std::string > const l_lines = ReadLines( l_path );
		ASSERT_EQ( 1u, l_lines.size() );
		EXPECT_EQ( "***ERROR*** fatal", Body( l_lines[0] ) );
	}

	EXPECT_TRUE( l_bCaught );
	EXPECT_THROW( Log::LogError( std::wstring( L"wide fatal" ), true ), bool );
	EXPECT_NO_THROW( Log::LogError( std::string( "not fatal" ), false ) );
	std::vector< std::string > const l_lines = ReadLines( l_path );
	// One line for each of the three calls, whether it threw or not.
	ASSERT_EQ( 3u, l_lines.size() );
	EXPECT_EQ( "***ERROR*** wide fatal", Body( l_lines[1] ) );
	EXPECT_EQ( "***ERROR*** not fatal", Body( l_lines[2] ) );
}

TEST_F( Logger, AFileThatCannotBeOpenedDropsEntriesUntilItCan )
{
	// The folder is not created yet, so the log file cannot be opened at first.
	std::filesystem::path const l_folder = m_folder.Path() / "later";
	std::string const l_path = ( l_folder / "late.log" ).string();
	Log::SetFileName( l_path, Log::eAll );
	// A typed null selects the narrow format overload; a bare nullptr could match the wide one as
	// well. The call has to return without crashing. Clang's warning about a format that is not a
	// literal is silenced just around it.
	char const * l_null = nullptr;
#if defined( __clang__ )
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-security"
#endif
	Log::LogMessage( l_null );
#if defined( __clang__ )
#pragma clang diagnostic pop
#endif
	Log::LogMessage( "dropped" );
	EXPECT_FALSE( std::filesystem::exists( l_path ) );

	std::filesystem::create_directory( l_folder );
	// The file is tried again for a new entry, so setting its name once is enough. Entries dropped
	// earlier are not kept for later: only this one appears.
	Log::LogWarning( "kept" );
	std::vector< std::string > const l_lines = ReadLines( l_path );
	ASSERT_EQ( 1u, l_lines.size() );
	EXPECT_EQ( "***WARNING*** kept", Body( l_lines[0] ) );
}

// Four threads log 200 entries each to one file, mixing formatted and string calls. The entries of
// different threads may interleave in any order, but no line may be torn or lost, and each
// thread's own entries stay in sequence.
TEST_F( Logger, ConcurrentWritersProduceWholeLines )
{
	std::string const l_path = m_folder.File( "threads.log" );
	Log::SetFileName( l_path, Log::eAll );
	int const l_threadCount = 4;
	int const l_lineCount = 200;
	std::string const l_padding( 100, '.' );
	std::vector< std::thread > l_threads;

	for ( int t = 0; t < l_threadCount; ++t )
	{
		// t is captured by value because the loop changes it. The padding is captured by
		// reference, which holds because the threads are joined before it goes out of scope.
		l_threads.emplace_back( [t, &l_padding]()
		{
			for ( int i = 0; i < l_lineCount; ++i )
			{
				// The level follows from the index, so a reader can work out the header: index 5
				// gives 5 % 3 = 2, an error. The text is at most 107 characters, well under the
				// cut at 255.
				switch ( i % 3 )
				{
				case 0:
					Log::LogMessage( "T%d-%d-%s", t, i, l_padding.c_str() );
					break;

				case 1:
					Log::LogWarning( "T%d-%d-%s", t, i, l_padding.c_str() );
					break;

				default:
					Log::LogError( std::string( "T" ) + std::to_string( t ) + "-" + std::to_string( i ) + "-" + l_padding, false );
					break;
				}
			}
		} );
	}

	for ( std::thread & l_thread : l_threads )
	{
		l_thread.join();
	}

	// Exactly 100 dots must close the line, so a shortened or mixed entry fails to match. The
	// header group is optional, and reads as an empty string for messages.
	std::regex const l_body( R"(^(\*\*\*WARNING\*\*\* |\*\*\*ERROR\*\*\* )?T(\d+)-(\d+)-\.{100}$)" );
	std::vector< std::string > const l_lines = ReadLines( l_path );
	ASSERT_EQ( size_t( l_threadCount * l_lineCount ), l_lines.size() );
	// The next index expected from each thread, starting at 0. Together with the total of 800
	// lines, this shows that none is missing or doubled.
	std::vector< int > l_next( l_threadCount, 0 );

	for ( std::string const & l_line : l_lines )
	{
		std::string const l_text = Body( l_line );
		std::smatch l_match;
		ASSERT_TRUE( std::regex_match( l_text, l_match, l_body ) ) << l_line;
		int const l_thread = std::stoi( l_match[2] );
		int const l_index = std::stoi( l_match[3] );
		// Guards the two index accesses below against a garbled thread number.
		ASSERT_LT( l_thread, l_threadCount );
		// Each thread's lines keep their order.
		EXPECT_EQ( l_next[l_thread], l_index );
		l_next[l_thread] = l_index + 1;
		char const * const l_headers[] = { "", "***WARNING*** ", "***ERROR*** " };
		EXPECT_EQ( l_headers[l_index % 3], l_match[1].str() );
	}
}

TEST_F( Logger, NumbersAreFormattedInTheCLocaleWhateverTheProcessLocale )
{
	// A null name only queries the locale. The answer is copied because a later setlocale may
	// overwrite the buffer it points to.
	std::string const l_previous = std::setlocale( LC_ALL, nullptr );
	char const * l_locale = nullptr;

	// Systems spell these names differently, so several are tried. A failed setlocale leaves the
	// locale as it was, so the skip below has nothing to restore.
	for ( char const * l_name : { "fr_FR.UTF-8", "fr_FR.utf8", "de_DE.UTF-8", "de_DE.utf8" } )
	{
		if ( std::setlocale( LC_ALL, l_name ) )
		{
			l_locale = l_name;
			break;
		}
	}

	if ( !l_locale )
	{
		GTEST_SKIP() << "no comma-decimal locale is installed";
	}

	char l_check[32];
	// Shows that the chosen locale really prints 1.5 with a comma; without that, the logger's
	// decimal points would prove nothing.
	std::snprintf( l_check, sizeof( l_check ), "%.1f", 1.5 );
	std::string const l_localised = l_check;
	std::string const l_path = m_folder.File( "locale.log" );
	Log::SetFileName( l_path, Log::eAll );
	Log::LogMessage( "%f %.2f", 1.5, -0.25 );
	Log::LogWarning( L"%g", 2.5 );
	// Restored before the first check, because a failing ASSERT leaves the test at once and would
	// pass the changed locale on to later tests.
	std::setlocale( LC_ALL, l_previous.c_str() );

	EXPECT_EQ( "1,5", l_localised ) << "the locale " << l_locale << " should use a decimal comma";
	std::vector< std::string > const l_lines = ReadLines( l_path );
	ASSERT_EQ( 2u, l_lines.size() );
	EXPECT_EQ( "1.500000 -0.25", Body( l_lines[0] ) );
	EXPECT_EQ( "***WARNING*** 2.5", Body( l_lines[1] ) );
}

TEST_F( Logger, LogReturnsTheOneLogger )
{
	// The level given to Log has no influence on which object comes back.
	Trivet3D::Logger & l_first = Log::Log( Log::eWarning );
	Trivet3D::Logger & l_second = Log::Log( Log::eError );
	EXPECT_EQ( &l_first, &l_second );
	EXPECT_EQ( &l_first, Log::GetSingletonPtr() );
}

TEST( LogCapture, GivesTheLinesLoggedSinceItsCreationOrItsLastClear )
{
	// Kept outside the inner scope so that the path can still be examined after the capture is
	// destroyed.
	std::string l_path;
	{
		TrivetTest::LogCapture l_capture;
		l_path = l_capture.FilePath();
		Log::LogMessage( "one" );
		Log::LogWarning( "two" );
		std::vector< std::string > const l_lines = l_capture.Lines();
		ASSERT_EQ( 2u, l_lines.size() );
		EXPECT_EQ( "***WARNING*** two", Body( l_lines[1] ) );
		// Messages gives the entries without their stamps but with the headers, while Lines keeps
		// the whole line.
		EXPECT_EQ( ( std::vector< std::string >{ "one", "***WARNING*** two" } ), l_capture.Messages() );

		l_capture.Clear();
		Log::LogError( "three" );
		EXPECT_EQ( ( std::vector< std::string >{ "***ERROR*** three" } ), l_capture.Messages() );
		// Text is the raw content, so it equals the single line plus its newline.
		EXPECT_EQ( l_capture.Lines()[0] + "\n", l_capture.Text() );
	}

	// Once the capture is gone nothing is written there any more.
	EXPECT_FALSE( std::filesystem::exists( l_path ) );
	Log::LogMessage( "after" );
	EXPECT_FALSE( std::filesystem::exists( l_path ) );
}

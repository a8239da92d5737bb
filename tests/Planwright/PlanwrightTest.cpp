// The editor as a user runs it: a process on the X server, its back-end question answered with keys, its
// main frame closed as a window manager closes it. Its log file, its windows and its exit status are checked.
#include "support/EditorProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
	using namespace std::chrono_literals;
	namespace fs = std::filesystem;

	std::string EditorPath()
	{
		return TrivetTest::BinaryFolder() + "/Planwright";
	}

	std::string SamplePath()
	{
		return ( fs::path( TrivetTest::BinaryFolder() ).parent_path() / "samples" / "sample.tscn" ).string();
	}

	//! The log's lines without their time stamps.
	std::vector< std::string > LogMessages( std::string const & p_strText )
	{
		std::vector< std::string > l_result;
		std::istringstream l_stream( p_strText );
		std::string l_line;

		while ( std::getline( l_stream, l_line ) )
		{
			// "YYYY-MM-DD - HH:MM:SSs - "
			l_result.push_back( l_line.size() >= 25 ? l_line.substr( 25 ) : l_line );
		}

		return l_result;
	}

	std::size_t Find( std::vector< std::string > const & p_lines, std::string const & p_strLine, std::size_t p_from = 0 )
	{
		for ( std::size_t i = p_from; i < p_lines.size(); ++i )
		{
			if ( p_lines[i] == p_strLine )
			{
				return i;
			}
		}

		return std::string::npos;
	}

	//! A folder holding a copy of the editor and its libraries, and no back-end.
	class BareEditorFolder
	{
	public:
		BareEditorFolder()
		{
			fs::path l_bin = m_folder.Path() / "bin";
			fs::create_directories( l_bin );
			fs::copy_file( EditorPath(), l_bin / "Planwright" );

			for ( char const * l_szLibrary : { "libTrivet3D.so", "libGuiCommon.so" } )
			{
				fs::create_symlink( fs::path( TrivetTest::BinaryFolder() ) / l_szLibrary, l_bin / l_szLibrary );
			}

			fs::create_directories( m_folder.Path() / "work" );
		}

		//! Puts a plug-in of the build in the folder under another name.
		void AddPlugin( std::string const & p_strBuilt, std::string const & p_strAs )const
		{
			fs::copy_file( fs::path( TrivetTest::BinaryFolder() ) / ( p_strBuilt + ".so" ), m_folder.Path() / "bin" / ( p_strAs + ".so" ) );
		}

		std::string Editor()const { return ( m_folder.Path() / "bin" / "Planwright" ).string(); }
		std::string Bin()const { return ( m_folder.Path() / "bin" ).string(); }
		std::string Work()const { return ( m_folder.Path() / "work" ).string(); }

	private:
		TrivetTest::TempFolder m_folder;
	};

	struct NoBackEndCase
	{
		char const * name;
		//! The answer to the back-end question.
		char const * keys;
		std::vector< std::string > plugins;
	};

	void PrintTo( NoBackEndCase const & p_case, std::ostream * p_pStream )
	{
		*p_pStream << p_case.name;
	}

	class PlanwrightNoBackEnd : public ::testing::TestWithParam< NoBackEndCase >
	{
	};

	// No back-end in the program's folder: the loader's messages, no message box, a running frame without a
	// render panel; the scene named on the command line is not opened. The frame then closes by its close box.
	TEST_P( PlanwrightNoBackEnd, GoesOnWithoutRenderingAndClosesCleanly )
	{
		NoBackEndCase const & l_case = GetParam();
		BareEditorFolder l_folder;
		TrivetTest::EditorProcess l_editor( l_folder.Editor(), l_folder.Work(), { SamplePath() } );
		ASSERT_TRUE( l_editor.IsStarted() );

		TrivetTest::XTopWindow l_dialog = l_editor.WaitForDialog( 60s );
		ASSERT_NE( 0ul, l_dialog.id ) << l_editor.ReadFile( "stdout.txt" );
		// The splash screen is up behind the question.
		EXPECT_TRUE( l_editor.WaitForText( "Planwright.log", "SplashScreen :: Step - Initialisation de la vue", 10s ) );
		ASSERT_TRUE( l_editor.SendKeys( l_dialog.id, l_case.keys ) );

		TrivetTest::XTopWindow l_frame = l_editor.WaitForFrame( "Planwright", 600, 60s );
		ASSERT_NE( 0ul, l_frame.id ) << l_editor.ReadFile( "Planwright.log" );
		EXPECT_EQ( 800, l_frame.width );
		EXPECT_EQ( 600, l_frame.height );
		EXPECT_TRUE( l_editor.WaitForText( "Planwright.log", "MainFrame :: LoadScene - No render engine: no scene can be opened", 30s ) );
		// The splash screen has gone, and no other window (no message box) is up.
		EXPECT_TRUE( l_editor.WaitForWindowCount( 1, 30s ) );
		EXPECT_TRUE( l_editor.IsRunning() );

		ASSERT_TRUE( l_editor.Windows().RequestClose( l_frame.id ) );
		EXPECT_EQ( 0, l_editor.WaitForExit( 60s ) ) << l_editor.ReadFile( "stdout.txt" );

		std::vector< std::string > l_log = LogMessages( l_editor.ReadFile( "Planwright.log" ) );
		std::size_t l_at = Find( l_log, "Initialising Trivet3D" );
		ASSERT_NE( std::string::npos, l_at ) << l_editor.ReadFile( "Planwright.log" );

		for ( std::string const & l_strPlugin : l_case.plugins )
		{
			SCOPED_TRACE( l_strPlugin );
			std::string l_strInFolder = l_folder.Bin() + "/" + l_strPlugin + ".so";
			l_at = Find( l_log, "Plugin name [" + l_strPlugin + ".so]", l_at );
			ASSERT_NE( std::string::npos, l_at );
			EXPECT_EQ( "***ERROR*** Error encountered while loading plugin [" + l_strPlugin + ".so] : " + l_strPlugin + ".so: cannot open shared object file: No such file or directory", l_log[l_at + 1] );
			EXPECT_EQ( "Plugin name [" + l_strInFolder + "]", l_log[l_at + 2] );
			EXPECT_EQ( "***ERROR*** Error encountered while loading plugin [" + l_strInFolder + "] : " + l_strInFolder + ": cannot open shared object file: No such file or directory", l_log[l_at + 3] );
			EXPECT_EQ( "***ERROR*** Root :: LoadPlugin - Fail", l_log[l_at + 4] );
		}

		ASSERT_GE( l_log.size(), 2u );
		EXPECT_EQ( "Closing Trivet3D", l_log[l_log.size() - 2] );
		EXPECT_EQ( "Trivet3D closed", l_log.back() );
		std::string l_strText = l_editor.ReadFile( "Planwright.log" );
		EXPECT_EQ( std::string::npos, l_strText.find( "Trivet3D Initialised" ) );
		EXPECT_EQ( std::string::npos, l_strText.find( "Initialising RenderWindow" ) );
		EXPECT_EQ( std::string::npos, l_strText.find( "Scene cleared" ) );
		EXPECT_EQ( std::string::npos, l_strText.find( "X error" ) );
		// Only the plug-ins of the answer were tried.
		std::size_t l_uiTried = 0;
		for ( std::string const & l_line : l_log )
		{
			l_uiTried += l_line.rfind( "Plugin name [", 0 ) == 0 ? 1 : 0;
		}
		EXPECT_EQ( 2 * l_case.plugins.size(), l_uiTried );
	}

	INSTANTIATE_TEST_SUITE_P( Answers, PlanwrightNoBackEnd, ::testing::Values(
		NoBackEndCase{ "OpenGL", "alt+n", { "OglCoreBackend", "OglCompatBackend" } },
		NoBackEndCase{ "Direct3D", "alt+y", { "D3d9Backend" } } ),
		[]( ::testing::TestParamInfo< NoBackEndCase > const & p_info ) { return std::string( p_info.param.name ); } );

	// A back-end that needs a newer engine makes the start throw: the error box, then the frame closes itself
	// and the program ends without using the root it failed to build, nor opening the scene it was given.
	TEST( Planwright, FailedStartEndsWithoutOpeningTheScene )
	{
		BareEditorFolder l_folder;
		l_folder.AddPlugin( "TooNewPlugin", "OglCoreBackend" );
		TrivetTest::EditorProcess l_editor( l_folder.Editor(), l_folder.Work(), { SamplePath() } );
		ASSERT_TRUE( l_editor.IsStarted() );
		TrivetTest::XTopWindow l_question = l_editor.WaitForDialog( 60s );
		ASSERT_NE( 0ul, l_question.id );
		ASSERT_TRUE( l_editor.SendKeys( l_question.id, "alt+n" ) );

		// The error box has no owner: the frame is closing.
		TrivetTest::XTopWindow l_error = l_editor.WaitForWindow( [&l_question]( TrivetTest::XTopWindow const & p_window )
		{
			return p_window.id != l_question.id && p_window.name == "Exception";
		}, 60s );
		ASSERT_NE( 0ul, l_error.id ) << l_editor.ReadFile( "Planwright.log" );
		EXPECT_TRUE( l_editor.WaitForText( "Planwright.log", "Expected version [0.6] but got version [1.0] - Incompatible versions", 10s ) ) << l_editor.ReadFile( "Planwright.log" );
		ASSERT_TRUE( l_editor.SendKeys( l_error.id, "Return" ) );

		// wx ends a program whose start-up fails with status 255.
		EXPECT_EQ( 255, l_editor.WaitForExit( 60s ) ) << l_editor.ReadFile( "stdout.txt" );
		std::string l_strLog = l_editor.ReadFile( "Planwright.log" );
		EXPECT_EQ( std::string::npos, l_strLog.find( "Trivet3D Initialised" ) ) << l_strLog;
		EXPECT_EQ( std::string::npos, l_strLog.find( "Scene cleared" ) ) << l_strLog;
		EXPECT_EQ( std::string::npos, l_strLog.find( "No render engine" ) ) << l_strLog;
		EXPECT_EQ( std::string::npos, l_strLog.find( "OglCompatBackend" ) ) << l_strLog;
	}
}

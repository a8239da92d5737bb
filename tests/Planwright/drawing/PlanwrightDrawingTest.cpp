// The editor on the OpenGL 3 back-end, as a user sees it: the sample scene drawn into the render panel,
// the camera driven with the mouse and keys, pictures taken by ImageMagick from the X server.
#include "support/EditorProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

namespace
{
	using namespace std::chrono_literals;
	namespace fs = std::filesystem;

	//! Where the pixels of one colour family lie in a picture.
	struct Blob
	{
		int count = 0;
		double x = 0;
		double y = 0;
		int minLevel = 255;
		int maxLevel = 0;
	};

	typedef bool ( *ColourTest )( unsigned char const * p_pixel );

	bool IsRed( unsigned char const * p ) { return p[0] > 60 && p[0] > 2 * p[1] + 20 && p[0] > 2 * p[2] + 20; }
	bool IsGreen( unsigned char const * p ) { return p[1] > 60 && p[1] > p[0] + 40 && p[1] > p[2] + 40; }
	bool IsBlue( unsigned char const * p ) { return p[2] > 60 && p[2] > p[0] + 40 && p[2] > p[1] + 20; }
	bool IsGold( unsigned char const * p ) { return p[0] > 80 && p[1] > 50 && p[0] > p[2] + 60 && p[1] > p[2] + 30 && p[1] < p[0]; }

	Blob Find( TrivetTest::RgbImage const & p_image, ColourTest p_test, int p_iChannel )
	{
		Blob l_blob;

		for ( int y = 0; y < p_image.height; ++y )
		{
			for ( int x = 0; x < p_image.width; ++x )
			{
				unsigned char const * l_pPixel = p_image.At( x, y );

				if ( p_test( l_pPixel ) )
				{
					l_blob.count++;
					l_blob.x += x;
					l_blob.y += y;
					l_blob.minLevel = std::min< int >( l_blob.minLevel, l_pPixel[p_iChannel] );
					l_blob.maxLevel = std::max< int >( l_blob.maxLevel, l_pPixel[p_iChannel] );
				}
			}
		}

		if ( l_blob.count )
		{
			l_blob.x /= l_blob.count;
			l_blob.y /= l_blob.count;
		}

		return l_blob;
	}

	std::vector< std::string > LogMessages( std::string const & p_strText )
	{
		std::vector< std::string > l_result;
		std::istringstream l_stream( p_strText );
		std::string l_line;

		while ( std::getline( l_stream, l_line ) )
		{
			l_result.push_back( l_line.size() >= 25 ? l_line.substr( 25 ) : l_line );
		}

		return l_result;
	}

	class PlanwrightDrawing : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			std::string l_strScene = ( fs::path( TrivetTest::BinaryFolder() ).parent_path() / "samples" / "sample.tscn" ).string();
			m_pEditor = std::make_unique< TrivetTest::EditorProcess >( TrivetTest::BinaryFolder() + "/Planwright", m_folder.Path().string(), std::vector< std::string >{ l_strScene } );
			ASSERT_TRUE( m_pEditor->IsStarted() );
			TrivetTest::XTopWindow l_dialog = m_pEditor->WaitForDialog( 120s );
			ASSERT_NE( 0ul, l_dialog.id ) << m_pEditor->ReadFile( "stdout.txt" );
			ASSERT_TRUE( m_pEditor->SendKeys( l_dialog.id, "alt+n" ) );
			m_frame = m_pEditor->WaitForFrame( "Planwright", 600, 120s );
			ASSERT_NE( 0ul, m_frame.id ) << m_pEditor->ReadFile( "Planwright.log" );
			ASSERT_TRUE( m_pEditor->WaitForText( "Planwright.log", "Materials read", 120s ) ) << m_pEditor->ReadFile( "Planwright.log" );

			// The render panel: the frame's largest inner window (the GL child window has its size too).
			for ( TrivetTest::XTopWindow const & l_window : m_pEditor->Windows().Descendants( m_frame.id ) )
			{
				if ( l_window.width < m_frame.width + 1 && l_window.height < m_frame.height && l_window.width * l_window.height > m_panel.width * m_panel.height )
				{
					m_panel = l_window;
				}
			}

			ASSERT_GT( m_panel.width, 400 );
			ASSERT_GT( m_panel.height, 300 );
		}

		void TearDown() override
		{
			if ( m_pEditor && m_pEditor->IsRunning() && m_frame.id )
			{
				m_pEditor->Windows().RequestClose( m_frame.id );
				m_pEditor->WaitForExit( 120s );
			}
		}

		//! The panel's picture once the engine has drawn a few frames more.
		TrivetTest::RgbImage Picture( std::string const & p_strName )
		{
			std::this_thread::sleep_for( 1500ms );
			TrivetTest::RgbImage l_image = m_pEditor->Screenshot( m_panel.id, p_strName );
			EXPECT_FALSE( l_image.IsEmpty() );
			return l_image;
		}

		bool Xdo( std::string const & p_strArguments )
		{
			return TrivetTest::EditorProcess::XdoTool( p_strArguments );
		}

		//! Moves the pointer to a point of the panel.
		bool PointAt( int p_x, int p_y )
		{
			return Xdo( "mousemove --sync " + std::to_string( m_frame.x + m_panel.x + p_x ) + " " + std::to_string( m_frame.y + m_panel.y + p_y ) );
		}

		TrivetTest::TempFolder m_folder;
		std::unique_ptr< TrivetTest::EditorProcess > m_pEditor;
		TrivetTest::XTopWindow m_frame;
		TrivetTest::XTopWindow m_panel;
	};

	TEST_F( PlanwrightDrawing, DrawsTheLitSampleSceneAndFollowsTheCamera )
	{
		TrivetTest::RgbImage l_start = Picture( "start" );
		ASSERT_FALSE( l_start.IsEmpty() );
		double const l_cx = l_start.width / 2.0;
		double const l_cy = l_start.height / 2.0;

		// The stage is at the origin, 5 units in front of the camera: the ball above the middle, the ring at the upper
		// right, the cone at the lower left, the cylinder at the lower right.
		Blob l_ball = Find( l_start, IsRed, 0 );
		Blob l_ring = Find( l_start, IsGold, 0 );
		Blob l_cone = Find( l_start, IsGreen, 1 );
		Blob l_pillar = Find( l_start, IsBlue, 2 );
		ASSERT_GT( l_ball.count, 500 );
		EXPECT_NEAR( l_cx, l_ball.x, l_start.width * 0.03 );
		EXPECT_LT( l_ball.y, l_cy );
		ASSERT_GT( l_ring.count, 200 );
		EXPECT_GT( l_ring.x, l_cx + l_start.width * 0.1 );
		EXPECT_LT( l_ring.y, l_cy );
		ASSERT_GT( l_cone.count, 200 );
		EXPECT_LT( l_cone.x, l_cx );
		EXPECT_GT( l_cone.y, l_cy );
		ASSERT_GT( l_pillar.count, 200 );
		EXPECT_GT( l_pillar.x, l_cx );
		EXPECT_GT( l_pillar.y, l_cy );
		// Lit, not flat: the ball's red ranges from its shaded side to its highlight.
		EXPECT_GT( l_ball.maxLevel - l_ball.minLevel, 60 );

		// A left drag 40 pixels to the right turns the camera: the ball moves sideways.
		ASSERT_TRUE( PointAt( 100, 100 ) );
		ASSERT_TRUE( Xdo( "mousedown 1" ) );
		ASSERT_TRUE( PointAt( 120, 100 ) );
		ASSERT_TRUE( PointAt( 140, 100 ) );
		ASSERT_TRUE( Xdo( "mouseup 1" ) );
		Blob l_turned = Find( Picture( "turned" ), IsRed, 0 );
		ASSERT_GT( l_turned.count, 100 );
		EXPECT_GT( std::abs( l_turned.x - l_ball.x ), l_start.width * 0.05 );
		EXPECT_NEAR( l_ball.y, l_turned.y, l_start.height * 0.05 );

		// R brings the camera back where it started: the start picture again.
		// Keys go to the focused widget of the focused top-level window: the panel, focused by the drag.
		ASSERT_TRUE( m_pEditor->SendKeys( m_frame.id, "r" ) );
		Blob l_back = Find( Picture( "reset" ), IsRed, 0 );
		EXPECT_NEAR( l_ball.count, l_back.count, l_ball.count * 0.03 );
		EXPECT_NEAR( l_ball.x, l_back.x, 2.0 );
		EXPECT_NEAR( l_ball.y, l_back.y, 2.0 );

		// Three wheel notches away from the user bring the camera closer: the ball grows; four towards the
		// user take it further than at the start: the ball shrinks.
		ASSERT_TRUE( PointAt( 200, 200 ) );
		ASSERT_TRUE( Xdo( "click --repeat 3 --delay 100 4" ) );
		Blob l_closer = Find( Picture( "closer" ), IsRed, 0 );
		EXPECT_GT( l_closer.count, l_back.count * 1.2 );
		ASSERT_TRUE( Xdo( "click --repeat 6 --delay 100 5" ) );
		Blob l_further = Find( Picture( "further" ), IsRed, 0 );
		EXPECT_LT( l_further.count, l_back.count * 0.9 );
		EXPECT_GT( l_further.count, 100 );

		// A right drag 80 pixels to the right slides the camera one unit: the ball moves sideways.
		ASSERT_TRUE( PointAt( 100, 300 ) );
		ASSERT_TRUE( Xdo( "mousedown 3" ) );
		ASSERT_TRUE( PointAt( 140, 300 ) );
		ASSERT_TRUE( PointAt( 180, 300 ) );
		ASSERT_TRUE( Xdo( "mouseup 3" ) );
		Blob l_slid = Find( Picture( "slid" ), IsRed, 0 );
		EXPECT_GT( std::abs( l_slid.x - l_further.x ), l_start.width * 0.03 );
		EXPECT_NEAR( l_further.y, l_slid.y, l_start.height * 0.03 );

		// Closed by its close box: the shutdown runs to its end and the program exits cleanly.
		ASSERT_TRUE( m_pEditor->Windows().RequestClose( m_frame.id ) );
		EXPECT_EQ( 0, m_pEditor->WaitForExit( 120s ) ) << m_pEditor->ReadFile( "stdout.txt" );
		std::vector< std::string > l_log = LogMessages( m_pEditor->ReadFile( "Planwright.log" ) );
		ASSERT_GE( l_log.size(), 2u );
		EXPECT_EQ( "Trivet3D closed", l_log.back() );
		std::string l_strLog = m_pEditor->ReadFile( "Planwright.log" );
		EXPECT_EQ( std::string::npos, l_strLog.find( "X error" ) );
		// OpenGL 3 loaded: OpenGL 2 is never tried.
		EXPECT_NE( std::string::npos, l_strLog.find( "Plugin name [OglCoreBackend.so]" ) );
		EXPECT_EQ( std::string::npos, l_strLog.find( "OglCompatBackend" ) );
		std::size_t l_uiInitialised = l_strLog.find( "Trivet3D Initialised" );
		std::size_t l_uiWindow = l_strLog.find( "RenderWindow Initialised" );
		std::size_t l_uiScene = l_strLog.find( "Scene cleared" );
		ASSERT_NE( std::string::npos, l_uiInitialised );
		EXPECT_LT( l_uiInitialised, l_uiWindow );
		EXPECT_LT( l_uiWindow, l_uiScene );
		EXPECT_NE( std::string::npos, l_uiScene );
		EXPECT_EQ( "Closing Trivet3D", l_log[l_log.size() - 2] );
	}

	// Without the OpenGL 3 back-end in the program's folder, "No" falls back on OpenGL 2, which draws the scene.
	TEST( PlanwrightFallback, OpenGl2StandsInWhenOpenGl3IsMissing )
	{
		TrivetTest::TempFolder l_folder;
		fs::path l_bin = l_folder.Path() / "bin";
		fs::create_directories( l_bin );
		fs::create_directories( l_folder.Path() / "work" );
		fs::path l_built( TrivetTest::BinaryFolder() );
		fs::copy_file( l_built / "Planwright", l_bin / "Planwright" );
		fs::copy_file( l_built / "OglCompatBackend.so", l_bin / "OglCompatBackend.so" );

		for ( char const * l_szLibrary : { "libTrivet3D.so", "libGuiCommon.so", "libCgRuntime.so" } )
		{
			fs::create_symlink( l_built / l_szLibrary, l_bin / l_szLibrary );
		}

		std::string l_strScene = ( l_built.parent_path() / "samples" / "sample.tscn" ).string();
		TrivetTest::EditorProcess l_editor( ( l_bin / "Planwright" ).string(), ( l_folder.Path() / "work" ).string(), { l_strScene } );
		ASSERT_TRUE( l_editor.IsStarted() );
		TrivetTest::XTopWindow l_dialog = l_editor.WaitForDialog( 120s );
		ASSERT_NE( 0ul, l_dialog.id );
		ASSERT_TRUE( l_editor.SendKeys( l_dialog.id, "alt+n" ) );
		TrivetTest::XTopWindow l_frame = l_editor.WaitForFrame( "Planwright", 600, 120s );
		ASSERT_NE( 0ul, l_frame.id );
		ASSERT_TRUE( l_editor.WaitForText( "Planwright.log", "Materials read", 120s ) ) << l_editor.ReadFile( "Planwright.log" );
		std::this_thread::sleep_for( 2s );

		TrivetTest::XTopWindow l_panel;
		for ( TrivetTest::XTopWindow const & l_window : l_editor.Windows().Descendants( l_frame.id ) )
		{
			if ( l_window.height < l_frame.height && l_window.width * l_window.height > l_panel.width * l_panel.height )
			{
				l_panel = l_window;
			}
		}

		TrivetTest::RgbImage l_image = l_editor.Screenshot( l_panel.id, "compat" );
		ASSERT_FALSE( l_image.IsEmpty() );
		Blob l_ball = Find( l_image, IsRed, 0 );
		EXPECT_GT( l_ball.count, 500 );
		EXPECT_NEAR( l_image.width / 2.0, l_ball.x, l_image.width * 0.03 );

		ASSERT_TRUE( l_editor.Windows().RequestClose( l_frame.id ) );
		EXPECT_EQ( 0, l_editor.WaitForExit( 120s ) ) << l_editor.ReadFile( "stdout.txt" );
		std::vector< std::string > l_log = LogMessages( l_editor.ReadFile( "Planwright.log" ) );
		auto l_find = [&l_log]( std::string const & p_strLine )
		{
			return std::size_t( std::find( l_log.begin(), l_log.end(), p_strLine ) - l_log.begin() );
		};
		std::size_t l_uiCoreFailed = l_find( "***ERROR*** Root :: LoadPlugin - Fail" );
		std::size_t l_uiCompat = l_find( "Plugin name [OglCompatBackend.so]" );
		std::size_t l_uiStarted = l_find( "Trivet3D Initialised" );
		ASSERT_LT( l_uiStarted, l_log.size() );
		EXPECT_LT( l_find( "Plugin name [OglCoreBackend.so]" ), l_uiCoreFailed );
		EXPECT_LT( l_uiCoreFailed, l_uiCompat );
		EXPECT_LT( l_uiCompat, l_uiStarted );
		EXPECT_EQ( "Trivet3D closed", l_log.back() );
	}
}

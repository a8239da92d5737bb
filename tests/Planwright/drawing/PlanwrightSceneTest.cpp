// Opening scenes in the running editor on the OpenGL 3 back-end: the material file beside the scene, the
// failures that leave the editor running, and F5's reload of the stored path.
#include "support/EditorProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
	using namespace std::chrono_literals;
	namespace fs = std::filesystem;

	std::size_t Count( std::string const & p_strText, std::string const & p_strLine )
	{
		std::size_t l_uiCount = 0;
		std::istringstream l_stream( p_strText );
		std::string l_line;

		while ( std::getline( l_stream, l_line ) )
		{
			l_uiCount += ( l_line.size() >= 25 && l_line.substr( 25 ) == p_strLine ) ? 1 : 0;
		}

		return l_uiCount;
	}

	struct SceneCase
	{
		char const * name;
		//! The scene file handed to the editor, relative to the case's folder.
		char const * scene;
		//! The material file written, relative to the case's folder (none when empty).
		char const * materials;
		//! Whether the scene file is written.
		bool writeScene;
		//! Lines the log holds once per opening; "{scene}" stands for the scene's path.
		std::vector< std::string > expected;
		//! Lines it never holds.
		std::vector< std::string > absent;
	};

	void PrintTo( SceneCase const & p_case, std::ostream * p_pStream )
	{
		*p_pStream << p_case.name;
	}

	char const * const s_scene = "scene_node Holder\n{\n\tposition 0 0 0\n}\nobject Box\n{\n\tparent Holder\n\tmesh BoxMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial Red\n\t}\n}\n";
	char const * const s_materials = "material Red\n{\n\tpass\n\t{\n\t\tdiffuse 1 0 0 1\n\t}\n}\n";

	class PlanwrightScenes : public ::testing::TestWithParam< SceneCase >
	{
	};

	TEST_P( PlanwrightScenes, OpensAndReloadsTheStoredScene )
	{
		SceneCase const & l_case = GetParam();
		TrivetTest::TempFolder l_folder;
		fs::path l_root = l_folder.Path();
		fs::create_directories( l_root / "work" );

		auto l_write = [&l_root]( std::string const & p_strName, char const * p_szText )
		{
			fs::create_directories( ( l_root / p_strName ).parent_path() );
			std::ofstream( l_root / p_strName, std::ios::binary ) << p_szText;
		};

		if ( l_case.writeScene )
		{
			l_write( l_case.scene, s_scene );
		}

		if ( *l_case.materials )
		{
			l_write( l_case.materials, s_materials );
		}

		std::string l_strScene = ( l_root / l_case.scene ).string();
		std::vector< std::string > l_expected = l_case.expected;

		for ( std::string & l_strLine : l_expected )
		{
			std::size_t l_pos = l_strLine.find( "{scene}" );

			if ( l_pos != std::string::npos )
			{
				l_strLine.replace( l_pos, 7, l_strScene );
			}
		}

		TrivetTest::EditorProcess l_editor( TrivetTest::BinaryFolder() + "/Planwright", ( l_root / "work" ).string(), { l_strScene } );
		ASSERT_TRUE( l_editor.IsStarted() ) << l_editor.Server().GetError();
		TrivetTest::XTopWindow l_dialog = l_editor.WaitForDialog( 120s );
		ASSERT_NE( 0ul, l_dialog.id );
		ASSERT_TRUE( l_editor.SendKeys( l_dialog.id, "alt+n" ) );
		TrivetTest::XTopWindow l_frame = l_editor.WaitForFrame( "Planwright", 600, 120s );
		ASSERT_NE( 0ul, l_frame.id );
		ASSERT_TRUE( l_editor.WaitForText( "Planwright.log", l_expected.back(), 120s ) ) << l_editor.ReadFile( "Planwright.log" );

		// F5, released over the render panel, opens the stored path again.
		ASSERT_TRUE( TrivetTest::EditorProcess::XdoTool( "mousemove --sync " + std::to_string( l_frame.x + 400 ) + " " + std::to_string( l_frame.y + 300 ) ) );
		ASSERT_TRUE( l_editor.SendKeys( l_frame.id, "F5" ) );
		auto l_end = std::chrono::steady_clock::now() + 120s;
		while ( Count( l_editor.ReadFile( "Planwright.log" ), l_expected.back() ) < 2 && std::chrono::steady_clock::now() < l_end )
		{
			std::this_thread::sleep_for( 100ms );
		}

		EXPECT_TRUE( l_editor.IsRunning() );
		ASSERT_TRUE( l_editor.Windows().RequestClose( l_frame.id ) );
		EXPECT_EQ( 0, l_editor.WaitForExit( 120s ) ) << l_editor.ReadFile( "stdout.txt" );

		std::string l_strLog = l_editor.ReadFile( "Planwright.log" );
		for ( std::string const & l_strLine : { std::string( "Scene cleared" ), std::string( "Mesh manager cleared" ), std::string( "Material manager cleared" ), l_strScene } )
		{
			EXPECT_EQ( 2u, Count( l_strLog, l_strLine ) ) << l_strLine << "\n" << l_strLog;
		}

		for ( std::string const & l_strLine : l_expected )
		{
			EXPECT_EQ( 2u, Count( l_strLog, l_strLine ) ) << l_strLine << "\n" << l_strLog;
		}

		for ( std::string const & l_strText : l_case.absent )
		{
			EXPECT_EQ( std::string::npos, l_strLog.find( l_strText ) ) << l_strText << "\n" << l_strLog;
		}
	}

	INSTANTIATE_TEST_SUITE_P( Files, PlanwrightScenes, ::testing::Values(
		SceneCase{ "SceneAndMaterials", "box.tscn", "box.tmtl", true,
			{ "Materials read", "Material Red created", "SceneFileParser : Finished parsing script [box.tscn]" },
			{ "Can't read materials", "Can't read the scene" } },
		// Every "tscn" of the path names the material file: here the folder's too.
		SceneCase{ "FolderNamedAfterTheExtension", "tscn/box.tscn", "tmtl/box.tmtl", true,
			{ "Materials read", "SceneFileParser : Finished parsing script [box.tscn]" },
			{ "Can't read materials" } },
		SceneCase{ "NoMaterialFile", "box.tscn", "", true,
			{ "Can't read materials" },
			{ "Materials read", "Parsing scene file [box.tscn]", "Material Red created" } },
		SceneCase{ "NoSceneFile", "box.tscn", "box.tmtl", false,
			{ "Materials read", "***ERROR*** MainFrame :: LoadScene - Can't read the scene: Impossible de charger le fichier {scene}" },
			{ "Finished parsing script [box.tscn]" } } ),
		[]( ::testing::TestParamInfo< SceneCase > const & p_info ) { return std::string( p_info.param.name ); } );
}

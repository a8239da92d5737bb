/*
 * Runs whole scripts through the scene file parser and checks what reaches the main scene and what
 * is reported. A parse reads lines into a temporary scene named "TmpScene", sends each one to the
 * directives of the current section, then merges its objects into "MainScene". Bad lines are
 * reported with their number and the parse goes on, so many tests expect both a true result and a
 * list of reports. Later tests cover refused files, parses in two threads, a scene written and
 * read back, and encoded text. The log and the scene are shared inside a test, so loops clear them
 * between cases.
 */
#include "ScriptFixture.h"

#include "Trivet3D/script/SceneFileContext.h"

#include "trivetutils/Colour.h"
#include "trivetutils/Exception.h"
#include "trivetutils/Quaternion.h"

#include "Trivet3D/material/Material.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/PointLight.h"
#include "Trivet3D/scene/SpotLight.h"
#include "Trivet3D/scene/Viewport.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/MeshLoader.h"
#include "Trivet3D/scene/MeshManager.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <thread>

using Trivet::String;
using Trivet::Utils::File;
using Trivet3D::SceneFileContext;
using Trivet3D::SceneFileContextPtr;
using TrivetTest::ScriptFixture;

namespace
{
	// Names the suite after the type under test, as TEST_F uses one name for suite and fixture.
	// Inside this file the engine's parser is therefore written Trivet3D::SceneFileParser.
	typedef ScriptFixture SceneFileParser;

	//! A parser with sections of its own: "custom" at the root opens section 30, whose lines it records.
	class DerivedParser : public Trivet3D::SceneFileParser
	{
	public:
		// The base constructor runs first; the three directives are then added to the root section
		// beside the built-in ones, which stay usable: the scripts below also contain scene_node.
		explicit DerivedParser( Trivet3D::SceneManager * p_pManager )
			: Trivet3D::SceneFileParser( p_pManager )
		{
			// The directive selects the section and returns true. The "{" that follows is taken by
			// the parser itself and never reaches _delegateParser.
			_addParser( SceneFileContext::eSECTION_ROOT, "custom", []( String &, SceneFileContextPtr p_pContext )
			{
				p_pContext->m_eSection = 30;
				return true;
			} );
			_addParser( SceneFileContext::eSECTION_ROOT, "throw_std", []( String & p_strParams, SceneFileContextPtr p_pContext ) -> bool
			{
				// A directive that opened its section before failing must not leave it open.
				p_pContext->m_eSection = SceneFileContext::eSECTION_NODE;
				// The parameters are the rest of the line, so "throw_std now" gives the message
				// "boom now", which the report must carry.
				throw std::runtime_error( "boom " + p_strParams );
			} );
			_addParser( SceneFileContext::eSECTION_ROOT, "throw_bool", []( String &, SceneFileContextPtr ) -> bool
			{
				// Not a std::exception, so there is no message to quote: the report falls back to
				// "engine error".
				throw false;
			} );
		}

		std::vector< std::string > m_arrayLines;
		// Line numbers in the script, one for each entry of m_arrayLines. Blank and comment lines
		// are counted though they are not recorded.
		std::vector< uint64_t > m_arrayLineNumbers;

	private:
		// Called for the lines of section 30, which has no directives in this class. Lines arrive
		// trimmed, without blank or comment lines, but the closing brace does arrive.
		bool _delegateParser( String & p_strLine )override
		{
			m_arrayLines.push_back( p_strLine );
			m_arrayLineNumbers.push_back( GetContext()->m_ullLine );

			// Closing the section is the delegate's own task. Without this the section would stay
			// 30, and the "scene_node A" that follows in the script would be recorded here instead
			// of making a node.
			if ( p_strLine == "}" )
			{
				GetContext()->m_eSection = SceneFileContext::eSECTION_ROOT;
			}

			// False, as no line of this section opens a block of its own.
			return false;
		}
	};

	// The exact log text for a line whose keyword the current section does not know. The text is
	// the trimmed line, not only its first word.
	std::string Warning( int p_iLine, std::string const & p_strText )
	{
		return "***WARNING*** Parser not found @ line #" + std::to_string( p_iLine ) + " : " + p_strText;
	}

	// The exact log text for an error found while a line is handled; directives and the
	// end-of-file check share this form.
	std::string Error( int p_iLine, std::string const & p_strText )
	{
		return "Error Line #" + std::to_string( p_iLine ) + " / " + p_strText;
	}

	std::string const cuEndOfFile = "Parsing Error : ParseScript -> unexpected end of file";
}

TEST_F( SceneFileParser, EmptyAndCommentOnlyScriptsKeepTheMainSceneAmbientLight )
{
	std::vector< std::string > const l_scripts =
	{
		"",
		"\n\n",
		"// only a comment",
		"/* a block\nscene_node Hidden\n{\n}\n*/\n",
		"\t  // indented comment\n",
	};
	// Set before the parses: a script with no ambient_light must not have the temporary scene's
	// colour copied over this one by the merge.
	Trivet::Math::Colour const l_clAmbient( 0.25f, 0.5f, 0.75f, 1.0f );
	m_pMainScene->SetAmbientLight( l_clAmbient );

	for ( std::string const & l_strScript : l_scripts )
	{
		SCOPED_TRACE( l_strScript );
		m_log.Clear();
		EXPECT_TRUE( Parse( l_strScript ) );
		EXPECT_TRUE( Reports().empty() );
		EXPECT_EQ( m_pMainScene->GetAmbientLight(), l_clAmbient );
		// The range has no nodes, so the commented-out "Hidden" was not made. The root node does
		// not count here, as it is not part of this range.
		EXPECT_EQ( m_pMainScene->GetNodesIterator(), m_pMainScene->GetNodesEnd() );
		// The message gives the file name without its folder, and must appear once for each parse,
		// even when the script holds only comments.
		EXPECT_EQ( Messages( "SceneFileParser : Parsing scene file [script.tscn]" ).size(), 1u );
		EXPECT_EQ( Messages( "SceneFileParser : Finished parsing script [script.tscn]" ).size(), 1u );
	}
}

TEST_F( SceneFileParser, BlockCommentLastsUntilALineThatStartsWithItsEnd )
{
	// "*/" at the end of the opening line does not close it; text after a closing "*/" is ignored.
	ASSERT_TRUE( Parse(
		"/* opened and closed */\n"
		"scene_node Hidden\n"
		"{\n"
		"}\n"
		"  */ anything here\n"
		"scene_node Shown\n"
		"// a comment between the keyword and its brace\n"
		"\n"
		"{\n"
		"\t// inside\n"
		"\tposition 1 2 3\n"
		"}\n" ) );

	EXPECT_TRUE( Reports().empty() );
	EXPECT_FALSE( Node( "Hidden" ) );
	ASSERT_TRUE( Node( "Shown" ) );
	EXPECT_EQ( Node( "Shown" )->GetPosition(), TrivetTest::P3( 1.0f, 2.0f, 3.0f ) );
}

TEST_F( SceneFileParser, UnknownKeywordsAreReportedWithTheirLine )
{
	struct Case
	{
		std::string m_strScript;
		std::vector< std::string > m_arrayReports;
	};
	// Keywords are case-sensitive, and known only in their section: "pass" fails at the root. When
	// the opening line is unknown, its braces are unknown too, hence three reports for
	// "Scene_node". Outer spaces are trimmed, inner ones kept. "%s%n%x" must come out as written,
	// so script text may not be used as a format string.
	std::vector< Case > const l_cases =
	{
		{ "{\n", { Warning( 1, "{" ) } },
		{ "Scene_node A\n{\n}\n", { Warning( 1, "Scene_node A" ), Warning( 2, "{" ), Warning( 3, "}" ) } },
		{ "\n\npass\n", { Warning( 3, "pass" ) } },
		{ "scene_node A\n{\n\tlight   L  \n}\n", { Warning( 3, "light   L" ) } },
		{ "scene_node A\n{\n\t%s%n%x\n}\n", { Warning( 3, "%s%n%x" ) } },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strScript );
		m_log.Clear();
		// Unknown lines are reported but do not make the parse fail.
		EXPECT_TRUE( Parse( l_case.m_strScript ) );
		EXPECT_EQ( Reports(), l_case.m_arrayReports );
	}
}

TEST_F( SceneFileParser, ABraceOnTheKeywordLineClosesTheSectionAtOnce )
{
	ASSERT_TRUE( Parse( "scene_node N {\n\tposition 1 2 3\n}\n" ) );

	// The name is the rest of the line; the next line is read again at the root.
	EXPECT_EQ( Reports(), ( std::vector< std::string >{ Warning( 2, "position 1 2 3" ), Warning( 3, "}" ) } ) );
	// The node is still made and merged, but with the brace in its name. Its position stays at the
	// origin because the position line was read at the root, where that keyword is unknown.
	ASSERT_TRUE( Node( "N {" ) );
	EXPECT_EQ( Node( "N {" )->GetPosition(), TrivetTest::P3( 0.0f, 0.0f, 0.0f ) );
}

TEST_F( SceneFileParser, ASectionOpenAtTheEndIsReportedAndItsObjectsKept )
{
	struct Case
	{
		std::string m_strScript;
		// Line number expected in the end-of-file report.
		int m_iLine;
	};
	// The read that meets the end of the file counts as a line when the file ends with a line end.
	std::vector< Case > const l_cases =
	{
		{ "scene_node A\n{\n\tposition 1 2 3\n", 4 },
		{ "scene_node A\n{\n\tposition 1 2 3", 3 },
		{ "scene_node A\n{\n\tposition 1 2 3\n}\nobject O\n{\n\tparent A\n\tmesh M\n\t{\n\t\ttype cube 1 1 1", 10 },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strScript );
		m_log.Clear();
		// Each script makes its own "A". The scene is cleared at the head of the loop and not at
		// its end, so the objects of the last case are still there for the checks after it.
		m_pMainScene->ClearScene();
		EXPECT_TRUE( Parse( l_case.m_strScript ) );
		std::vector< std::string > l_arrayReports = Reports();
		ASSERT_FALSE( l_arrayReports.empty() );
		// Only the last report is compared, as the end of the file is met after all other lines.
		EXPECT_EQ( l_arrayReports.back(), Error( l_case.m_iLine, cuEndOfFile ) );
		ASSERT_TRUE( Node( "A" ) );
		EXPECT_EQ( Node( "A" )->GetPosition(), TrivetTest::P3( 1.0f, 2.0f, 3.0f ) );
		ExpectAllInMainScene();
	}

	// The open object was closed as its "}" would: registered, on its node, with its mesh.
	Trivet3D::GeometryPtr l_pGeometry = m_pMainScene->GetGeometry( "O" );
	ASSERT_TRUE( l_pGeometry );
	EXPECT_EQ( l_pGeometry->GetParent(), Node( "A" ).get() );
	EXPECT_TRUE( l_pGeometry->GetMesh() );
}

TEST_F( SceneFileParser, TheLastLineIsReadAgainAfterAnImplicitClose )
{
	ASSERT_TRUE( Parse( "scene_node A\nscene_node B" ) );

	EXPECT_EQ( Reports(), ( std::vector< std::string >{ Error( 2, cuEndOfFile ) } ) );
	EXPECT_TRUE( Node( "A" ) );
	EXPECT_TRUE( Node( "B" ) );
}

TEST_F( SceneFileParser, LongLinesAreCutEveryThousandCharacters )
{
	std::string const l_strPrefix = "Parser not found @ line #1 : ";
	// Unknown keywords are reported in at most 255 characters.
	std::string const l_strCut( 255 - l_strPrefix.size(), 'x' );
	// 2500 characters are read as pieces of 1000, 1000 and 500. Each counts as a line, so the
	// three reports carry the numbers 1, 2 and 3.
	ASSERT_TRUE( Parse( std::string( 2500, 'x' ) ) );
	EXPECT_EQ( Reports(), ( std::vector< std::string >{ Warning( 1, l_strCut ), Warning( 2, l_strCut ), Warning( 3, l_strCut ) } ) );

	// A line of exactly 1000 characters and its line end make two lines.
	m_log.Clear();
	ASSERT_TRUE( Parse( std::string( 1000, 'y' ) + "\nzz\n" ) );
	std::vector< std::string > l_arrayReports = Reports();
	ASSERT_EQ( l_arrayReports.size(), 2u );
	EXPECT_EQ( l_arrayReports[1], Warning( 3, "zz" ) );
}

TEST_F( SceneFileParser, CrlfLfAndCrScriptsGiveTheSameResult )
{
	// Holds one error and one unknown line around a blank one, so the expected numbers 4 and 7
	// also show that each line end counts once in all three forms.
	std::string const l_strScript =
		"scene_node A\n"
		"{\n"
		"\tposition 1 2 3\n"
		"\tscale 1 2\n"
		"}\n"
		"\n"
		"unknown line\n"
		"scene_node B\n"
		"{\n"
		"\tattach_to A\n"
		"\torientation 0 0 0 1\n"
		"}\n";
	std::string l_strCr = l_strScript;
	std::replace( l_strCr.begin(), l_strCr.end(), '\n', '\r' );
	std::vector< std::string > const l_expected = { Error( 4, "Wrong number of args" ), Warning( 7, "unknown line" ) };

	for ( std::string const & l_strText : { l_strScript, TrivetTest::ToCrlf( l_strScript ), l_strCr } )
	{
		m_log.Clear();
		// The three texts make nodes with the same names, so those of the previous form must go
		// first.
		m_pMainScene->ClearScene();
		EXPECT_TRUE( Parse( l_strText ) );
		EXPECT_EQ( Reports(), l_expected );
		ASSERT_TRUE( Node( "A" ) );
		ASSERT_TRUE( Node( "B" ) );
		EXPECT_EQ( Node( "A" )->GetPosition(), TrivetTest::P3( 1.0f, 2.0f, 3.0f ) );
		EXPECT_EQ( Node( "B" )->GetParent(), Node( "A" ).get() );
	}

	// The open section at the end is reported at the same line.
	for ( std::string const & l_strText : { std::string( "scene_node A\n{\n" ), TrivetTest::ToCrlf( "scene_node A\n{\n" ) } )
	{
		m_log.Clear();
		EXPECT_TRUE( Parse( l_strText ) );
		EXPECT_EQ( Reports(), ( std::vector< std::string >{ Error( 3, cuEndOfFile ) } ) );
	}
}

TEST_F( SceneFileParser, MixedIndentationIsTrimmedOnBothSides )
{
	// Spaces and tabs are removed before and after the keyword line, the braces and the directive.
	// The node is therefore named "A" without its trailing blanks, and "{" followed by a tab still
	// opens the block.
	ASSERT_TRUE( Parse( "\t \tscene_node A \t\n \t{\t\n \t position 1 2 3\t \n}  \n" ) );

	EXPECT_TRUE( Reports().empty() );
	ASSERT_TRUE( Node( "A" ) );
	EXPECT_EQ( Node( "A" )->GetPosition(), TrivetTest::P3( 1.0f, 2.0f, 3.0f ) );
}

TEST_F( SceneFileParser, AFileNotOpenForReadingGivesFalseAtOnce )
{
	std::string l_strPath = m_folder.Write( "empty.tscn", "scene_node A\n{\n}\n" );
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );

	{
		// A file open for writing only cannot be read, so it is refused.
		File l_file( Trivet::Utils::Path( m_folder.File( "written.tscn" ) ), File::eWrite );
		EXPECT_FALSE( l_parser.ParseFile( l_file, Trivet3D::SceneNodePtr() ) );
	}
	{
		// At its end already.
		File l_file( Trivet::Utils::Path( l_strPath ), File::eRead );
		String l_strAll;
		// Reads the whole file, so the position is at the end when the parser gets it. The parser
		// does not go back to the start, though the file holds a valid script.
		l_file.CopyToString( l_strAll );
		EXPECT_FALSE( l_parser.ParseFile( l_file, Trivet3D::SceneNodePtr() ) );
	}

	// Both refusals come before the first log message and before the temporary scene is made.
	EXPECT_TRUE( m_log.Messages().empty() );
	EXPECT_FALSE( m_pManager->GetElementByName( "TmpScene" ) );
	// Given a path, a missing file throws, whereas an unusable open file gives false. Callers that
	// pass a path must be ready for both.
	EXPECT_THROW( l_parser.ParseFile( String( m_folder.File( "missing.tscn" ) ), Trivet3D::SceneNodePtr() ), Trivet::Utils::Exception );
}

TEST_F( SceneFileParser, ADirectiveThatThrowsIsReportedAndTheParseGoesOn )
{
	DerivedParser l_parser( m_pManager.get() );
	std::string l_strPath = m_folder.Write( "throw.tscn", "throw_std now\n{\nthrow_bool\nscene_node After\n{\n}\n" );

	EXPECT_TRUE( l_parser.ParseFile( String( l_strPath ), Trivet3D::SceneNodePtr() ) );
	EXPECT_EQ( Reports(), ( std::vector< std::string >
	{
		Error( 1, "Directive <throw_std> : boom now" ),
		Warning( 2, "{" ),
		Error( 3, "Directive <throw_bool> : engine error" ),
	} ) );
	EXPECT_TRUE( Node( "After" ) );
}

TEST_F( SceneFileParser, LinesOfADerivedSectionGoToTheDelegate )
{
	DerivedParser l_parser( m_pManager.get() );
	std::string l_strPath = m_folder.Write( "derived.tscn", "custom\n// comment\n{\n  first line  \n\nsecond\n}\nscene_node A\n{\n}\n" );

	EXPECT_TRUE( l_parser.ParseFile( String( l_strPath ), Trivet3D::SceneNodePtr() ) );
	EXPECT_EQ( l_parser.m_arrayLines, ( std::vector< std::string >{ "first line", "second", "}" } ) );
	EXPECT_EQ( l_parser.m_arrayLineNumbers, ( std::vector< uint64_t >{ 4, 6, 7 } ) );
	EXPECT_TRUE( Reports().empty() );
	EXPECT_TRUE( Node( "A" ) );
}

TEST_F( SceneFileParser, OneParserParsesFilesOneAfterAnother )
{
	// One parser and one context for both files, so anything not reset after the first would show
	// in the second.
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	std::string l_strFirst = m_folder.Write( "first.tscn", "scene_node A\n{\n\tposition 1\n}\n" );
	// The second script's names are looked up among its own objects.
	std::string l_strSecond = m_folder.Write( "second.tscn", "scene_node B\n{\n\tscale 1\n\tattach_to A\n}\n" );

	EXPECT_TRUE( l_parser.ParseFile( String( l_strFirst ), Trivet3D::SceneNodePtr() ) );
	// The temporary scene stays registered in the manager after the parse, and the pointer is kept
	// to compare it later.
	Trivet3D::ScenePtr l_pTemporary = m_pManager->GetElementByName( "TmpScene" );
	ASSERT_TRUE( l_pTemporary );
	// "A" is in the main scene by now, yet attach_to does not find it, because the lookup is made
	// in the temporary scene. The parse still gives true.
	EXPECT_TRUE( l_parser.ParseFile( String( l_strSecond ), Trivet3D::SceneNodePtr() ) );

	// The line counter starts again; the registered temporary scene is reused and left empty.
	EXPECT_EQ( Reports(), ( std::vector< std::string >
	{
		Error( 3, "Wrong number of args" ),
		Error( 3, "Wrong number of args" ),
		Error( 4, "Directive <scene_node::parent> : Node A does not exist" ),
	} ) );
	EXPECT_EQ( m_pManager->GetElementByName( "TmpScene" ), l_pTemporary );
	EXPECT_EQ( l_pTemporary->GetNodesIterator(), l_pTemporary->GetNodesEnd() );
	ASSERT_TRUE( Node( "A" ) );
	ASSERT_TRUE( Node( "B" ) );
	// With its attach_to refused, B hangs from the main scene's root node after the merge.
	EXPECT_EQ( Node( "B" )->GetParent(), m_pMainScene->GetRootNode().get() );
	ExpectAllInMainScene();
	// The context lets go of the scene and the file when a parse ends. The file in particular may
	// be a local of the caller, so the pointer must not outlive the call.
	EXPECT_EQ( l_parser.GetContext()->m_pScene, nullptr );
	EXPECT_EQ( l_parser.GetContext()->m_pFile, nullptr );
}

TEST_F( SceneFileParser, AFolderIsNoScript )
{
	std::filesystem::path const l_folder = m_folder.Path() / "scripts.tscn";
	std::filesystem::create_directories( l_folder );
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	EXPECT_FALSE( l_parser.ParseFile( String( l_folder.string() ), Trivet3D::SceneNodePtr() ) );
	// Opening a folder as a file does not throw here; it is the parser that has to notice it.
	File l_file( Trivet::Utils::Path( l_folder.string() ), File::eRead );
	EXPECT_FALSE( l_parser.ParseFile( l_file, Trivet3D::SceneNodePtr() ) );
	std::string const l_strError = "***ERROR*** SceneFileParser : Can't parse [" + l_folder.string() + "] - it is a folder";
	// The same report twice, once for the path and once for the open file.
	EXPECT_EQ( Reports(), ( std::vector< std::string >{ l_strError, l_strError } ) );
	EXPECT_TRUE( Messages( "SceneFileParser : Parsing scene file" ).empty() );
}

TEST_F( SceneFileParser, WithoutAMainSceneTheObjectsStayInTheTemporaryScene )
{
	// A manager of its own without a "MainScene", so the merge has nowhere to go.
	Trivet3D::SceneManager l_manager;

	{
		Trivet3D::SceneFileParser l_parser( &l_manager );
		// The script itself is read without error; false comes from the merge that could not be
		// made. The node made before that is not thrown away.
		EXPECT_FALSE( l_parser.ParseFile( String( m_folder.Write( "alone.tscn", "scene_node Alone\n{\n}\n" ) ), Trivet3D::SceneNodePtr() ) );
	}

	EXPECT_EQ( Reports(), ( std::vector< std::string >{ "***ERROR*** SceneFileParser : Can't merge script [alone.tscn] - MainScene does not exist" } ) );
	Trivet3D::ScenePtr l_pTemporary = l_manager.GetElementByName( "TmpScene" );
	ASSERT_TRUE( l_pTemporary );
	EXPECT_TRUE( l_pTemporary->GetNode( "Alone" ) );

	// A later parse leaves those objects alone and merges only its own.
	Trivet3D::ScenePtr l_pMain = l_manager.CreateScene( "MainScene" );
	// The temporary scene still holds "Alone" when this parser starts. The merge therefore has to
	// tell the objects of its own parse from those already there, and may not move everything it
	// finds.
	Trivet3D::SceneFileParser l_parser( &l_manager );
	EXPECT_TRUE( l_parser.ParseFile( String( m_folder.Write( "next.tscn", "scene_node Next\n{\n}\n" ) ), Trivet3D::SceneNodePtr() ) );
	EXPECT_TRUE( l_pMain->GetNode( "Next" ) );
	EXPECT_FALSE( l_pMain->GetNode( "Alone" ) );
	EXPECT_TRUE( l_pTemporary->GetNode( "Alone" ) );
	// Merging also changes the scene that the node refers to, not only the list it is in.
	EXPECT_EQ( l_pMain->GetNode( "Next" )->GetScene(), l_pMain.get() );
}

TEST_F( SceneFileParser, AScriptOpenedByABareNameFindsItsFilesInTheCurrentFolder )
{
	// A mesh file beside the script, named relative to it: with no folder in the script's name, the
	// current folder is meant, never the file-system root.
	std::shared_ptr< Trivet3D::Mesh > l_pSaved = m_pManager->GetMeshManager()->CreateMesh( "Saved", {}, { 1.0f, 2.0f, 3.0f }, Trivet3D::eCube );
	// SaveToFile is given the folder only; the file name comes from the mesh, which gives the
	// "Saved.tmsh" used in the script.
	ASSERT_TRUE( Trivet3D::MeshLoader().SaveToFile( String( m_folder.Path().string() ), l_pSaved ) );
	m_folder.Write( "bare.tscn", "object O\n{\n\tmesh M\n\t{\n\t\tfile Saved.tmsh\n\t}\n}\n" );
	std::filesystem::path l_previous = std::filesystem::current_path();
	// The current folder belongs to the whole process. It is put back right after the parse,
	// before any check that could leave the test.
	std::filesystem::current_path( m_folder.Path() );
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	bool l_bResult = l_parser.ParseFile( String( "bare.tscn" ), Trivet3D::SceneNodePtr() );
	std::filesystem::current_path( l_previous );

	EXPECT_TRUE( l_bResult );
	EXPECT_TRUE( Reports().empty() );
	Trivet3D::GeometryPtr l_pGeometry = m_pMainScene->GetGeometry( "O" );
	ASSERT_TRUE( l_pGeometry );
	ASSERT_TRUE( l_pGeometry->GetMesh() );
	// The 8 corners of the saved cube: the mesh "M" got its data from the file.
	EXPECT_EQ( l_pGeometry->GetMesh()->GetNbVertex(), 8u );
}

TEST_F( SceneFileParser, ParsesRunOneAtATime )
{
	// Two hosts' threads parse at once into the same main scene.
	std::string l_strFirst;
	std::string l_strSecond;

	// 200 nodes for each thread, to make it likely that the two parses overlap. The name prefixes
	// differ, so every node can be looked for afterwards.
	for ( int i = 0; i < 200; ++i )
	{
		l_strFirst += "scene_node First" + std::to_string( i ) + "\n{\n\tposition 1 2 3\n}\n";
		l_strSecond += "scene_node Second" + std::to_string( i ) + "\n{\n\tscale 2 2 2\n}\n";
	}

	std::string l_strFirstPath = m_folder.Write( "a.tscn", l_strFirst );
	std::string l_strSecondPath = m_folder.Write( "b.tscn", l_strSecond );
	// Written by the other thread and read only after join, which orders the two accesses; no lock
	// is needed.
	bool l_bFirst = false;
	bool l_bSecond = false;
	std::thread l_thread( [&]()
	{
		// Each thread has its own parser, and so its own context. The manager, with its temporary
		// and main scenes, is what they share.
		Trivet3D::SceneFileParser l_parser( m_pManager.get() );
		l_bFirst = l_parser.ParseFile( String( l_strFirstPath ), Trivet3D::SceneNodePtr() );
	} );
	{
		Trivet3D::SceneFileParser l_parser( m_pManager.get() );
		l_bSecond = l_parser.ParseFile( String( l_strSecondPath ), Trivet3D::SceneNodePtr() );
	}
	// Must come before the results are read and before the locals captured by reference go out of
	// scope.
	l_thread.join();

	EXPECT_TRUE( l_bFirst );
	EXPECT_TRUE( l_bSecond );
	// Had lines of one parse been handled in the section or the scene of the other, unknown
	// keywords or missing names would be reported.
	EXPECT_TRUE( Reports().empty() );

	for ( int i = 0; i < 200; ++i )
	{
		ASSERT_TRUE( Node( "First" + std::to_string( i ) ) );
		ASSERT_TRUE( Node( "Second" + std::to_string( i ) ) );
		EXPECT_EQ( Node( "Second" + std::to_string( i ) )->GetScale(), TrivetTest::P3( 2.0f, 2.0f, 2.0f ) );
	}

	ExpectAllInMainScene();
}

namespace
{
	// Compares by component with a tolerance, as the values have been through decimal text and may
	// differ in the last digits.
	void ExpectNear( Trivet::Math::Point< float, 3 > const & p_ptValue, Trivet::Math::Point< float, 3 > const & p_ptExpected )
	{
		for ( uint32_t i = 0; i < 3; ++i )
		{
			EXPECT_NEAR( p_ptValue[i], p_ptExpected[i], 1e-5f );
		}
	}

	//! The scene written by its own writer into the folder, its meshes beside it; the text written.
	std::string WriteScene( Trivet3D::Scene const & p_scene, std::filesystem::path const & p_folder )
	{
		std::filesystem::create_directories( p_folder );
		std::string l_strPath = ( p_folder / "written.tscn" ).string();
		{
			// The file lives in a block of its own so that it is closed, with its content written
			// out, before ReadAll opens the same path.
			File l_file( Trivet::Utils::Path( l_strPath ), File::eWrite );
			EXPECT_TRUE( p_scene.Write( l_file ) );
		}
		return TrivetTest::TempFolder::ReadAll( l_strPath );
	}
}

TEST_F( SceneFileParser, AWrittenSceneReadsBackAsTheSameScene )
{
	// The host's camera, on a node of its own, is the main scene's root camera: the one the writer gives.
	Trivet3D::SceneNodePtr l_pEye = m_pMainScene->CreateSceneNode( "Eye" );
	l_pEye->SetPosition( TrivetTest::P3( 0.0f, 1.0f, 10.0f ) );
	ASSERT_TRUE( m_pMainScene->CreateCamera( "View", 100, 100, l_pEye, Trivet3D::Viewport::e2DView ) );
	// One light of each type, nodes nested two deep, and a cube, a sphere and a custom mesh. The
	// orientations have length 1, as 0.6 * 0.6 + 0.8 * 0.8 = 1, so normalising them would not
	// change the values to compare.
	ASSERT_TRUE( Parse(
		"scene_node Base\n{\n\tposition 1 2 3\n\torientation 0 0 0.6 0.8\n\tscale 2 2 2\n}\n"
		"scene_node Child\n{\n\tattach_to Base\n\tposition 0 -1 0.5\n\tscale 1 0.5 1\n}\n"
		"scene_node BulbNode\n{\n\tattach_to Child\n}\n"
		"scene_node SpotNode\n{\n\tattach_to Base\n\torientation 0 0.6 0 0.8\n}\n"
		"light Sun\n{\n\tparent RootNode\n\ttype directional\n\tdiffuse 1 0.75 0.5\n}\n"
		"light Bulb\n{\n\tparent BulbNode\n\ttype point_light\n\tposition 4 5 6\n\tambient 0.1 0.2 0.3\n\tattenuation 1 0.5 0.25\n}\n"
		"light Spot\n{\n\tparent SpotNode\n\ttype spot_light\n\tspecular 0.5 0.5 0.5\n\tattenuation 1 0 0.125\n\tcut_off 30\n\texponent 2.5\n}\n"
		"object Box\n{\n\tparent Base\n\tmesh M\n\t{\n\t\ttype cube 1 2 3\n\t}\n}\n"
		"object Ball\n{\n\tparent Child\n\tmesh M\n\t{\n\t\ttype sphere 8 2\n\t}\n}\n"
		"object Tri\n{\n\tparent SpotNode\n\tmesh M\n\t{\n\t\ttype custom\n\t\tsubmesh\n\t\t{\n"
		"\t\t\tvertex 0 0 0\n\t\t\tvertex 1 0 0\n\t\t\tvertex 0 1 0\n\t\t\tvertex 1 1 0\n"
		"\t\t\tsmoothing_group\n\t\t\t{\n\t\t\t\tface 0 1 2 3\n\t\t\t}\n\t\t}\n\t}\n}\n" ) );
	ASSERT_TRUE( Reports().empty() );
	std::string const l_strFirst = WriteScene( *m_pMainScene, m_folder.Path() / "first" );

	// Another engine reads the text, which names the mesh files written beside it.
	Trivet3D::SceneManager l_manager;
	// The reader needs this scene to merge into; without it the parse would give false.
	Trivet3D::ScenePtr l_pCopy = l_manager.CreateScene( "MainScene" );
	Trivet3D::SceneFileParser l_reader( &l_manager );
	ASSERT_TRUE( l_reader.ParseFile( String( ( m_folder.Path() / "first" / "written.tscn" ).string() ), Trivet3D::SceneNodePtr() ) );
	EXPECT_TRUE( Reports().empty() );

	std::size_t l_uiNodes = 0;

	// Goes through the original's nodes and looks each one up in the copy. The count is kept to
	// check afterwards that the copy has no others.
	for ( auto l_it = m_pMainScene->GetNodesIterator(); l_it != m_pMainScene->GetNodesEnd(); ++l_it, ++l_uiNodes )
	{
		SCOPED_TRACE( l_it->first );
		Trivet3D::SceneNodePtr l_pNode = l_pCopy->GetNode( l_it->first );
		ASSERT_TRUE( l_pNode );
		ASSERT_TRUE( l_pNode->GetParent() );
		// Parents are compared by name, since the two scenes hold different node objects.
		EXPECT_EQ( l_pNode->GetParent()->GetName(), l_it->second->GetParent()->GetName() );
		ExpectNear( l_pNode->GetPosition(), l_it->second->GetPosition() );
		ExpectNear( l_pNode->GetScale(), l_it->second->GetScale() );

		for ( uint32_t i = 0; i < 4; ++i )
		{
			EXPECT_NEAR( l_pNode->GetOrientation()[i], l_it->second->GetOrientation()[i], 1e-5f );
		}
	}

	EXPECT_EQ( std::size_t( std::distance( l_pCopy->GetNodesIterator(), l_pCopy->GetNodesEnd() ) ), l_uiNodes );
	Trivet3D::Scene::LightPtrStrMap l_mapLights = l_pCopy->GetLights();
	EXPECT_EQ( l_mapLights.size(), m_pMainScene->GetLights().size() );

	for ( auto const & l_light : m_pMainScene->GetLights() )
	{
		SCOPED_TRACE( l_light.first );
		// Checked before the lookup below: operator[] would insert a null pointer for a missing
		// name, and that would then be dereferenced.
		ASSERT_EQ( l_mapLights.count( l_light.first ), 1u );
		Trivet3D::Light const & l_copy = *l_mapLights[l_light.first];
		EXPECT_EQ( l_copy.GetLightType(), l_light.second->GetLightType() );
		ASSERT_TRUE( l_copy.GetParent() );
		EXPECT_EQ( l_copy.GetParent()->GetName(), l_light.second->GetParent()->GetName() );
		// Exact equality, unlike the positions above: the written text must keep enough digits for
		// 0.1 to come back as the same float.
		EXPECT_EQ( l_copy.GetAmbient(), l_light.second->GetAmbient() );
		EXPECT_EQ( l_copy.GetDiffuse(), l_light.second->GetDiffuse() );
		EXPECT_EQ( l_copy.GetSpecular(), l_light.second->GetSpecular() );

		// The cast gives null for lights of other classes, so cut-off and exponent are compared
		// only where they exist. The original is cast as well, and must be of the same class.
		if ( auto l_pSpot = dynamic_cast< Trivet3D::SpotLight const * >( &l_copy ) )
		{
			auto l_pOriginal = std::dynamic_pointer_cast< Trivet3D::SpotLight >( l_light.second );
			ASSERT_TRUE( l_pOriginal );
			EXPECT_FLOAT_EQ( l_pSpot->GetCutOff(), l_pOriginal->GetCutOff() );
			EXPECT_FLOAT_EQ( l_pSpot->GetExponent(), l_pOriginal->GetExponent() );
		}

		if ( auto l_pPoint = dynamic_cast< Trivet3D::PointLight const * >( &l_copy ) )
		{
			auto l_pOriginal = std::dynamic_pointer_cast< Trivet3D::PointLight >( l_light.second );
			ASSERT_TRUE( l_pOriginal );
			EXPECT_EQ( l_pPoint->GetAttenuation(), l_pOriginal->GetAttenuation() );
		}
	}

	// The root camera comes back as the copy's root camera: the merge gives it to the main scene.
	Trivet3D::Scene::CameraPtr l_pCamera = l_pCopy->GetRootCamera();

	// Any camera listed must be "View" and the root camera itself. The ASSERT after the loop is
	// what requires that there is one.
	for ( auto l_it = l_pCopy->GetCamerasIterator(); l_it != l_pCopy->GetCamerasEnd(); ++l_it )
	{
		EXPECT_EQ( l_it->first, "View" );
		EXPECT_EQ( l_it->second, l_pCamera );
	}

	ASSERT_TRUE( l_pCamera );
	ASSERT_TRUE( l_pCamera->GetParent() );
	EXPECT_EQ( l_pCamera->GetParent()->GetName(), "Eye" );
	EXPECT_EQ( l_pCamera->GetViewport()->GetType(), Trivet3D::Viewport::e2DView );

	EXPECT_EQ( l_pCopy->GetNbGeometries(), m_pMainScene->GetNbGeometries() );

	for ( auto l_it = m_pMainScene->GetGeometriesIterator(); l_it != m_pMainScene->GetGeometriesEnd(); ++l_it )
	{
		SCOPED_TRACE( l_it->first );
		Trivet3D::GeometryPtr l_pGeometry = l_pCopy->GetGeometry( l_it->first );
		ASSERT_TRUE( l_pGeometry );
		ASSERT_TRUE( l_pGeometry->GetParent() );
		EXPECT_EQ( l_pGeometry->GetParent()->GetName(), l_it->second->GetParent()->GetName() );
		std::shared_ptr< Trivet3D::Mesh > l_pMesh = l_pGeometry->GetMesh();
		std::shared_ptr< Trivet3D::Mesh > l_pOriginal = l_it->second->GetMesh();
		ASSERT_TRUE( l_pMesh );
		EXPECT_EQ( l_pMesh->GetName(), l_pOriginal->GetName() );
		EXPECT_EQ( l_pMesh->GetMeshType(), l_pOriginal->GetMeshType() );
		EXPECT_EQ( l_pMesh->GetNbFaces(), l_pOriginal->GetNbFaces() );
		// An ASSERT, as the loop below indexes the copy's submeshes by the original's count; the
		// same goes for the points.
		ASSERT_EQ( l_pMesh->GetNbSubmeshes(), l_pOriginal->GetNbSubmeshes() );

		for ( uint32_t i = 0; i < l_pOriginal->GetNbSubmeshes(); ++i )
		{
			std::shared_ptr< Trivet3D::Submesh > l_pFrom = l_pOriginal->GetSubmesh( i );
			std::shared_ptr< Trivet3D::Submesh > l_pTo = l_pMesh->GetSubmesh( i );
			ASSERT_EQ( l_pTo->GetNbPoints(), l_pFrom->GetNbPoints() );

			for ( uint32_t j = 0; j < l_pFrom->GetNbPoints(); ++j )
			{
				// Compares the points themselves and not their addresses, in order: a file that
				// changed the order of the vertices would fail.
				EXPECT_EQ( *l_pTo->GetPoint( j ), *l_pFrom->GetPoint( j ) );
			}
		}
	}

	// The copy writes the same text, camera section included.
	EXPECT_NE( l_strFirst.find( "camera View\n{\n" ), std::string::npos );
	// Also catches whatever the writer gives but the checks above do not compare. The two folders
	// have different names, so equal texts mean that the folder is not written into them.
	EXPECT_EQ( WriteScene( *l_pCopy, m_folder.Path() / "second" ), l_strFirst );
}

TEST_F( SceneFileParser, TheEditorReadsTheMaterialFileThenTheSceneFile )
{
	std::string l_strMaterials = m_folder.Write( "scene.tmtl", "material Red\n{\n\tpass\n\t{\n\t\tdiffuse 1 0 0 1\n\t}\n}\n" );
	std::string l_strScene = m_folder.Write( "scene.tscn", "scene_node N\n{\n}\nobject Box\n{\n\tparent N\n\tmesh M\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial Red\n\t}\n}\n" );

	{
		// The materials go in through an open file and the scene through a path, so both forms of
		// ParseFile are used, each with a new parser.
		File l_file( Trivet::Utils::Path( l_strMaterials ), File::eRead );
		Trivet3D::SceneFileParser l_parser( m_pManager.get() );
		EXPECT_TRUE( l_parser.ParseFile( l_file, Trivet3D::SceneNodePtr() ) );
	}
	{
		Trivet3D::SceneFileParser l_parser( m_pManager.get() );
		EXPECT_TRUE( l_parser.ParseFile( String( l_strScene ), Trivet3D::SceneNodePtr() ) );
	}

	EXPECT_TRUE( Reports().empty() );
	std::shared_ptr< Trivet3D::Material > l_pRed = m_pManager->GetMaterialManager()->GetElementByName( "Red" );
	ASSERT_TRUE( l_pRed );
	EXPECT_TRUE( m_pManager->GetMaterialManager()->IsQueued( "Red" ) );
	Trivet3D::GeometryPtr l_pBox = m_pMainScene->GetGeometry( "Box" );
	ASSERT_TRUE( l_pBox );
	ASSERT_TRUE( l_pBox->GetMesh() );
	// The material outlives the parser that read it because it is held by the material manager,
	// where the second script finds it by name. In the other order "Red" would not exist yet when
	// the mesh asks for it.
	EXPECT_EQ( l_pBox->GetMesh()->GetSubmesh( 0 )->GetMaterial(), l_pRed );
	Trivet3D::ScenePtr l_pTemporary = m_pManager->GetElementByName( "TmpScene" );
	ASSERT_TRUE( l_pTemporary );
	// Both parses used the same temporary scene, and each has to leave it empty.
	EXPECT_EQ( l_pTemporary->GetNodesIterator(), l_pTemporary->GetNodesEnd() );
	EXPECT_EQ( l_pTemporary->GetNbGeometries(), 0u );
	ExpectAllInMainScene();
}

TEST_F( SceneFileParser, AnEncodedFileIsReadInItsCharacters )
{
	// "Nœud" in UTF-16 little-endian, with CRLF line ends; the script's text reaches the directives as UTF-8.
	std::string const l_strUtf8 = "scene_node N\xC5\x93ud\r\n{\r\n\tposition 1 2 3\r\n}\r\nbad\r\n";
	std::string l_strUtf16;

	// Turns the UTF-8 text into UTF-16 by hand: each ASCII byte is followed by a zero byte, the
	// low byte being first. Only one character of the text needs more than that.
	for ( std::size_t i = 0; i < l_strUtf8.size(); ++i )
	{
		// char may be signed, and 0xC5 would then be negative and never equal the constant below.
		unsigned char l_byte = static_cast< unsigned char >( l_strUtf8[i] );

		if ( l_byte == 0xC5 )
		{
			// U+0153.
			l_strUtf16 += '\x53';
			l_strUtf16 += '\x01';
			// Skips 0x93, the second byte of the pair that has just been written as one unit.
			++i;
		}
		else
		{
			l_strUtf16 += char( l_byte );
			l_strUtf16 += '\0';
		}
	}

	// The encoding is given to the file and not to the parser, which receives lines already
	// converted.
	File l_file( Trivet::Utils::Path( m_folder.Write( "utf16.tscn", l_strUtf16 ) ), File::eRead, File::eUtf16Le );
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	EXPECT_TRUE( l_parser.ParseFile( l_file, Trivet3D::SceneNodePtr() ) );

	EXPECT_EQ( Reports(), ( std::vector< std::string >{ Warning( 5, "bad" ) } ) );
	ASSERT_TRUE( Node( "N\xC5\x93ud" ) );
	EXPECT_EQ( Node( "N\xC5\x93ud" )->GetPosition(), TrivetTest::P3( 1.0f, 2.0f, 3.0f ) );
}

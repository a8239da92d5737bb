/*
 * Tests the state that a scene script parse works on and the helpers that cut and convert its
 * text. Some tests build a bare context with only a line number and call ParseVector or
 * GetScriptRelativePath on it; others go through a parser, or parse a whole script into the
 * fixture's main scene. Results are checked in two places: the values written, and the reports
 * left in the fixture's log, which must be cleared before each case that compares them. A context
 * belongs to a parser and to its copies, so what one parse leaves in it is seen by the next.
 */
#include "ScriptFixture.h"

#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/script/ParseVector.h"
#include "Trivet3D/script/SceneFileContext.h"

#include "trivetutils/Colour.h"
#include "trivetutils/Point.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <limits>
#include <set>

using Trivet::String;
using Trivet::Math::Point;
using Trivet3D::SceneFileContextPtr;

namespace
{
	// TEST_F takes both the suite name and the fixture class from its first argument, so this
	// alias names the suite after the type under test. The engine's own class then has to be
	// written with its namespace in this file.
	typedef TrivetTest::ScriptFixture SceneFileContext;

	//! A context with a line number, outside any parse.
	SceneFileContextPtr MakeContext( uint64_t p_ullLine )
	{
		SceneFileContextPtr l_pReturn = std::make_shared< Trivet3D::SceneFileContext >( nullptr );
		// The reports quote this number: a context made with 7 gives "Error Line #7 / ...".
		l_pReturn->m_ullLine = p_ullLine;
		return l_pReturn;
	}
}

TEST_F( SceneFileContext, ParseVectorReadsNumbersWithTheirSeparators )
{
	SceneFileContextPtr l_pContext = MakeContext( 7 );

	struct FloatCase
	{
		std::string m_strText;
		bool m_bResult;
		Point< float, 4 > m_ptExpected;
		std::vector< std::string > m_arrayReports;
	};
	// Nines appear in no input below, so a point still holding them was not written at all, which
	// a point of zeros could not show.
	Point< float, 4 > const l_ptStart( 9.0f, 9.0f, 9.0f, 9.0f );
	// Too few parts give false and leave the point alone; too many give true with a warning. A run
	// of mixed separators cuts once, so "1 ,; 2 3 4" has four parts, not seven. A part that is no
	// number, such as "word", is read as 0 without a report.
	std::vector< FloatCase > const l_floats =
	{
		{ "1 2 3", false, l_ptStart, { "Error Line #7 / Wrong number of args" } },
		{ "", false, l_ptStart, { "Error Line #7 / Wrong number of args" } },
		{ "1,2;3 \t4", true, Point< float, 4 >( 1.0f, 2.0f, 3.0f, 4.0f ), {} },
		{ "1 ,; 2 3 4", true, Point< float, 4 >( 1.0f, 2.0f, 3.0f, 4.0f ), {} },
		{ "0.5 -0.25 1e2 word", true, Point< float, 4 >( 0.5f, -0.25f, 100.0f, 0.0f ), {} },
		{ "1 2 3 4 5", true, Point< float, 4 >( 1.0f, 2.0f, 3.0f, 4.0f ), { "Warning Line #7 / More arguments than needed, keeping only the first ones" } },
		// A leading separator gives an empty first part.
		{ ",1 2 3", true, Point< float, 4 >( 0.0f, 1.0f, 2.0f, 3.0f ), {} },
	};

	for ( FloatCase const & l_case : l_floats )
	{
		SCOPED_TRACE( l_case.m_strText );
		// The log outlives each case, and Reports() is compared as a whole, so an earlier case's
		// warning would otherwise be counted here.
		m_log.Clear();
		Point< float, 4 > l_ptValue = l_ptStart;
		EXPECT_EQ( Trivet3D::ParseVector( String( l_case.m_strText ), l_ptValue, l_pContext ), l_case.m_bResult );
		EXPECT_EQ( l_ptValue, l_case.m_ptExpected );
		EXPECT_EQ( Reports(), l_case.m_arrayReports );
	}

	// Integer points have other rules than float points: here values out of range are brought to
	// the nearest limit instead of being refused.
	struct IntCase
	{
		std::string m_strText;
		Point< int, 3 > m_ptExpected;
	};
	// Fractions are dropped toward zero, so 2.9 gives 2 and -2.9 gives -2. 1e20 and -1e20 stop at
	// INT_MAX and INT_MIN, and nan gives 0. "0x10" is read as hexadecimal, 16, and "12abc" keeps
	// its leading digits, 12.
	std::vector< IntCase > const l_ints =
	{
		{ "2.9 -2.9 word", Point< int, 3 >( 2, -2, 0 ) },
		{ "1e20 -1e20 nan", Point< int, 3 >( INT_MAX, INT_MIN, 0 ) },
		{ "0x10 12abc -0", Point< int, 3 >( 16, 12, 0 ) },
	};

	for ( IntCase const & l_case : l_ints )
	{
		SCOPED_TRACE( l_case.m_strText );
		Point< int, 3 > l_ptValue;
		EXPECT_TRUE( Trivet3D::ParseVector( String( l_case.m_strText ), l_ptValue, l_pContext ) );
		EXPECT_EQ( l_ptValue, l_case.m_ptExpected );
	}

	// Floats that are not finite, or beyond the float range, are refused: the point stays as it was.
	std::vector< std::pair< std::string, std::string > > const l_notFinite =
	{
		{ "1e39 -1e300", "1e39" }, { "0.5 -1e300", "-1e300" }, { "nan 1", "nan" }, { "1 inf", "inf" }, { "-INF,1", "-INF" }, { "1 NaN(0x1)", "NaN(0x1)" },
	};

	for ( auto const & l_case : l_notFinite )
	{
		SCOPED_TRACE( l_case.first );
		m_log.Clear();
		// In "0.5 -1e300" the first part is valid, yet the point must stay (3, 4): no component
		// may be stored until every part has passed.
		Point< float, 2 > l_ptHuge( 3.0f, 4.0f );
		EXPECT_FALSE( Trivet3D::ParseVector( String( l_case.first ), l_ptHuge, l_pContext ) );
		EXPECT_EQ( l_ptHuge, ( Point< float, 2 >( 3.0f, 4.0f ) ) );
		// Only the first refused part is reported, spelled as in the text: "1e39 -1e300" names
		// 1e39 and says nothing of the second.
		EXPECT_EQ( Reports(), std::vector< std::string >{ "Error Line #7 / Not a finite number : " + l_case.second } );
	}
}

TEST_F( SceneFileContext, NumbersAreReadInTheCLocaleWhateverTheProcessLocale )
{
	// French uses a comma as the decimal mark, so a conversion that followed the process locale
	// would stop at the point and read "0.5" as 0. setlocale gives null when the machine lacks the
	// locale, and the test is then skipped.
	char const * l_szLocale = std::setlocale( LC_ALL, "fr_FR.utf8" );

	if ( !l_szLocale )
	{
		GTEST_SKIP() << "no French locale on this machine";
	}

	Trivet::Math::Colour l_clColour;
	// Results are kept in variables and checked later, so that no assertion can leave the test
	// while the French locale is set.
	bool l_bRead = Trivet3D::ParseVector( String( "0.5 0.25 1 0.125" ), l_clColour, MakeContext( 1 ) );
	bool l_bParsed = Parse( "scene_node A\n{\n\tposition 0.5 1.5 -2.25\n}\nambient_light 0.5 0.5 0.5 1\n" );
	// The locale belongs to the whole process. It goes back to "C" before the first ASSERT, which
	// would return from the test and leave the later tests running in French.
	std::setlocale( LC_ALL, "C" );

	EXPECT_TRUE( l_bRead );
	EXPECT_EQ( l_clColour, Trivet::Math::Colour( 0.5f, 0.25f, 1.0f, 0.125f ) );
	EXPECT_TRUE( l_bParsed );
	ASSERT_TRUE( Node( "A" ) );
	EXPECT_EQ( Node( "A" )->GetPosition(), TrivetTest::P3( 0.5f, 1.5f, -2.25f ) );
	EXPECT_EQ( m_pMainScene->GetAmbientLight(), Trivet::Math::Colour( 0.5f, 0.5f, 0.5f, 1.0f ) );
}

TEST_F( SceneFileContext, InitialiseResetsTheParseAndKeepsWhatPersists )
{
	// A parser made but not yet run: its context already holds the managers, all reached from the
	// one scene manager it was given.
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	SceneFileContextPtr l_pContext = l_parser.GetContext();
	EXPECT_EQ( l_pContext->m_pSceneManager, m_pManager.get() );
	EXPECT_EQ( l_pContext->m_pMaterialManager, m_pManager->GetMaterialManager() );
	EXPECT_EQ( l_pContext->m_pMeshManager, m_pManager->GetMeshManager() );
	EXPECT_EQ( l_pContext->m_pImageManager, m_pManager->GetImageManager() );
	EXPECT_EQ( l_pContext->m_pShaderManager, m_pManager->GetMaterialManager()->GetShaderManager() );
	EXPECT_EQ( l_pContext->m_eViewportType, -1 );
	EXPECT_EQ( l_pContext->m_iPass, -1 );

	// Each value set here differs from the one that Initialise gives or that a new context holds,
	// so a field wrongly skipped or wrongly reset shows up below.
	l_pContext->m_pScene = m_pMainScene;
	l_pContext->m_pSceneNode = m_pMainScene->GetRootNode();
	l_pContext->m_uiSmoothingGroup = 3;
	l_pContext->m_iPass = 2;
	l_pContext->m_iFace1 = 4;
	l_pContext->m_iFace2 = 5;
	l_pContext->m_strName = "name";
	l_pContext->m_strName2 = "name2";
	l_pContext->m_ullLine = 12;
	l_pContext->m_eLightType = 2;
	l_pContext->m_eViewportType = 1;
	l_pContext->m_iFontHeight = 16;
	l_pContext->m_eSection = 5;
	l_pContext->m_eOverlaySection = 6;
	// The node passed in becomes m_pParentNode; the scene and the current node are cleared, not
	// set from it.
	l_pContext->Initialise( m_pMainScene->GetRootNode() );

	EXPECT_EQ( l_pContext->m_pParentNode, m_pMainScene->GetRootNode() );
	EXPECT_FALSE( l_pContext->m_pScene );
	EXPECT_FALSE( l_pContext->m_pSceneNode );
	EXPECT_EQ( l_pContext->m_uiSmoothingGroup, 0u );
	EXPECT_EQ( l_pContext->m_iPass, -1 );
	EXPECT_EQ( l_pContext->m_iFace1, -1 );
	EXPECT_EQ( l_pContext->m_iFace2, -1 );
	EXPECT_TRUE( l_pContext->m_strName.empty() );
	EXPECT_TRUE( l_pContext->m_strName2.empty() );
	EXPECT_EQ( l_pContext->m_ullLine, 0u );
	EXPECT_EQ( l_pContext->m_pFile, nullptr );
	// These carry over from block to block and from parse to parse.
	EXPECT_EQ( l_pContext->m_eLightType, 2 );
	// Still 1, not the -1 of a new context: Initialise does not touch it. Code that relies on a
	// fresh value here must set it itself.
	EXPECT_EQ( l_pContext->m_eViewportType, 1 );
	EXPECT_EQ( l_pContext->m_iFontHeight, 16 );
	EXPECT_EQ( l_pContext->m_eSection, 5u );
	EXPECT_EQ( l_pContext->m_eOverlaySection, 6u );

	// A copy of the parser shares the context.
	Trivet3D::SceneFileParser l_copy( l_parser );
	// The two pointers are equal, so it is one object and not an equal copy: a parse run through
	// either parser changes the state that the other sees.
	EXPECT_EQ( l_copy.GetContext(), l_pContext );
}

TEST_F( SceneFileContext, FilesAreNamedRelativeToTheScript )
{
	std::string l_strScript = m_folder.Write( "sub.tscn", "" );
	Trivet::Utils::File l_file( Trivet::Utils::Path( l_strScript ), Trivet::Utils::File::eRead );
	SceneFileContextPtr l_pContext = MakeContext( 1 );

	// With no script file set, the name is taken relative to the current folder.
	EXPECT_EQ( l_pContext->GetScriptRelativePath( "mesh.tmsh" ), Trivet::Utils::Path( "./mesh.tmsh" ) );

	// The context now holds the address of a local object, which is taken back at the end of the
	// test.
	l_pContext->m_pFile = &l_file;
	std::string l_strFolder = m_folder.Path().string();
	EXPECT_EQ( l_pContext->GetScriptRelativePath( "mesh.tmsh" ), Trivet::Utils::Path( l_strFolder + "/mesh.tmsh" ) );
	// A backslash in a script counts as a folder separator, so paths written in the Windows manner
	// give the same result as those with slashes.
	EXPECT_EQ( l_pContext->GetScriptRelativePath( "data\\mesh.tmsh" ), Trivet::Utils::Path( l_strFolder + "/data/mesh.tmsh" ) );
	// An absolute path is kept as it stands; the script's folder is not put before it.
	EXPECT_EQ( l_pContext->GetScriptRelativePath( "/abs/mesh.tmsh" ), Trivet::Utils::Path( "/abs/mesh.tmsh" ) );
	l_pContext->m_pFile = nullptr;
}

TEST_F( SceneFileContext, EachSectionKnowsOnlyItsOwnKeywords )
{
	typedef Trivet3D::SceneFileContext Context;
	// Start of the scripts for every section nested in a pass. The braces stay open on purpose, as
	// the foreign keyword must meet the section while it is still current.
	std::string const l_strPass = "material M\n{\npass\n{\n";
	struct Case
	{
		uint32_t m_uiSection;
		// The full set of keywords of the section, its closing brace included, so a keyword added
		// to or removed from the parser must be changed here too.
		std::set< std::string > m_setKeywords;
		std::string m_strOpening;
		// Lines valid in the section. They may open and close an inner block, as "pass\n{\n}" does
		// in a material, but must end in the section itself.
		std::string m_strOwnLines;
		// A keyword that exists in some other section, which must be unknown in this one.
		std::string m_strForeignLine;
	};
	// Each snippet opens the section, runs directives of that section (which leave it open) and then a
	// keyword of another section.
	std::vector< Case > const l_cases =
	{
		{ Context::eSECTION_ROOT, { "object", "light", "scene_node", "camera", "material", "font", "text_overlay", "ambient_light" },
			"", "ambient_light 0 0 0 1", "attach_to RootNode" },
		{ Context::eSECTION_CAMERA, { "parent", "viewport", "}" }, "camera C\n{\n", "viewport 3d", "type point_light" },
		{ Context::eSECTION_LIGHT, { "parent", "type", "position", "ambient", "diffuse", "specular", "attenuation", "cut_off", "exponent", "orientation", "}" },
			"light L\n{\n", "parent RootNode", "viewport 3d" },
		{ Context::eSECTION_NODE, { "attach_to", "position", "orientation", "scale", "}" }, "scene_node N\n{\n", "scale 1 1 1", "parent RootNode" },
		{ Context::eSECTION_OBJECT, { "parent", "mesh", "}" }, "object O\n{\n", "parent RootNode", "type cube 1 1 1" },
		{ Context::eSECTION_FONT, { "file", "height", "}" }, "font F\n{\n", "height 12", "text hello" },
		{ Context::eSECTION_TEXT_OVERLAY, { "font", "material", "text", "position", "size", "}" }, "text_overlay T\n{\n", "text hello\nsize 1 1", "height 12" },
		{ Context::eSECTION_MESH, { "type", "file", "material", "submesh", "}" }, "object O\n{\nmesh M\n{\n", "type cube 1 1 1", "vertex 0 0 0" },
		{ Context::eSECTION_SUBMESH, { "material", "vertex", "smoothing_group", "}" }, "object O\n{\nmesh M\n{\ntype custom\nsubmesh\n{\n", "vertex 0 0 0", "face 0 0 0" },
		{ Context::eSECTION_SMOOTHING_GROUP, { "face", "uv", "normals", "tangents", "}" },
			"object O\n{\nmesh M\n{\ntype custom\nsubmesh\n{\nvertex 0 0 0\nsmoothing_group\n{\n", "face 0 0 0", "vertex 0 0 0" },
		{ Context::eSECTION_MATERIAL, { "pass", "}" }, "material M\n{\n", "pass\n{\n}", "shininess 3" },
		{ Context::eSECTION_PASS, { "ambient", "diffuse", "specular", "emissive", "shininess", "alpha", "tex_base", "double_face", "blend_func",
			"texture_unit", "gl_shader_program", "cg_shader_program", "hl_shader_program", "}" }, l_strPass, "shininess 3\nalpha 0.5", "map_type 1" },
		{ Context::eSECTION_TEXTURE_UNIT, { "image", "colour", "map_type", "alpha_func", "blend_mode", "rgb_combine", "alpha_combine", "rgb_blend", "alpha_blend", "}" },
			l_strPass + "texture_unit\n{\n", "map_type 1", "shininess 3" },
		{ Context::eSECTION_GL_SHADER, { "vertex_program", "pixel_program", "geometry_program", "}" }, l_strPass + "gl_shader_program\n{\n", "pixel_program\n{\n}", "file a.vert" },
		{ Context::eSECTION_GL_SHADER_PROGRAM, { "file", "text", "variable", "}" }, l_strPass + "gl_shader_program\n{\nvertex_program\n{\n", "text anything", "type float" },
		{ Context::eSECTION_GL_SHADER_VARIABLE, { "type", "name", "value", "}" }, l_strPass + "gl_shader_program\n{\nvertex_program\n{\nvariable\n{\n", "type vec2i\nvalue 1 2", "text x" },
		{ Context::eSECTION_HL_SHADER, { "vertex_program", "pixel_program", "geometry_program", "}" }, l_strPass + "hl_shader_program\n{\n", "vertex_program\n{\n}", "file a.hlsl" },
		{ Context::eSECTION_HL_SHADER_PROGRAM, { "file", "text", "variable", "}" }, l_strPass + "hl_shader_program\n{\npixel_program\n{\n", "text anything", "name x" },
		{ Context::eSECTION_HL_SHADER_VARIABLE, { "type", "name", "value", "}" }, l_strPass + "hl_shader_program\n{\nvertex_program\n{\nvariable\n{\n", "type mat2x2f\nname m", "variable" },
		{ Context::eSECTION_CG_SHADER, { "vertex_program", "pixel_program", "geometry_program", "}" }, l_strPass + "cg_shader_program\n{\n", "vertex_program\n{\n}", "variable" },
		{ Context::eSECTION_CG_SHADER_PROGRAM, { "file", "text", "variable", "}" }, l_strPass + "cg_shader_program\n{\nvertex_program\n{\n", "text anything", "value 1" },
		{ Context::eSECTION_CG_SHADER_VARIABLE, { "type", "name", "value", "}" }, l_strPass + "cg_shader_program\n{\nvertex_program\n{\nvariable\n{\n", "type double\nvalue 2", "pass" },
	};
	// The render system gives programs, so that their sections open.
	m_recording.Log().SetShaderPrograms( true );
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	// Sum of the table sizes over all cases, compared with a fixed total after the loop.
	std::size_t l_uiRegistrations = 0;

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( Context::GetSectionName( l_case.m_uiSection ) + std::string( " " ) + std::to_string( l_case.m_uiSection ) );
		std::set< std::string > l_setKeywords;

		for ( auto const & l_pair : l_parser.GetTable( l_case.m_uiSection ) )
		{
			l_setKeywords.insert( l_pair.first );
		}

		// Sets are compared for equality, so an extra keyword fails as much as a missing one.
		EXPECT_EQ( l_setKeywords, l_case.m_setKeywords );
		l_uiRegistrations += l_setKeywords.size();

		// The scripts use the same names again and again, such as O for objects and M for
		// materials. Scene, materials, overlays and log are emptied so that each case starts
		// alone.
		m_log.Clear();
		m_pMainScene->ClearScene();
		m_pManager->GetMaterialManager()->Clear();
		Trivet3D::OverlayManager::GetSingleton().Cleanup();
		std::string l_strScript = l_case.m_strOpening + l_case.m_strOwnLines + "\n" + l_case.m_strForeignLine + "\n";
		// The foreign line is the last one and ends with a line end, so the count of line ends is
		// its line number. For the camera case the lines are "camera C", "{", "viewport 3d" and
		// "type point_light", which gives 4.
		int l_iForeignLine = int( std::count( l_strScript.begin(), l_strScript.end(), '\n' ) );
		EXPECT_TRUE( Parse( l_strScript ) );
		std::vector< std::string > l_arrayReports = Reports();
		// Sections left open add an end-of-file report after the warning, so the count may be
		// above one. As the warning has to be first, the section's own lines must have reported
		// nothing.
		ASSERT_GE( l_arrayReports.size(), 1u );
		EXPECT_EQ( l_arrayReports[0], "***WARNING*** Parser not found @ line #" + std::to_string( l_iForeignLine ) + " : " + l_case.m_strForeignLine );
	}

	// The sum over the sections listed above: 8 for the root, 3 for the camera, 11 for the light
	// and so on. A keyword changed in any table changes this number as well.
	EXPECT_EQ( l_uiRegistrations, 115u );
	Trivet3D::OverlayManager::GetSingleton().Cleanup();
	EXPECT_STREQ( Trivet3D::SceneFileContext::GetSectionName( Trivet3D::SceneFileContext::eSECTION_SMOOTHING_GROUP ), "smoothing_group" );
	EXPECT_STREQ( Trivet3D::SceneFileContext::GetSectionName( 40 ), "" );
}

TEST_F( SceneFileContext, SplitPartsCutsWhereStringSplitCuts )
{
	// String::Split is the oracle: random texts of separators, digits and letters, several cut limits.
	char const l_szAlphabet[] = " \t,;0123456789.e-x";
	// A fixed seed gives the same 3000 texts on each run, so a failure can be repeated.
	uint32_t l_uiSeed = 99u;
	auto l_next = [&l_uiSeed]()
	{
		// A linear congruential step: unsigned overflow wraps, which the language defines. The
		// result is taken from bits 16 to 30, as the low bits of such a generator repeat after
		// short periods.
		l_uiSeed = l_uiSeed * 1103515245u + 12345u;
		return ( l_uiSeed >> 16 ) & 0x7FFFu;
	};

	for ( int l_iCase = 0; l_iCase < 3000; ++l_iCase )
	{
		String l_strText;
		// Lengths run from 0 to 23, so texts with no characters are covered too.
		uint32_t l_uiLength = l_next() % 24;

		for ( uint32_t i = 0; i < l_uiLength; ++i )
		{
			// sizeof counts the terminating null of the array, and the subtraction keeps it from
			// being picked.
			l_strText += l_szAlphabet[l_next() % ( sizeof( l_szAlphabet ) - 1 )];
		}

		// With the space alone as separator, tabs, commas and semicolons stay inside the parts.
		for ( char const * l_szSeparators : { " \t,;", " " } )
		{
			for ( uint32_t l_uiCuts : { 1u, 3u, 10u, 20u } )
			{
				SCOPED_TRACE( "[" + std::string( l_strText ) + "] cuts " + std::to_string( l_uiCuts ) + " separators [" + std::string( l_szSeparators ) + "]" );
				std::vector< String > l_expected = l_strText.Split( l_szSeparators, l_uiCuts, true );
				// A text cut n times has at most n + 1 parts. SplitParts fills a buffer owned by
				// the caller, so the buffer must have that size before the call: two places for
				// one cut.
				std::vector< Trivet3D::TextPart > l_parts( l_uiCuts + 1 );
				uint32_t l_uiCount = Trivet3D::SplitParts( l_strText, l_szSeparators, l_uiCuts, l_parts.data() );
				// An ASSERT, since the loop below indexes both lists with this count.
				ASSERT_EQ( l_uiCount, l_expected.size() );

				for ( uint32_t i = 0; i < l_uiCount; ++i )
				{
					// A part is a start and a length in the original text, not a copy, so it is
					// only usable with that same text.
					EXPECT_EQ( l_strText.substr( l_parts[i].m_uiStart, l_parts[i].m_uiLength ), l_expected[i] );
					// The number read in place must equal the one read from the separate string.
					// Plain equality is enough: the alphabet has no letters to spell nan, which
					// would differ from itself.
					EXPECT_EQ( Trivet3D::PartToFloat( l_strText, l_parts[i] ), l_expected[i].ToFloat() );
				}
			}
		}
	}
}

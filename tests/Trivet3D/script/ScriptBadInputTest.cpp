/*
 * Feeds malformed and random scripts to the scene script parser and checks that it reports what it
 * can't use, carries on, and leaves a scene that is still coherent. The fixture first writes a
 * valid mesh file and two damaged ones for the scripts to name. Small builders wrap a few lines in
 * the object, mesh and smoothing group blocks they need, so a table row shows little more than the
 * lines under test. The table tests compare exact reports and the resulting scene. The two random
 * tests draw scripts from fixed seeds and expect Parse to succeed on them. All the loops empty the
 * managers and the scene between scripts, because the scripts reuse the same few names.
 */
#include "ScriptFixture.h"

#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshLoader.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/SpotLight.h"
#include "Trivet3D/scene/Submesh.h"

#include <filesystem>
#include <functional>
#include <iterator>
#include <map>

using Trivet::String;

namespace
{
	//! The fixture, with mesh files beside the scripts: a sound one, a truncated copy and a garbage one.
	class ScriptBadInput : public TrivetTest::ScriptFixture
	{
	protected:
		// Prepares the files once per test, since GoogleTest builds a new fixture object for each
		// one. The damaged copy is derived from a freshly saved mesh rather than from stored
		// bytes, so it follows the current file format.
		ScriptBadInput()
		{
			std::shared_ptr< Trivet3D::Mesh > l_pMesh = m_pManager->GetMeshManager()->CreateMesh( "Sound", {}, { 1.0f, 1.0f, 1.0f }, Trivet3D::eCube );
			// Only the folder is given here; the file takes its name from the mesh, which is why
			// "Sound.tmsh" is read back just below.
			Trivet3D::MeshLoader().SaveToFile( String( m_folder.Path().string() ), l_pMesh );
			std::string l_strBytes = TrivetTest::TempFolder::ReadAll( m_folder.File( "Sound.tmsh" ) );
			// Integer division keeps the first half of the bytes, so the start of the file is
			// intact and the data stops partway.
			m_folder.Write( "Truncated.tmsh", l_strBytes.substr( 0, l_strBytes.size() / 2 ) );
			m_folder.Write( "Garbage.tmsh", std::string( 4, '\x05' ) + "Mesh" + std::string( 64, '\xFF' ) );
			// The tests must begin without the mesh and the log lines made here: they compare
			// whole lists of reports, and a leftover line would count as one too many.
			m_pManager->GetMeshManager()->Clear();
			m_log.Clear();
		}
	};

	//! An object whose mesh block holds the lines.
	std::string InMesh( std::string const & p_strLines )
	{
		return "object O\n{\n\tmesh M\n\t{\n" + p_strLines + "\t}\n}\n";
	}

	//! A custom mesh of three points, whose one smoothing group holds the lines.
	std::string InGroup( std::string const & p_strLines )
	{
		return InMesh( "\t\ttype custom\n\t\tsubmesh\n\t\t{\n\t\t\tvertex 0 0 0\n\t\t\tvertex 1 0 0\n\t\t\tvertex 0 1 0\n\t\t\tsmoothing_group\n\t\t\t{\n" + p_strLines + "\t\t\t}\n\t\t}\n" );
	}

	//! The number of the script's line that holds the text.
	int LineOf( std::string const & p_strScript, std::string const & p_strText )
	{
		// Finds the first occurrence only, so the text must be long enough not to match an earlier
		// line.
		std::size_t l_uiPosition = p_strScript.find( p_strText );
		return l_uiPosition == std::string::npos ? 0 : 1 + int( std::count( p_strScript.begin(), p_strScript.begin() + std::ptrdiff_t( l_uiPosition ), '\n' ) );
	}

	// One row of the table: a script, the single report it should cause, and the state it should
	// leave.
	struct Case
	{
		// Shown in the trace of a failure and also used, with ".tscn" added, as the script name
		// given to Parse.
		std::string m_strName;
		// Must close its own blocks and end with a line feed, because the test appends a further
		// node at root level.
		std::string m_strScript;
		//! The line that is reported, and what is reported of it.
		std::string m_strBadLine;
		// Used as a printf format with one int argument, so it needs exactly one %d and no other
		// conversion. When empty, the script is expected to cause no report at all.
		std::string m_strReport;
		//! The number of faces the geometry O ends with, -1 when it has no mesh.
		int m_iFaces;
	};
}

// Runs each row as a script of its own, followed by a valid node that can only be read properly if
// the parser is back at root level after the bad input.
TEST_F( ScriptBadInput, EachBadInputIsReportedAndTheRestIsParsed )
{
	// The expected values also fix how numbers are converted. An index too large for an int is
	// held at the int maximum, so 40000000000 is reported as 2147483647, while 1e39 exceeds the
	// largest float (about 3.4e38) and is refused as not finite. A face count of 0 means the mesh
	// exists but took no face, whereas a refused primitive leaves no mesh at all. The count of 12
	// is a cube, two triangles on each of six sides.
	std::vector< Case > const l_cases =
	{
		{ "point index beyond the points", InGroup( "\t\t\t\tface 0 1 3\n\t\t\t\tface 0 1 2\n" ), "face 0 1 3", "Error Line #%d / Directive <smoothing_group::face> : Point index 3 out of range, the submesh has 3 points", 1 },
		{ "negative point index", InGroup( "\t\t\t\tface 0 -1 2\n" ), "face 0 -1 2", "Error Line #%d / Directive <smoothing_group::face> : Point index -1 out of range, the submesh has 3 points", 0 },
		{ "huge quadrangle index", InGroup( "\t\t\t\tface 0 1 2 40000000000\n" ), "face 0 1 2 4", "Error Line #%d / Directive <smoothing_group::face> : Point index 2147483647 out of range, the submesh has 3 points", 0 },
		{ "too few indices", InGroup( "\t\t\t\tface 0 1\n" ), "face 0 1", "Error Line #%d / Wrong number of args", 0 },
		{ "indices cut by commas only", InGroup( "\t\t\t\tface 0,1,2,2\n" ), "face 0,1,2,2", "Warning Line #%d / More arguments than needed, keeping only the first ones", 1 },
		{ "corner values before any face", InGroup( "\t\t\t\tuv 0 0 1 1 0 1\n\t\t\t\tnormals 1 2 3\n\t\t\t\tface 0 1 2\n\t\t\t\ttangents 1 0 0\n" ), "", "", 1 },
		{ "negative face count", InMesh( "\t\ttype sphere -1 1\n" ), "type sphere", "Error Line #%d / Directive <mesh::type> : Wrong face count : -1", -1 },
		{ "cone of no face", InMesh( "\t\ttype cone 0 1 1\n" ), "type cone", "Error Line #%d / Directive <mesh::type> : Wrong face count : 0", -1 },
		{ "huge sphere", InMesh( "\t\ttype sphere 100000 1\n" ), "type sphere", "Error Line #%d / Directive <mesh::type> : Too many faces, a primitive may have 524288 at most", -1 },
		{ "huge icosahedron", InMesh( "\t\ttype icosaedron 2000000000 1\n" ), "type icosaedron", "Error Line #%d / Directive <mesh::type> : Too many faces, a primitive may have 524288 at most", -1 },
		{ "huge plane", InMesh( "\t\ttype plane 100000 100000 1 1\n" ), "type plane", "Error Line #%d / Directive <mesh::type> : Too many faces, a primitive may have 524288 at most", -1 },
		{ "huge torus", InMesh( "\t\ttype torus 2147483647 2147483647 1 2\n" ), "type torus", "Error Line #%d / Directive <mesh::type> : Too many faces, a primitive may have 524288 at most", -1 },
		{ "size not a number", InMesh( "\t\ttype cube 1 nan 1\n" ), "type cube", "Error Line #%d / Directive <mesh::type> : Wrong size : nan", -1 },
		{ "size beyond the floats", InMesh( "\t\ttype cube 1 1 1e39\n" ), "type cube", "Error Line #%d / Directive <mesh::type> : Wrong size : 1e39", -1 },
		{ "null radius", InMesh( "\t\ttype sphere 8 0\n" ), "type sphere", "Error Line #%d / Directive <mesh::type> : Wrong size : 0", -1 },
		{ "too few values", InMesh( "\t\ttype torus 3 3 1\n" ), "type torus", "Error Line #%d / Directive <mesh::type> : Wrong number of args", -1 },
		{ "unknown type", InMesh( "\t\ttype pyramid 3\n" ), "type pyramid", "Error Line #%d / Directive <mesh::type> : Unknown mesh type : pyramid", -1 },
		{ "second type", InMesh( "\t\ttype cube 1 1 1\n\t\ttype sphere 8 1\n" ), "type sphere", "Warning Line #%d / Directive <mesh::type> : Mesh already initialised => ignored", 12 },
		{ "missing mesh file", InMesh( "\t\tfile Nothing.tmsh\n" ), "file", "Error Line #%d / Directive <mesh::file> : Can't load mesh file Nothing.tmsh", -1 },
		{ "truncated mesh file", InMesh( "\t\tfile Truncated.tmsh\n" ), "file", "Error Line #%d / Directive <mesh::file> : Can't load mesh file Truncated.tmsh", -1 },
		{ "garbage mesh file", InMesh( "\t\tfile Garbage.tmsh\n" ), "file", "Error Line #%d / Directive <mesh::file> : Can't load mesh file Garbage.tmsh", -1 },
		{ "unknown material", InMesh( "\t\ttype cube 1 1 1\n\t\tmaterial Nope\n" ), "material", "Error Line #%d / Directive <mesh::material> : Material Nope does not exist", 12 },
		{ "unknown submesh material", InMesh( "\t\ttype custom\n\t\tsubmesh\n\t\t{\n\t\t\tmaterial Nope\n\t\t}\n" ), "material", "Error Line #%d / Directive <submesh::material> : Material Nope does not exist", 0 },
		{ "attach to itself", "scene_node N\n{\n\tattach_to N\n}\n", "attach_to", "Error Line #%d / Directive <scene_node::parent> : Node N is the node itself or one of its descendants", -2 },
		{ "unknown parent", "object O\n{\n\tparent Nowhere\n}\n", "parent", "Error Line #%d / Directive <object::parent> : Node Nowhere does not exist", -1 },
		{ "node position not a number", "scene_node N\n{\n\tposition 1 nan 3\n}\n", "position 1 nan", "Error Line #%d / Not a finite number : nan", -2 },
		{ "node orientation infinite", "scene_node N\n{\n\torientation 0 0 inf 1\n}\n", "orientation", "Error Line #%d / Not a finite number : inf", -2 },
		{ "node scale beyond the floats", "scene_node N\n{\n\tscale 1 1e39 1\n}\n", "scale", "Error Line #%d / Not a finite number : 1e39", -2 },
		{ "light colour not a number", "scene_node L\n{\n}\nlight B\n{\n\tparent L\n\ttype point_light\n\tdiffuse 1 NAN 1\n}\n", "diffuse", "Error Line #%d / Not a finite number : NAN", -2 },
		{ "light position infinite", "scene_node L\n{\n}\nlight B\n{\n\tparent L\n\ttype point_light\n\tposition -inf 0 0\n}\n", "position -inf", "Error Line #%d / Not a finite number : -inf", -2 },
		{ "light cut off infinite", "scene_node L\n{\n}\nlight S\n{\n\tparent L\n\ttype spot_light\n\tcut_off inf\n}\n", "cut_off", "Error Line #%d / Directive <light::cut_off> : Not a finite number : inf", -2 },
		{ "light exponent not a number", "scene_node L\n{\n}\nlight S\n{\n\tparent L\n\ttype spot_light\n\texponent nan\n}\n", "exponent", "Error Line #%d / Directive <light::exponent> : Not a finite number : nan", -2 },
		{ "ambient light not a number", "ambient_light 0.5 nan 0.5 1\n", "ambient_light", "Error Line #%d / Not a finite number : nan", -2 },
		{ "texture coordinates not a number", InGroup( "\t\t\t\tface 0 1 2\n\t\t\t\tuv 0 0 1 nan 1 1\n" ), "uv", "Error Line #%d / Directive <smoothing_group::uv> : Not a finite number : nan", 1 },
		{ "normals infinite", InGroup( "\t\t\t\tface 0 1 2\n\t\t\t\tnormals 0 0 1 0 0 1 0 inf 1\n" ), "normals", "Error Line #%d / Directive <smoothing_group::normals> : Not a finite number : inf", 1 },
		{ "tangents beyond the floats", InGroup( "\t\t\t\tface 0 1 2\n\t\t\t\ttangents 1e39 0 0 1 0 0 1 0 0\n" ), "tangents", "Error Line #%d / Directive <smoothing_group::tangents> : Not a finite number : 1e39", 1 },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strName );
		m_log.Clear();
		m_pMainScene->ClearScene();
		// Appended rather than put in front, so that the line numbers of the case's own script
		// don't shift.
		std::string l_strScript = l_case.m_strScript + "scene_node After\n{\n\tposition 1 2 3\n}\n";
		// Bad input doesn't make Parse fail: it returns true and the errors appear only in the
		// reports.
		EXPECT_TRUE( Parse( l_strScript, l_case.m_strName + ".tscn" ) );

		// Holds one report or none, and the whole list is compared, so an additional report fails
		// the case just as a missing one does.
		std::vector< std::string > l_expected;

		if ( !l_case.m_strReport.empty() )
		{
			char l_szReport[512];
			std::snprintf( l_szReport, sizeof( l_szReport ), l_case.m_strReport.c_str(), LineOf( l_strScript, l_case.m_strBadLine ) );
			l_expected.push_back( l_szReport );
		}

		EXPECT_EQ( Reports(), l_expected );
		// An assertion rather than an expectation, as the node is dereferenced next. When it fails
		// it leaves the whole test, so the remaining cases don't run.
		ASSERT_TRUE( Node( "After" ) );
		EXPECT_EQ( Node( "After" )->GetPosition(), TrivetTest::P3( 1.0f, 2.0f, 3.0f ) );

		// The value -2 marks the cases whose script declares no object O, so there is no geometry
		// to look up.
		if ( l_case.m_iFaces != -2 )
		{
			Trivet3D::GeometryPtr l_pGeometry = m_pMainScene->GetGeometry( "O" );
			ASSERT_TRUE( l_pGeometry );
			// A missing mesh is mapped to -1 to tell it apart from a mesh with 0 faces, such as
			// the one left by the negative point index.
			EXPECT_EQ( l_pGeometry->GetMesh() ? int( l_pGeometry->GetMesh()->GetNbFaces() ) : -1, l_case.m_iFaces );
		}

		ExpectAllInMainScene();
		// The mesh cases all call their mesh M, so one case's mesh must be gone before the next
		// script is read.
		m_pManager->GetMeshManager()->Clear();
	}
}

// Gives each directive a valid value and then one with a NaN or an infinity, and checks that the
// first value survives. The bad number comes first in its line, so a parser that stored values as
// it went would already have spoilt the component checked below.
TEST_F( ScriptBadInput, NumbersThatAreNotFiniteChangeNothing )
{
	ASSERT_TRUE( Parse( "scene_node N\n{\n\tposition 1 2 3\n\tposition nan 0 0\n\tscale 2 2 2\n\tscale inf 1 1\n}\n"
		"light B\n{\n\tparent N\n\ttype spot_light\n\tdiffuse 0.5 0.5 0.5\n\tdiffuse nan 0 0\n\tcut_off 20\n\tcut_off nan\n}\n"
		+ InGroup( "\t\t\t\tface 0 1 2\n\t\t\t\tuv 0 0 1 0 0 1\n\t\t\t\tuv nan 0 1 0 0 1\n\t\t\t\tnormals 0 0 1 0 0 1 0 0 1\n\t\t\t\tnormals nan 0 1 0 0 1 0 0 1\n" ) ) );
	// One report for each second line: position, scale, diffuse, cut_off, uv and normals.
	EXPECT_EQ( Reports().size(), 6u );
	ASSERT_TRUE( Node( "N" ) );
	EXPECT_EQ( Node( "N" )->GetPosition(), TrivetTest::P3( 1.0f, 2.0f, 3.0f ) );
	EXPECT_EQ( Node( "N" )->GetScale(), TrivetTest::P3( 2.0f, 2.0f, 2.0f ) );
	// The cast gives null when the light is absent or is of another type, and the assertion below
	// covers both.
	std::shared_ptr< Trivet3D::SpotLight > l_pSpot = std::dynamic_pointer_cast< Trivet3D::SpotLight >( FindLight( "B" ) );
	ASSERT_TRUE( l_pSpot );
	// The script gives three components, so the alpha of 1 is the one filled in by the parser.
	EXPECT_EQ( l_pSpot->GetDiffuse(), Trivet::Math::Colour( 0.5f, 0.5f, 0.5f, 1.0f ) );
	EXPECT_EQ( l_pSpot->GetCutOff(), 20.0f );
	Trivet3D::GeometryPtr l_pGeometry = m_pMainScene->GetGeometry( "O" );
	ASSERT_TRUE( l_pGeometry && l_pGeometry->GetMesh() );
	// The submesh, its group and its face are each the only one InGroup declares, hence the three
	// zeros.
	Trivet3D::Face const & l_face = *l_pGeometry->GetMesh()->GetSubmesh( 0 )->GetSmoothGroup( 0 )->GetFace( 0 );
	// The extra parentheses keep the comma of the template arguments from splitting the macro's
	// argument.
	EXPECT_EQ( l_face.GetVertex( 0 ).GetTexCoord(), ( Trivet::Math::Point< float, 2 >( 0.0f, 0.0f ) ) );
	EXPECT_EQ( l_face.GetVertex( 0 ).GetNormal(), TrivetTest::P3( 0.0f, 0.0f, 1.0f ) );
}

TEST_F( ScriptBadInput, ASubmeshBlockWithoutAMeshIsReadInTheEnclosingSections )
{
	// The submesh opens nothing: its brace and lines are unknown in the mesh section, its "}" ends the mesh,
	// the mesh's "}" ends the object, the object's "}" is unknown at the root.
	std::string const l_strScript = InMesh( "\t\tsubmesh\n\t\t{\n\t\t\tvertex 0 0 0\n\t\t}\n" ) + "scene_node After\n{\n}\n";
	ASSERT_TRUE( Parse( l_strScript ) );

	EXPECT_EQ( Reports(), ( std::vector< std::string >
	{
		"Error Line #5 / Directive <mesh::submesh> : Mesh not initialised",
		"***WARNING*** Parser not found @ line #6 : {",
		"***WARNING*** Parser not found @ line #7 : vertex 0 0 0",
		"***WARNING*** Parser not found @ line #10 : }",
	} ) );
	ASSERT_TRUE( m_pMainScene->GetGeometry( "O" ) );
	// The object itself is kept although its mesh was never initialised.
	EXPECT_FALSE( m_pMainScene->GetGeometry( "O" )->GetMesh() );
	EXPECT_TRUE( Node( "After" ) );
}

namespace
{
	//! Sixty lines put together from the words, with CRLF line ends now and then; the seed moves on.
	std::string RandomScript( std::vector< std::string > const & p_arrayWords, uint32_t & p_uiSeed )
	{
		// A small linear congruential generator, which makes the same scripts on each run so that
		// a failure can be repeated. The seed is held by reference, so the next script continues
		// the sequence instead of starting it again.
		auto l_next = [&p_uiSeed]()
		{
			// Relies on unsigned arithmetic wrapping modulo 2^32, which the language defines.
			p_uiSeed = p_uiSeed * 1664525u + 1013904223u;
			// Drops the low eight bits, which repeat after short periods in a generator of this
			// kind and would show up in the small remainders taken below.
			return p_uiSeed >> 8;
		};
		std::string l_strScript;

		for ( int l_iLine = 0; l_iLine < 60; ++l_iLine )
		{
			// One to five words: a draw of 12 gives 1 + 12 % 5 = 3.
			uint32_t l_uiWords = 1 + l_next() % 5;

			for ( uint32_t i = 0; i < l_uiWords; ++i )
			{
				// The word list must not be empty, as its size is the divisor.
				l_strScript += ( i ? " " : "" ) + p_arrayWords[l_next() % p_arrayWords.size()];
			}

			// About one line in seven ends with CRLF, so both kinds of line end are mixed within a
			// script.
			l_strScript += l_next() % 7 ? "\n" : "\r\n";
		}

		return l_strScript;
	}
}

TEST_F( ScriptBadInput, ARandomScriptNeverBreaksTheParser )
{
	// Lines put together from the grammar's words and numbers, with unbalanced braces.
	std::vector< std::string > const l_words =
	{
		"object", "mesh", "submesh", "smoothing_group", "scene_node", "light", "camera", "{", "}", "type", "custom",
		"cube", "sphere", "face", "vertex", "uv", "normals", "tangents", "parent", "attach_to", "RootNode", "N", "O",
		"position", "orientation", "scale", "viewport", "3d", "point_light", "spot_light", "directional", "cut_off",
		"file", "material", "ambient_light", "0", "1", "2", "-1", "7", "1e9", "nan", "0.5", "//", "/*", "*/",
	};
	// Declared outside the loop so that the forty scripts differ from one another.
	uint32_t l_uiSeed = 12345u;

	for ( int l_iScript = 0; l_iScript < 40; ++l_iScript )
	{
		std::string l_strScript = RandomScript( l_words, l_uiSeed );
		// Prints the complete script when a check fails, which is enough to replay it alone.
		SCOPED_TRACE( l_strScript );
		EXPECT_TRUE( Parse( l_strScript ) );
		ExpectAllInMainScene();
		m_pMainScene->ClearScene();
		m_pManager->GetMeshManager()->Clear();
	}
}

namespace
{
	//! A keyword of a section, and the section it opens ("" for none).
	struct GrammarWord
	{
		// Written at the start of a line, before any parameters.
		char const * m_szKeyword;
		// Must be empty or a key of the section map, because it's pushed on the section stack and
		// later looked up with at(), which throws for an unknown key.
		char const * m_szOpens;
	};

	//! Eighty lines that walk the grammar's sections as a script would, with random parameters, wrong
	//! keywords, stray and missing braces now and then; the seed moves on.
	std::string RandomGrammarScript( uint32_t & p_uiSeed )
	{
		// An ordered map, because a stray keyword is picked by its position in the iteration; the
		// fixed order makes a seed give the same script each time.
		static std::map< std::string, std::vector< GrammarWord > > const s_sections =
		{
			{ "root", { { "material", "material" }, { "font", "font" }, { "text_overlay", "overlay" }, { "object", "object" }, { "scene_node", "node" }, { "light", "light" }, { "ambient_light", "" } } },
			{ "material", { { "pass", "pass" } } },
			{ "pass", { { "ambient", "" }, { "diffuse", "" }, { "alpha", "" }, { "shininess", "" }, { "tex_base", "" }, { "double_face", "" }, { "blend_func", "" },
				{ "texture_unit", "unit" }, { "gl_shader_program", "program" }, { "hl_shader_program", "program" }, { "cg_shader_program", "program" } } },
			{ "unit", { { "image", "" }, { "colour", "" }, { "map_type", "" }, { "alpha_func", "" }, { "blend_mode", "" }, { "rgb_combine", "" }, { "alpha_combine", "" },
				{ "rgb_blend", "" }, { "alpha_blend", "" } } },
			{ "program", { { "vertex_program", "stage" }, { "pixel_program", "stage" }, { "geometry_program", "stage" } } },
			{ "stage", { { "file", "" }, { "text", "" }, { "variable", "variable" } } },
			{ "variable", { { "type", "" }, { "name", "" }, { "value", "" } } },
			{ "font", { { "file", "" }, { "height", "" } } },
			{ "overlay", { { "font", "" }, { "material", "" }, { "text", "" }, { "position", "" }, { "size", "" } } },
			{ "object", { { "parent", "" }, { "mesh", "mesh" } } },
			{ "mesh", { { "type", "" }, { "file", "" }, { "material", "" }, { "submesh", "submesh" } } },
			{ "submesh", { { "material", "" }, { "vertex", "" }, { "smoothing_group", "group" } } },
			{ "group", { { "face", "" }, { "uv", "" }, { "normals", "" }, { "tangents", "" } } },
			{ "node", { { "attach_to", "" }, { "position", "" }, { "orientation", "" }, { "scale", "" } } },
			{ "light", { { "parent", "" }, { "type", "" }, { "position", "" }, { "attenuation", "" }, { "cut_off", "" }, { "orientation", "" } } },
		};
		// Some entries hold several values or a lone brace, so a line can carry more than the
		// number of parameters drawn for it. "%s%n" would be taken for conversions if a script's
		// text were ever used as a printf format.
		static std::vector< std::string > const s_parameters =
		{
			"M", "T", "Sans", "N", "RootNode", "0", "1", "2", "-1", "8", "100000", "1e39", "nan", "0.5", "1,2;3", "1 2 3 4", "true",
			"src_alpha", "one", "combine", "modulate", "interpolate", "src_colour", "texture", "previous", "add", "greater",
			"vec3f", "mat4x4d", "float", "double", "custom", "cube", "sphere", "point_light", "spot_light", "Sound.tmsh", "missing.png",
			"DejaVuSans.ttf", "3d", "{", "}", "%s%n",
		};
		// Returns a number from 0 to the range minus one; the range must not be 0.
		auto l_next = [&p_uiSeed]( uint32_t p_uiRange )
		{
			p_uiSeed = p_uiSeed * 1664525u + 1013904223u;
			return ( p_uiSeed >> 8 ) % p_uiRange;
		};
		// Tracks the section the generator believes it is in, which can differ from the parser's
		// after a missing or stray brace. The root stays at the bottom, as it's popped only when
		// something lies above it.
		std::vector< std::string > l_arraySections{ "root" };
		std::string l_strScript;

		for ( int l_iLine = 0; l_iLine < 80; ++l_iLine )
		{
			// Refers to the static map and not to the stack, so it stays valid when a section is
			// pushed or popped further down.
			std::vector< GrammarWord > const & l_words = s_sections.at( l_arraySections.back() );
			// Of sixteen values, 0 gives a stray keyword, 1 and 2 close the section, and the other
			// thirteen write a keyword that belongs here. At the root there is nothing to close,
			// so 1 and 2 write a keyword as well.
			uint32_t const l_uiChoice = l_next( 16 );
			std::string l_strLine;

			if ( l_uiChoice == 0 )
			{
				// A keyword of some section, perhaps not this one.
				auto l_it = std::next( s_sections.begin(), std::ptrdiff_t( l_next( uint32_t( s_sections.size() ) ) ) );
				// Takes no parameters and leaves the stack alone, even if the keyword normally
				// opens a section.
				l_strLine = l_it->second[l_next( uint32_t( l_it->second.size() ) )].m_szKeyword;
			}
			else if ( l_uiChoice <= 2 && l_arraySections.size() > 1 )
			{
				l_strLine = "}";
				l_arraySections.pop_back();
			}
			else
			{
				GrammarWord const & l_word = l_words[l_next( uint32_t( l_words.size() ) )];
				l_strLine = l_word.m_szKeyword;

				// Zero to four parameters; the draw happens once, before the loop counts down.
				for ( uint32_t i = l_next( 5 ); i > 0; --i )
				{
					l_strLine += " " + s_parameters[l_next( uint32_t( s_parameters.size() ) )];
				}

				// Tests the first character, which is the terminating zero for a keyword that
				// opens nothing.
				if ( *l_word.m_szOpens )
				{
					// Mostly followed by its brace.
					l_strLine += l_next( 8 ) ? "\n{" : "";
					// Pushed even when the brace was left out, about one time in eight, so the
					// following lines use the inner section's keywords without it having been
					// opened.
					l_arraySections.push_back( l_word.m_szOpens );
				}
			}

			// An entry with a brace spans two lines, so the eighty entries can give a longer
			// script. Only the end of the entry may be CRLF; the break before the brace is a plain
			// line feed.
			l_strScript += l_strLine + ( l_next( 7 ) ? "\n" : "\r\n" );
		}

		// Sections still on the stack are not closed, so a script may end in the middle of its
		// blocks.
		return l_strScript;
	}
}

TEST_F( ScriptBadInput, ARandomScriptOfEverySectionNeverBreaksTheParser )
{
	// The render system gives programs, so that every section can open.
	m_recording.Log().SetShaderPrograms( true );
	// Gives the font name among the random parameters a real file to load. This overload throws
	// when the copy fails, so the test needs the font installed at that path.
	std::filesystem::copy_file( "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", m_folder.File( "DejaVuSans.ttf" ) );
	uint32_t l_uiSeed = 777u;

	for ( int l_iScript = 0; l_iScript < 40; ++l_iScript )
	{
		std::string l_strScript = RandomGrammarScript( l_uiSeed );
		SCOPED_TRACE( l_strScript );
		EXPECT_TRUE( Parse( l_strScript ) );
		ExpectAllInMainScene();
		// Every material the script left is registered whole and waits for the render thread.
		std::vector< String > l_arrayNames;
		m_pManager->GetMaterialManager()->GetMaterialNames( l_arrayNames );

		for ( String const & l_strName : l_arrayNames )
		{
			// The name is streamed out because the loop goes on after a failure and several
			// materials may be concerned.
			EXPECT_TRUE( m_pManager->GetMaterialManager()->IsQueued( l_strName ) ) << l_strName;
		}

		// Has to come after the check that the materials are still queued, and before Clear, so
		// that they go through an update while they are registered.
		m_pManager->GetMaterialManager()->Update();
		m_pManager->GetMaterialManager()->Clear();
		// Overlays, scene and meshes are emptied too, as the next script draws its names from the
		// same short list and would otherwise meet what this one left.
		Trivet3D::OverlayManager::GetSingleton().Cleanup();
		m_pMainScene->ClearScene();
		m_pManager->GetMeshManager()->Clear();
	}
}

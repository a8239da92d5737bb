/*
 * Pins how Path normalises separators, splits a text into folder, name and extension, and joins
 * parts. Constructing or assigning from a string turns backslashes into slashes, whereas a name
 * appended with operator/ is kept as written, so a joined path can hold both kinds.
 */
#include "trivetutils/Path.h"

#include <gtest/gtest.h>

using Trivet::String;
using Trivet::Utils::Path;

TEST( Path, Parts )
{
	struct Case
	{
		char const * m_input;
		char const * m_text;
		char const * m_path;
		char const * m_fileName;
		char const * m_extension;
	};
	// The extension starts after the last dot of the whole text, not of the file name: "x/a.b/c"
	// yields "b/c", and a text without a dot, such as "noext", yields itself. A trailing slash
	// leaves the file name empty.
	Case const l_cases[] =
	{
		{ "C:\\data\\scene.tscn", "C:/data/scene.tscn", "C:/data", "scene", "tscn" },
		{ "C:/data/scene.tscn", "C:/data/scene.tscn", "C:/data", "scene", "tscn" },
		{ "archive.tar.gz", "archive.tar.gz", "", "archive.tar", "gz" },
		{ "a.b.c", "a.b.c", "", "a.b", "c" },
		{ "noext", "noext", "", "noext", "noext" },
		{ "x/a.b/c", "x/a.b/c", "x/a.b", "c", "b/c" },
		{ "..\\models\\cube", "../models/cube", "../models", "cube", "/models/cube" },
		{ "./shader.glsl", "./shader.glsl", ".", "shader", "glsl" },
		{ "/usr/lib/", "/usr/lib/", "/usr/lib", "", "/usr/lib/" },
		{ "/file", "/file", "", "file", "/file" },
		{ ".hidden", ".hidden", "", "", "hidden" },
		{ "dir\\mixed/name.ext", "dir/mixed/name.ext", "dir/mixed", "name", "ext" },
		{ "", "", "", "", "" },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_input );
		Path l_path( l_case.m_input );
		EXPECT_EQ( l_path, l_case.m_text );
		EXPECT_EQ( l_path.GetPath(), l_case.m_path );
		EXPECT_EQ( l_path.GetFileName(), l_case.m_fileName );
		EXPECT_EQ( l_path.GetExtension(), l_case.m_extension );
	}
}

TEST( Path, EveryConstructorUsesSlashes )
{
	EXPECT_EQ( Path( "a\\b" ), "a/b" );
	EXPECT_EQ( Path( String( "a\\b\\c" ) ), "a/b/c" );
	EXPECT_EQ( Path( std::string( "\\\\a" ) ), "//a" );
	EXPECT_TRUE( Path().empty() );
	// The cast gives the null pointer the type char const *, and the result must be an empty path.
	EXPECT_TRUE( Path( static_cast< char const * >( nullptr ) ).empty() );

	Path l_assigned;
	l_assigned = "x\\y";
	EXPECT_EQ( l_assigned, "x/y" );
	l_assigned = String( "p\\q" );
	EXPECT_EQ( l_assigned, "p/q" );
}

TEST( Path, JoinKeepsTheName )
{
	EXPECT_EQ( Path( "C:" ) / "a\\b", "C:/a\\b" );
	EXPECT_EQ( Path( "dir\\sub" ) / "file.txt", "dir/sub/file.txt" );
	// The separator is added even after an empty left side, which turns a relative name into a
	// rooted one.
	EXPECT_EQ( Path() / "file", "/file" );

	// The joined path is a Path: copying it keeps the name as it was appended.
	Path l_joined = Path( "root" ) / "x\\y";
	Path l_copy( l_joined );
	EXPECT_EQ( l_copy, "root/x\\y" );
	Path l_assigned;
	l_assigned = l_joined;
	EXPECT_EQ( l_assigned, "root/x\\y" );

	Path l_nested = Path( "a" ) / "b" / "c.d";
	EXPECT_EQ( l_nested, "a/b/c.d" );
	EXPECT_EQ( l_nested.GetPath(), "a/b" );
	EXPECT_EQ( l_nested.GetFileName(), "c" );
}

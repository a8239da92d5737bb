/*
 * Checks how model paths are split into names and how a texture named inside a model is found on
 * disk, with Windows and Unix separators alike.
 */
#include "ImporterCommon/ModelFiles.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Trivet3D;

TEST( ModelFiles, NamesFromPaths )
{
	struct Case
	{
		char const * m_szPath;
		char const * m_szBase;
		char const * m_szStem;
	};

	// The extension starts at the last dot after the last separator of either kind:
	// "a.b/ship.tar.md3" gives base "ship.tar" and stem "a.b/ship.tar", while the dot in
	// "C:\old.models\ship" cuts nothing. A path ending in a separator has an empty base.
	for ( Case const & l_case : { Case{ "C:\\models\\ship.md2", "ship", "C:\\models\\ship" }, Case{ "ship", "ship", "ship" }, Case{ "C:\\old.models\\ship", "ship", "C:\\old.models\\ship" },
		Case{ "/home/u/ship.md2", "ship", "/home/u/ship" }, Case{ "a/b.c/d", "d", "a/b.c/d" }, Case{ "a.b/ship.tar.md3", "ship.tar", "a.b/ship.tar" }, Case{ "dir/", "", "dir/" } } )
	{
		SCOPED_TRACE( l_case.m_szPath );
		EXPECT_EQ( l_case.m_szBase, std::string( ModelFiles::BaseName( l_case.m_szPath ) ) );
		EXPECT_EQ( l_case.m_szStem, std::string( ModelFiles::CompanionStem( l_case.m_szPath ) ) );
	}
}

TEST( ModelFiles, FilesAreFoundAsWrittenThenInTheFolderWhateverTheCase )
{
	TrivetTest::TempFolder l_folder;
	std::filesystem::create_directories( l_folder.Path() / "models" / "sub" );
	std::string l_strFolder = l_folder.File( "models" );
	l_folder.Write( "models/Image1.JPG", "x" );
	l_folder.Write( "models/sub/exact.png", "x" );
	l_folder.Write( "elsewhere.png", "x" );
	// A path that exists as written is taken first, even outside the model's folder.
	EXPECT_EQ( l_folder.File( "elsewhere.png" ), std::string( ModelFiles::FindFile( l_folder.File( "elsewhere.png" ), l_strFolder ) ) );
	EXPECT_EQ( l_strFolder + "/sub/exact.png", std::string( ModelFiles::FindFile( "sub\\exact.png", l_strFolder ) ) );
	EXPECT_EQ( l_strFolder + "/Image1.JPG", std::string( ModelFiles::FindFile( "IMAGE1.jpg", l_strFolder ) ) );
	// The folder in this path does not exist here, so only its file name is looked up, whatever
	// its case; the result has the spelling found on disk.
	EXPECT_EQ( l_strFolder + "/Image1.JPG", std::string( ModelFiles::FindFile( "C:\\maps\\image1.jpg", l_strFolder ) ) );
	EXPECT_EQ( "", std::string( ModelFiles::FindFile( "missing.png", l_strFolder ) ) );
	EXPECT_EQ( "", std::string( ModelFiles::FindFile( "sub", l_strFolder ) ) ) << "a folder is no texture";
	EXPECT_EQ( "", std::string( ModelFiles::FindFile( "", l_strFolder ) ) );
}

/*
 * Checks the contract of the Importer base class through a small concrete subclass. Import stores
 * the path and its folder, then runs _import, whose bool becomes its own result. FileImporter
 * overrides _import to read the file and leave traces in the inherited geometry map and in its own
 * folder list, which the tests read through accessors. Manager pointers are placeholders that are
 * only compared, so no scene manager is needed.
 */
#include "Trivet3D/main/Importer.h"

#include "support/TempFolder.h"

#include "trivetutils/Exception.h"
#include "trivetutils/File.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace
{
	//! Reads a file and records one geometry named after it; returns whether the file had content.
	class FileImporter : public Trivet3D::Importer
	{
	public:
		// p_pDestroyed may be null; when given, it must outlive the importer, because the
		// destructor writes through it.
		FileImporter( Trivet3D::SceneManager * p_pManager, bool * p_pDestroyed = nullptr )
			: Importer( p_pManager )
			, m_pDestroyed( p_pDestroyed )
		{
		}

		~FileImporter()override
		{
			if ( m_pDestroyed )
			{
				*m_pDestroyed = true;
			}
		}

		Trivet::Utils::Path const & FileName()const { return m_fileName; }
		Trivet::Utils::Path const & FilePath()const { return m_filePath; }
		Trivet3D::SceneManager * Manager()const { return m_pManager; }
		bool HasScene()const { return bool( m_pScene ); }
		std::vector< Trivet::String > ImportedFolders()const { return m_arrayFolders; }

	protected:
		// The file is opened first, so when opening throws, neither the folder list nor the
		// geometry map has been touched. The map key is the file name without folder or extension:
		// "first.md2" is stored under "first". An empty file still adds its entry, but the result
		// is false.
		bool _import()override
		{
			Trivet::Utils::File l_file( m_fileName, Trivet::Utils::File::eRead );
			m_arrayFolders.push_back( m_filePath );
			m_mapGeometries[m_fileName.GetFileName()] = GeometryPtr();
			return l_file.GetLength() > 0;
		}

	private:
		bool * m_pDestroyed;
		// Gains one entry per completed run, holding the folder as _import saw it, so a test can
		// tell that it was set before the call and not after.
		std::vector< Trivet::String > m_arrayFolders;
	};

	Trivet3D::SceneManager * FakeManager()
	{
		// Only stored, never used.
		static int s_dummy;
		// The address of a static gives the same non-null pointer on each call, which lets tests
		// compare it with what the importer stored.
		return reinterpret_cast< Trivet3D::SceneManager * >( &s_dummy );
	}
}

TEST( Importer, AFreshImporterHoldsNothingButItsManager )
{
	FileImporter const l_importer( FakeManager() );
	EXPECT_FALSE( l_importer.GetNode() );
	EXPECT_TRUE( l_importer.FileName().empty() );
	EXPECT_TRUE( l_importer.FilePath().empty() );
	EXPECT_TRUE( l_importer.GetGeometries().empty() );
	EXPECT_FALSE( l_importer.HasScene() );
	EXPECT_EQ( FakeManager(), l_importer.Manager() );
}

TEST( Importer, ImportStoresTheFileAndItsFolderAndReturnsTheResultOfTheWork )
{
	TrivetTest::TempFolder l_folder;
	std::string const l_full = l_folder.Write( "model.ase", "content" );
	std::string const l_empty = l_folder.Write( "empty.ase", "" );
	std::string const l_root = l_folder.Path().string();
	// Same file spelled with backslashes. Import has to turn them into slashes, since the expected
	// name is the slash form and the file must still open.
	std::string l_backslashed = l_full;

	for ( char & l_char : l_backslashed )
	{
		l_char = l_char == '/' ? '\\' : l_char;
	}

	struct Case
	{
		std::string m_path;
		std::string m_expectedName;
		std::string m_expectedFolder;
		bool m_bResult;
	};
	std::vector< Case > const l_cases
	{
		{ l_full, l_full, l_root, true },
		{ l_empty, l_empty, l_root, false },
		{ l_backslashed, l_full, l_root, true },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_path );
		FileImporter l_importer( FakeManager() );
		EXPECT_EQ( l_case.m_bResult, l_importer.Import( Trivet::Utils::Path( l_case.m_path ) ) );
		EXPECT_EQ( l_case.m_expectedName, l_importer.FileName() );
		EXPECT_EQ( l_case.m_expectedFolder, l_importer.FilePath() );
		// The folder is set before the work starts.
		ASSERT_EQ( 1u, l_importer.ImportedFolders().size() );
		EXPECT_EQ( l_case.m_expectedFolder, l_importer.ImportedFolders()[0] );
	}
}

// A bare file name has no folder part. The name is stored although the work fails, and the
// exception reaches the caller of Import.
TEST( Importer, APathWithoutSeparatorLeavesTheFolderEmptyAndAMissingFileThrows )
{
	FileImporter l_importer( FakeManager() );
	EXPECT_THROW( l_importer.Import( Trivet::Utils::Path( "trivet-no-such-model.ase" ) ), Trivet::Utils::Exception );
	EXPECT_EQ( "trivet-no-such-model.ase", l_importer.FileName() );
	EXPECT_TRUE( l_importer.FilePath().empty() );
	EXPECT_TRUE( l_importer.GetGeometries().empty() );
}

// Import replaces the file name but does not clear the map, so two runs on one importer leave both
// keys.
TEST( Importer, ASecondImportKeepsTheGeometriesOfTheFirst )
{
	TrivetTest::TempFolder l_folder;
	std::string const l_first = l_folder.Write( "first.md2", "1" );
	std::string const l_third = l_folder.Write( "third.md3", "3" );
	FileImporter l_importer( FakeManager() );
	EXPECT_TRUE( l_importer.Import( Trivet::Utils::Path( l_first ) ) );
	EXPECT_TRUE( l_importer.Import( Trivet::Utils::Path( l_third ) ) );
	EXPECT_EQ( l_third, l_importer.FileName() );

	std::vector< Trivet::String > l_names;

	for ( auto const & l_entry : l_importer.GetGeometries() )
	{
		l_names.push_back( l_entry.first );
	}

	EXPECT_EQ( ( std::vector< Trivet::String >{ "first", "third" } ), l_names );
}

TEST( Importer, CopiesOwnTheirGeometryMap )
{
	TrivetTest::TempFolder l_folder;
	FileImporter l_original( FakeManager() );
	EXPECT_TRUE( l_original.Import( Trivet::Utils::Path( l_folder.Write( "a.ase", "a" ) ) ) );
	// The copy starts with the entry of "a". Importing "b" into it gives 2 entries there, while
	// the original stays at 1; a shared map would show 2 in both.
	FileImporter l_copy( l_original );
	EXPECT_EQ( l_original.FileName(), l_copy.FileName() );
	EXPECT_TRUE( l_copy.Import( Trivet::Utils::Path( l_folder.Write( "b.ase", "b" ) ) ) );
	EXPECT_EQ( 1u, l_original.GetGeometries().size() );
	EXPECT_EQ( 2u, l_copy.GetGeometries().size() );
}

TEST( Importer, DeletingThroughTheBaseRunsTheDerivedDestructor )
{
	// Without a virtual destructor, the reset below would be undefined behaviour, so this is
	// settled at compile time.
	static_assert( std::has_virtual_destructor_v< Trivet3D::Importer > );
	bool l_bDestroyed = false;
	std::unique_ptr< Trivet3D::Importer > l_pImporter = std::make_unique< FileImporter >( FakeManager(), &l_bDestroyed );
	l_pImporter.reset();
	EXPECT_TRUE( l_bDestroyed );
}

/*
 * Runs the same checks on each importer plug-in named at the end. They cover loading, the required
 * version, creating an importer that starts empty, and two failures: a file that is missing and an
 * engine without its main scene. The fixture supplies the engine, a temporary folder and the log
 * that the failure tests count lines in.
 */
#include "support/ImporterFixture.h"

#include "Trivet3D/main/PluginBase.h"
#include "Trivet3D/main/Version.h"

#include <gtest/gtest.h>

#include <string>

using namespace TrivetTest;

namespace
{
	// WithParamInterface only adds the parameter; TestWithParam would bring in a second
	// testing::Test base beside the fixture's.
	class ImporterPluginsTest : public ImporterFixture, public ::testing::WithParamInterface< char const * >
	{
	};
}

TEST_P( ImporterPluginsTest, LoadsAsAnImporterOfVersion06 )
{
	std::shared_ptr< Trivet3D::ImporterPlugin > l_pPlugin = LoadImporterPlugin( GetParam() );
	ASSERT_TRUE( l_pPlugin );
	EXPECT_EQ( Trivet3D::PluginBase::eImporter, l_pPlugin->GetType() );
	// Starts at 0.0, so the 0.6 expected below can only come from the plug-in.
	Trivet3D::Version l_version( 0, 0 );
	l_pPlugin->GetRequiredVersion( l_version );
	EXPECT_EQ( Trivet3D::Version( 0, 6 ), l_version );
	// Deleted through the engine's class.
	std::unique_ptr< Trivet3D::Importer > l_pImporter( l_pPlugin->CreateImporter( Manager() ) );
	ASSERT_TRUE( l_pImporter );
	EXPECT_TRUE( l_pImporter->GetGeometries().empty() );
	EXPECT_FALSE( l_pImporter->GetNode() );
	// Loaded again under its name, the plug-in is the same; as another kind it is refused.
	EXPECT_EQ( l_pPlugin, LoadImporterPlugin( GetParam() ) );
	EXPECT_FALSE( GetRoot().LoadPlugin( Trivet3D::PluginBase::eDivider, Trivet::Utils::Path( GetParam() ), Trivet::Utils::Path( BinaryFolder() ) ) );
}

TEST_P( ImporterPluginsTest, AMissingFileThrowsAndTheSceneLogsIt )
{
	std::string l_strPath = m_folder.File( "missing.model" );
	EXPECT_ANY_THROW( NewImporter( GetParam() ).Import( Trivet::Utils::Path( l_strPath ) ) );
	// Drops what the direct import logged, so the count below covers ImportFile alone.
	m_log.Clear();
	EXPECT_FALSE( ImportFile( GetParam(), l_strPath ) );
	EXPECT_EQ( 1u, LogLines( "***ERROR*** Scene :: ImportExternal - The import of " + l_strPath + " failed" ).size() );
	EXPECT_EQ( 0u, MeshCount() );
}

TEST_P( ImporterPluginsTest, WithoutMainSceneNothingIsImported )
{
	// The file exists, so the refusal below cannot be put down to a missing file.
	std::string l_strPath = m_folder.Write( "model.bin", std::string( 200, '\0' ) );
	Manager()->RemoveElement( "MainScene" );
	EXPECT_FALSE( NewImporter( GetParam() ).Import( Trivet::Utils::Path( l_strPath ) ) );
	EXPECT_EQ( 1u, LogLines( std::string( "***ERROR*** " ) + GetParam() + " :: _import - No scene named MainScene to import into" ).size() );
	EXPECT_EQ( 0u, MeshCount() );
	EXPECT_EQ( 0u, MaterialCount() );
}

// The plug-in's name is also the test's suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P( Plugins, ImporterPluginsTest, ::testing::Values( "AseLoader", "Md3Loader", "Max3dsLoader", "Md2Loader" ), []( ::testing::TestParamInfo< char const * > const & p_info )
{
	return std::string( p_info.param );
} );

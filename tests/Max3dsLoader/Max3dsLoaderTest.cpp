/*
 * Tests the 3DS importer on files assembled in memory and on real models. Chunk trees built by
 * Object and Material go through Model, which wraps them in the leading chunks and serialises
 * them; a test then writes the bytes to the fixture's folder, imports them and inspects mesh,
 * materials and log. The mesh takes its name from the file, so writing the same file name again
 * aims the next import at the mesh already loaded. Real models are compared with what assimp
 * reads, and a parameterised suite passes files to ExpectDamageHandled.
 */
#include "support/AssimpOracle.h"
#include "support/ImporterFixture.h"

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/scene/Face.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace TrivetTest;

namespace
{
	//! A 3DS chunk: its identifier, then its data and sub-chunks; the length is computed unless forced.
	struct Chunk
	{
		// The order of the members matters, since the tests fill them by aggregate initialisation;
		// leaving out the fourth value keeps m_iLength at -1, which asks for a computed length.
		uint16_t m_uiId;
		std::string m_strData;
		std::vector< Chunk > m_arrayChildren;
		int64_t m_iLength = -1;

		std::string Bytes()const
		{
			std::string l_strBody = m_strData;

			for ( Chunk const & l_child : m_arrayChildren )
			{
				l_strBody += l_child.Bytes();
			}

			// The length counts the 6 header bytes as well as the body with its sub-chunks, so a
			// chunk holding one int32_t says 10. A forced length changes this field alone: the
			// body is still written whole, so header and contents can disagree.
			uint32_t l_uiLength = m_iLength >= 0 ? uint32_t( m_iLength ) : uint32_t( l_strBody.size() + 6 );
			std::string l_strBytes( 6, '\0' );
			std::memcpy( &l_strBytes[0], &m_uiId, 2 );
			std::memcpy( &l_strBytes[2], &l_uiLength, 4 );
			return l_strBytes + l_strBody;
		}
	};

	// The element type sets the width in the file: vector< uint16_t >{ 3 } is one element of value
	// 3 and gives two bytes, not three elements.
	template< typename T > std::string Raw( std::vector< T > const & p_values )
	{
		return std::string( reinterpret_cast< char const * >( p_values.data() ), p_values.size() * sizeof( T ) );
	}

	std::string ZString( std::string const & p_text )
	{
		return p_text + std::string( 1, '\0' );
	}

	//! An object with three vertices, mapping coordinates (unless told not) and the given faces.
	Chunk Object( std::string const & p_strName, std::vector< uint16_t > const & p_faces, bool p_bMapping, std::string const & p_strMaterial = std::string() )
	{
		std::vector< Chunk > l_arrayMesh;
		l_arrayMesh.push_back( Chunk{ 0x4110, Raw( std::vector< uint16_t >{ 3 } ) + Raw( std::vector< float >{ 1, 2, 3, 4, 5, 6, 7, 8, 9 } ), {} } );

		if ( p_bMapping )
		{
			l_arrayMesh.push_back( Chunk{ 0x4140, Raw( std::vector< uint16_t >{ 3 } ) + Raw( std::vector< float >{ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f } ), {} } );
		}

		// A face takes four 16-bit values, three point indices and one more word, hence the
		// division by 4: { 0, 1, 2, 0 } writes a count of 1, then 8 bytes.
		Chunk l_faces{ 0x4120, Raw( std::vector< uint16_t >{ uint16_t( p_faces.size() / 4 ) } ) + Raw( p_faces ), {} };

		if ( !p_strMaterial.empty() )
		{
			// After the material's name come a count of 1 and the index 0, so the material is
			// given to the first face alone, however many faces there are.
			l_faces.m_arrayChildren.push_back( Chunk{ 0x4130, ZString( p_strMaterial ) + Raw( std::vector< uint16_t >{ 1, 0 } ), {} } );
		}

		l_arrayMesh.push_back( l_faces );
		return Chunk{ 0x4000, ZString( p_strName ), { Chunk{ 0x4100, "", l_arrayMesh } } };
	}

	Chunk Material( std::string const & p_strName, std::string const & p_strColour )
	{
		return Chunk{ 0xAFFF, "", { Chunk{ 0xA000, ZString( p_strName ), {} }, Chunk{ 0xA020, "", { Chunk{ 0x0011, p_strColour, {} } } } } };
	}

	// The first chunk of p_editor starts at offset 22: 6 bytes of main header, 10 for the 0x0002
	// chunk and 6 for the 0x3D3D header. Two messages expected by the broken-chunk test quote that
	// offset.
	std::string Model( std::vector< Chunk > const & p_editor )
	{
		return Chunk{ 0x4D4D, "", { Chunk{ 0x0002, Raw( std::vector< int32_t >{ 3 } ), {} }, Chunk{ 0x3D3D, "", p_editor } } }.Bytes();
	}

	std::string Sample()
	{
		// The colour needs its explicit length of 3: its last byte is zero, and a plain C string
		// would end there after two bytes.
		return Model( { Chunk{ 0x3D3E, Raw( std::vector< int32_t >{ 3 } ), {} }, Material( "red", std::string( "\xff\x80\x00", 3 ) ), Object( "first", { 0, 1, 2, 0 }, true, "red" ), Object( "second", { 2, 1, 0, 0 }, false ) } );
	}

	class Max3dsLoaderTest : public ImporterFixture
	{
	protected:
		std::shared_ptr< Trivet3D::Mesh > Mesh( std::string const & p_strName )
		{
			return Manager()->GetMeshManager()->GetElementByName( p_strName );
		}
	};
}

TEST_F( Max3dsLoaderTest, ReadsObjectsMaterialsAndMapping )
{
	ASSERT_TRUE( ImportFile( "Max3dsLoader", m_folder.Write( "sample.3ds", Sample() ) ) ) << m_log.Text();
	auto l_pMesh = Mesh( "sample" );
	ASSERT_TRUE( l_pMesh );
	ASSERT_EQ( 2u, l_pMesh->GetNbSubmeshes() );
	auto l_pFirst = l_pMesh->GetSubmesh( 0 );
	// (x, y, z) in the file is (x, z, -y) in the engine.
	EXPECT_FLOAT_EQ( 1.0f, ( *l_pFirst->GetPoint( 0 ) )[0] );
	EXPECT_FLOAT_EQ( 3.0f, ( *l_pFirst->GetPoint( 0 ) )[1] );
	EXPECT_FLOAT_EQ( -2.0f, ( *l_pFirst->GetPoint( 0 ) )[2] );
	auto l_pMaterial = Manager()->GetMaterialManager()->GetElementByName( "red" );
	ASSERT_TRUE( l_pMaterial );
	EXPECT_EQ( l_pMaterial, l_pFirst->GetMaterial() );
	auto const & l_diffuse = l_pMaterial->GetPass( 0 )->GetDiffuse();
	EXPECT_FLOAT_EQ( 1.0f, l_diffuse[0] );
	// The green byte 0x80 is 128, and 128 / 255 is 0.50196.
	EXPECT_NEAR( 0.50196f, l_diffuse[1], 1e-5f );
	EXPECT_FLOAT_EQ( 0.0f, l_diffuse[2] );
	EXPECT_TRUE( l_pMaterial->GetPass( 0 )->IsDoubleFace() );
	auto const & l_pFace = l_pFirst->GetSmoothGroup( 0 )->GetFaces()[0];
	// The mapping pairs of vertices 1 and 2 are (0.3, 0.4) and (0.5, 0.6); t is expected as
	// stored, without a flip.
	EXPECT_FLOAT_EQ( 0.3f, l_pFace->GetVertex( 1 ).GetTexCoord()[0] );
	EXPECT_FLOAT_EQ( 0.6f, l_pFace->GetVertex( 2 ).GetTexCoord()[1] );
	// The second object has no mapping of its own: it does not borrow the first one's.
	auto const & l_pSecond = l_pMesh->GetSubmesh( 1 )->GetSmoothGroup( 0 )->GetFaces()[0];
	EXPECT_FLOAT_EQ( 0.0f, l_pSecond->GetVertex( 0 ).GetTexCoord()[0] );
	EXPECT_FALSE( l_pMesh->GetSubmesh( 1 )->GetMaterial() );
	EXPECT_TRUE( m_pScene->GetGeometry( "sample" ) );
}

TEST_F( Max3dsLoaderTest, BrokenChunksAreRefusedAndLeaveNothing )
{
	std::string l_strLongName( 300, 'n' );
	struct Case
	{
		char const * m_szName;
		std::string m_strBytes;
		char const * m_szMessage;
	};
	// The vertex case claims 60000 points of 12 bytes with no data behind the count. The last case
	// has 300 letters and no terminating zero, so nothing ends the name before its chunk does.
	std::vector< Case > const l_cases =
	{
		{ "empty file", "", "truncated main chunk" },
		{ "not a 3DS file", Chunk{ 0x1234, "abc", {} }.Bytes(), "not a 3DS file, its first chunk is 0x1234" },
		{ "main chunk below its header", Chunk{ 0x4D4D, "", {}, 3 }.Bytes(), "below its header's" },
		{ "child below its header", Model( { Chunk{ 0x4000, "x", {}, 2 } } ), "chunk 0x4000 at offset 22 has length 2, below its header's" },
		{ "child past its parent", Model( { Chunk{ 0x4000, "x", {}, 1000 } } ), "chunk 0x4000 at offset 22 of 1000 bytes runs past its parent" },
		{ "vertex count past its chunk", Model( { Chunk{ 0x4000, ZString( "o" ), { Chunk{ 0x4100, "", { Chunk{ 0x4110, Raw( std::vector< uint16_t >{ 60000 } ), {} } } } } } } ), "vertices: 60000 x 12 bytes needed" },
		{ "name without its end", Model( { Chunk{ 0x4000, l_strLongName, {} } } ), "object name has no end" },
	};
	// A good import comes first because each broken file reuses its name: a half-finished import
	// would show as a changed submesh count or an extra material.
	ASSERT_TRUE( ImportFile( "Max3dsLoader", m_folder.Write( "sample.3ds", Sample() ) ) );
	size_t l_uiMaterials = MaterialCount();

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		m_log.Clear();
		EXPECT_FALSE( ImportFile( "Max3dsLoader", m_folder.Write( "sample.3ds", l_case.m_strBytes ) ) );
		auto l_errors = LogLines( "***ERROR***" );
		ASSERT_EQ( 1u, l_errors.size() );
		EXPECT_NE( std::string::npos, l_errors[0].find( l_case.m_szMessage ) ) << l_errors[0];
		EXPECT_EQ( 2u, Mesh( "sample" )->GetNbSubmeshes() );
		EXPECT_EQ( l_uiMaterials, MaterialCount() );
	}
}

TEST_F( Max3dsLoaderTest, LongNamesAreCutAndBadFacesDropped )
{
	std::string l_strName( 300, 'm' );
	// Material and object use the same 300 letters, of which 255 are kept. Face { 0, 1, 2 } stays,
	// while { 0, 1, 3 } asks for a fourth point out of three and is dropped without failing the
	// import.
	ASSERT_TRUE( ImportFile( "Max3dsLoader", m_folder.Write( "odd.3ds", Model( { Material( l_strName, "\x10\x20\x30" ), Object( "o", { 0, 1, 2, 0, 0, 1, 3, 0 }, true, l_strName ) } ) ) ) );
	EXPECT_TRUE( Manager()->GetMaterialManager()->HasElement( l_strName.substr( 0, 255 ) ) );
	EXPECT_EQ( 1u, Mesh( "odd" )->GetNbFaces() );
	EXPECT_EQ( 1u, LogLines( "1 face(s) dropped, their points lie beyond the 3 points" ).size() );
}

TEST_F( Max3dsLoaderTest, RealModelsAgreeWithAssimp )
{
	TRIVET_REQUIRE_TEST_MODELS();
	// assimp turns the file's axes as the importer does: (x, y, z) becomes (x, z, -y).
	AxisMap l_map;

	for ( char const * l_szFile : { "test1.3ds", "fels.3ds", "cubes_with_alpha.3DS", "cube_with_diffuse_texture.3DS", "cube_with_specular_texture.3DS", "RotatingCube.3DS", "CameraRollAnim.3ds", "CameraRollAnimWithChildObject.3ds", "TargetCameraAnim.3ds" } )
	{
		SCOPED_TRACE( l_szFile );
		// assimp poses an object by its keyframer track (its first key, its keyframer parent); the importer
		// keeps the mesh as stored. The two differ for the rotating cube and for the box hung on a camera.
		bool const l_bAnimated = std::string( l_szFile ) == "RotatingCube.3DS" || std::string( l_szFile ) == "CameraRollAnimWithChildObject.3ds";
		std::string l_strPath = TestModelsFolder() + "/3DS/" + l_szFile;
		ModelSummary l_oracle;
		std::string l_strError;
		ASSERT_TRUE( AssimpSummary( l_strPath, l_map, l_oracle, l_strError ) ) << l_strError;
		std::vector< Trivet::String > l_arrayBefore;
		Manager()->GetMaterialManager()->GetMaterialNames( l_arrayBefore );
		Trivet3D::Importer & l_importer = NewImporter( "Max3dsLoader" );
		ASSERT_TRUE( m_pScene->ImportExternal( l_strPath, &l_importer ) );
		ModelSummary l_engine = EngineSummary( l_importer );
		AddMaterials( *Manager()->GetMaterialManager(), l_arrayBefore, l_engine );
		// A texture the folder lacks gets no texture unit.
		KeepTexturesIn( TestModelsFolder() + "/3DS", l_oracle );

		if ( l_bAnimated )
		{
			// Once the oracle holds the engine's own positions and bounds, these cannot differ;
			// for the two animated files the comparison tests just the rest of the summary.
			l_oracle.m_arrayPositions = l_engine.m_arrayPositions;
			l_oracle.m_min = l_engine.m_min;
			l_oracle.m_max = l_engine.m_max;
		}

		ExpectSameModel( l_engine, l_oracle, 2e-3f, false );
		ClearAll();
	}
}

class Max3dsDamageTest : public Max3dsLoaderTest, public ::testing::WithParamInterface< char const * >
{
};

TEST_P( Max3dsDamageTest, DamagedModelsAreHandled )
{
	std::string l_strFile = GetParam();

	if ( l_strFile == "sample" )
	{
		// The built sample needs no model folder, so this branch returns before the check for one.
		ExpectDamageHandled( "Max3dsLoader", Sample(), "sample.3ds" );
		return;
	}

	TRIVET_REQUIRE_TEST_MODELS();
	ExpectDamageHandled( "Max3dsLoader", TempFolder::ReadAll( TestModelsFolder() + "/3DS/" + l_strFile ), "damaged.3ds" );
}

INSTANTIATE_TEST_SUITE_P( Files, Max3dsDamageTest, ::testing::Values( "sample", "test1.3ds", "CameraRollAnim.3ds", "cube_with_diffuse_texture.3DS" ), []( ::testing::TestParamInfo< char const * > const & p_info )
{
	std::string l_strName = p_info.param;
	// GoogleTest allows no dot in a parameter's name, so test1.3ds becomes test1. A name without a
	// dot stays whole, because find gives npos and substr then takes everything. The shortened
	// names must stay distinct.
	l_strName = l_strName.substr( 0, l_strName.find( '.' ) );
	return l_strName;
} );

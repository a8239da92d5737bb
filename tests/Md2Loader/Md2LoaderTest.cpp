/*
 * Tests the MD2 importer with files that Md2Writer lays out field by field, and with real models
 * set against assimp's reading of them. Triangle gives a valid one-triangle model; a test may
 * alter its fields, has Bytes work out the header and offsets, imports the file and looks at mesh,
 * scene, materials and log. The mesh is named after the file, so importing the same name again
 * adds a submesh to the mesh already loaded, unless ClearAll comes between.
 */
#include "support/AssimpOracle.h"
#include "support/ImporterFixture.h"

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/scene/Face.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace TrivetTest;

namespace
{
	//! Builds MD2 files field by field.
	struct Md2Writer
	{
		int32_t m_iVersion = 8;
		int32_t m_iSkinWidth = 256;
		int32_t m_iSkinHeight = 128;
		// Texture coordinates are pairs (s, t) in pixels of the skin. Triangles are groups of six:
		// three point indices, then three texture coordinate indices.
		std::vector< int16_t > m_arrayTexCoords;
		std::vector< int16_t > m_arrayTriangles;
		float m_afScale[3] = { 1, 1, 1 };
		float m_afTranslate[3] = { 0, 0, 0 };
		// A vertex is four bytes: x, y, z and a normal index. When several frames are written,
		// they repeat the same vertices, scale and translation.
		std::vector< uint8_t > m_arrayVertices;
		int32_t m_iNbFrames = 1;
		//! When set, replaces the frame size written.
		int32_t m_iFrameSize = -1;
		// Zero or more replaces the vertex count in the header alone; the frame size and the data
		// still follow m_arrayVertices.
		int32_t m_iNbVerticesOverride = -1;

		std::string Bytes()const
		{
			int32_t l_iNbVertices = int32_t( m_arrayVertices.size() / 4 );
			// A frame is 12 bytes of scale, 12 of translation and 16 of name, then the vertices:
			// 52 bytes for three of them.
			int32_t l_iFrameSize = 40 + 4 * l_iNbVertices;
			int32_t l_iTexOffset = 68;
			int32_t l_iTriOffset = l_iTexOffset + int32_t( m_arrayTexCoords.size() * 2 );
			int32_t l_iFrameOffset = l_iTriOffset + int32_t( m_arrayTriangles.size() * 2 );
			// For Triangle the blocks start at 68, 80 and 92 and the file ends at 144; the refused
			// case with a frame size of 9000 expects 92 and 144 in its message.
			int32_t l_iEnd = l_iFrameOffset + l_iFrameSize * m_iNbFrames;
			std::string l_strBytes;
			auto l_put = [&l_strBytes]( void const * p_pData, size_t p_uiSize ) { l_strBytes.append( static_cast< char const * >( p_pData ), p_uiSize ); };
			// These 17 values fill the 68 bytes before the texture coordinates; the first is IDP2
			// as a little-endian integer. The counts of skins and draw commands are 0, so no data
			// stands behind their offsets. The overrides enter here and leave the data below
			// unchanged.
			int32_t const l_header[17] = { 0x32504449, m_iVersion, m_iSkinWidth, m_iSkinHeight, m_iFrameSize >= 0 ? m_iFrameSize : l_iFrameSize, 0,
				m_iNbVerticesOverride >= 0 ? m_iNbVerticesOverride : l_iNbVertices, int32_t( m_arrayTexCoords.size() / 2 ), int32_t( m_arrayTriangles.size() / 6 ), 0, m_iNbFrames,
				68, l_iTexOffset, l_iTriOffset, l_iFrameOffset, l_iEnd, l_iEnd };
			l_put( l_header, sizeof( l_header ) );
			l_put( m_arrayTexCoords.data(), m_arrayTexCoords.size() * 2 );
			l_put( m_arrayTriangles.data(), m_arrayTriangles.size() * 2 );

			for ( int32_t f = 0; f < m_iNbFrames; ++f )
			{
				l_put( m_afScale, 12 );
				l_put( m_afTranslate, 12 );
				char l_name[16] = "frame";
				l_put( l_name, 16 );
				l_put( m_arrayVertices.data(), m_arrayVertices.size() );
			}

			return l_strBytes;
		}

		//! One triangle on three vertices, the format's own decoding example as its first vertex.
		static Md2Writer Triangle()
		{
			Md2Writer l_writer;
			l_writer.m_afScale[0] = 0.5f;
			l_writer.m_afScale[1] = 1.0f;
			l_writer.m_afScale[2] = 2.0f;
			l_writer.m_afTranslate[0] = -10.0f;
			l_writer.m_afTranslate[1] = 0.0f;
			l_writer.m_afTranslate[2] = 5.0f;
			// The first vertex decodes to x = -10 + 0.5 * 20 = 0, y = 0 + 1 * 3 = 3 and z = 5 + 2
			// * 4 = 13, which the engine holds as (0, 13, -3).
			l_writer.m_arrayVertices = { 20, 3, 4, 0, 0, 0, 0, 0, 40, 10, 0, 0 };
			l_writer.m_arrayTexCoords = { 64, 32, 0, 0, 128, 64 };
			l_writer.m_arrayTriangles = { 0, 1, 2, 0, 1, 2 };
			return l_writer;
		}
	};

	class Md2LoaderTest : public ImporterFixture
	{
	protected:
		std::shared_ptr< Trivet3D::Mesh > Mesh( std::string const & p_strName )
		{
			return Manager()->GetMeshManager()->GetElementByName( p_strName );
		}

		std::string WriteModel( std::string const & p_strName, Md2Writer const & p_writer )
		{
			return m_folder.Write( p_strName, p_writer.Bytes() );
		}
	};
}

TEST_F( Md2LoaderTest, DecodesFrameZeroAndTextureCoordinates )
{
	std::string l_strPath = WriteModel( "ogre.md2", Md2Writer::Triangle() );
	ASSERT_TRUE( ImportFile( "Md2Loader", l_strPath ) );
	std::shared_ptr< Trivet3D::Mesh > l_pMesh = Mesh( "ogre" );
	ASSERT_TRUE( l_pMesh );
	ASSERT_EQ( 1u, l_pMesh->GetNbSubmeshes() );
	auto l_pSubmesh = l_pMesh->GetSubmesh( 0 );
	ASSERT_EQ( 3u, l_pSubmesh->GetNbPoints() );
	// (tx + sx bx, tz + sz bz, -(ty + sy by)).
	auto const & l_point = *l_pSubmesh->GetPoint( 0 );
	EXPECT_FLOAT_EQ( 0.0f, l_point[0] );
	EXPECT_FLOAT_EQ( 13.0f, l_point[1] );
	EXPECT_FLOAT_EQ( -3.0f, l_point[2] );
	ASSERT_EQ( 1u, l_pSubmesh->GetNbFaces() );
	auto const & l_pFace = l_pSubmesh->GetSmoothGroup( 0 )->GetFaces()[0];
	// (s / width, 1 - t / height).
	EXPECT_FLOAT_EQ( 0.25f, l_pFace->GetVertex( 0 ).GetTexCoord()[0] );
	// The first pair is (64, 32) on a skin of 256 by 128: 64 / 256 is 0.25 and 1 - 32 / 128 is
	// 0.75. The third, (128, 64), gives 0.5 twice.
	EXPECT_FLOAT_EQ( 0.75f, l_pFace->GetVertex( 0 ).GetTexCoord()[1] );
	EXPECT_FLOAT_EQ( 0.5f, l_pFace->GetVertex( 2 ).GetTexCoord()[0] );
	EXPECT_FLOAT_EQ( 0.5f, l_pFace->GetVertex( 2 ).GetTexCoord()[1] );
	// Mesh, node, geometry and material are all named after the file.
	ASSERT_TRUE( m_pScene->GetNode( "ogre" ) );
	auto l_pGeometry = m_pScene->GetGeometry( "ogre" );
	ASSERT_TRUE( l_pGeometry );
	EXPECT_EQ( m_pScene->GetNode( "ogre" ).get(), l_pGeometry->GetParent() );
	auto l_pMaterial = Manager()->GetMaterialManager()->GetElementByName( "ogre" );
	ASSERT_TRUE( l_pMaterial );
	EXPECT_EQ( l_pMaterial, l_pSubmesh->GetMaterial() );
	EXPECT_FLOAT_EQ( 64.0f, l_pMaterial->GetPass( 0 )->GetShininess() );
	EXPECT_FLOAT_EQ( 0.5f, l_pMaterial->GetPass( 0 )->GetEmissive()[0] );
	EXPECT_TRUE( Manager()->GetMaterialManager()->IsQueued( "ogre" ) );
	EXPECT_EQ( 1u, LogLines( "CreatePrimitive - Mesh ogre created" ).size() );
	EXPECT_EQ( 1u, LogLines( "PlyLoader::_import - Geometry ogre created" ).size() );
}

TEST_F( Md2LoaderTest, SecondImportReusesMeshNodeAndGeometry )
{
	std::string l_strPath = WriteModel( "ogre.md2", Md2Writer::Triangle() );
	Trivet3D::Importer & l_importer = NewImporter( "Md2Loader" );
	// One importer reads the same file twice: the mesh gains a second submesh, while the geometry
	// is reused, so one is listed and one creation is logged.
	ASSERT_TRUE( l_importer.Import( Trivet::Utils::Path( l_strPath ) ) );
	ASSERT_TRUE( l_importer.Import( Trivet::Utils::Path( l_strPath ) ) );
	EXPECT_EQ( 2u, Mesh( "ogre" )->GetNbSubmeshes() );
	EXPECT_EQ( 1u, l_importer.GetGeometries().size() );
	EXPECT_EQ( 1u, LogLines( "PlyLoader::_import - Geometry ogre created" ).size() );
	auto l_pNode = m_pScene->GetNode( "ogre" );
	ASSERT_TRUE( l_pNode );
	EXPECT_EQ( 1u, l_pNode->GetAttachedObjects().size() ) << "no stray geometry on the node";
}

TEST_F( Md2LoaderTest, MissingFileThroughImportThrowsAndThroughTheSceneIsLogged )
{
	Trivet3D::Importer & l_importer = NewImporter( "Md2Loader" );
	// Called directly, Import lets the exception out; ImportFile turns the same missing file into
	// a false result and an error in the log. Neither may leave a mesh behind.
	EXPECT_ANY_THROW( l_importer.Import( Trivet::Utils::Path( m_folder.File( "none.md2" ) ) ) );
	EXPECT_FALSE( ImportFile( "Md2Loader", m_folder.File( "none.md2" ) ) );
	EXPECT_FALSE( LogLines( "***ERROR***" ).empty() );
	EXPECT_EQ( 0u, MeshCount() );
}

TEST_F( Md2LoaderTest, NoMainSceneIsAnError )
{
	std::string l_strPath = WriteModel( "ogre.md2", Md2Writer::Triangle() );
	// The file itself is valid, so the removed scene is what makes the import fail, and no mesh or
	// material may remain from the attempt.
	Manager()->RemoveElement( "MainScene" );
	Trivet3D::Importer & l_importer = NewImporter( "Md2Loader" );
	EXPECT_FALSE( l_importer.Import( Trivet::Utils::Path( l_strPath ) ) );
	EXPECT_EQ( 1u, LogLines( "***ERROR*** Md2Loader :: _import - No scene named MainScene to import into" ).size() );
	EXPECT_EQ( 0u, MeshCount() );
	EXPECT_EQ( 0u, MaterialCount() );
}

TEST_F( Md2LoaderTest, RefusedFilesLeaveTheEngineAsItWas )
{
	struct Case
	{
		char const * m_szName;
		std::function< void( Md2Writer & ) > m_change;
		char const * m_szMessage;
	};
	// Each change spoils one field. A size of 44 is below the 40 + 4 * 3 = 52 bytes that three
	// vertices need. For the huge count, 40 + 4 * 2147483647 would wrap to 36 in 32 bits and seem
	// to fit a frame of 52, so the size check must not wrap.
	std::vector< Case > const l_cases =
	{
		{ "version 7", []( Md2Writer & w ) { w.m_iVersion = 7; }, "Invalid file format (Version not 8): " },
		{ "frame size beyond the file", []( Md2Writer & w ) { w.m_iFrameSize = 9000; }, "first frame: offset 92 and 9000 bytes lie outside the 144 bytes available" },
		{ "frame size below its vertices", []( Md2Writer & w ) { w.m_iFrameSize = 44; }, "cannot hold 3 vertices" },
		{ "huge vertex count", []( Md2Writer & w ) { w.m_iNbVerticesOverride = 0x7fffffff; }, "cannot hold 2147483647 vertices" },
		{ "negative frame count", []( Md2Writer & w ) { w.m_iNbFrames = -1; }, "negative count" },
	};
	// A model of that name loaded before must survive the refused file.
	ASSERT_TRUE( ImportFile( "Md2Loader", WriteModel( "ogre.md2", Md2Writer::Triangle() ) ) );
	auto l_pBefore = Mesh( "ogre" );

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		Md2Writer l_writer = Md2Writer::Triangle();
		l_case.m_change( l_writer );
		std::string l_strPath = WriteModel( "ogre.md2", l_writer );
		m_log.Clear();
		EXPECT_FALSE( ImportFile( "Md2Loader", l_strPath ) );
		auto l_errors = LogLines( "***ERROR***" );
		ASSERT_EQ( 1u, l_errors.size() );
		EXPECT_NE( std::string::npos, l_errors[0].find( l_case.m_szMessage ) ) << l_errors[0];
		// The same pointer shows that the mesh was not replaced, and the single submesh that
		// nothing was added to it, as a second successful import would do.
		EXPECT_EQ( l_pBefore, Mesh( "ogre" ) );
		EXPECT_EQ( 1u, l_pBefore->GetNbSubmeshes() );
		EXPECT_EQ( 1u, MaterialCount() );
	}
}

TEST_F( Md2LoaderTest, BadIndicesAndSkinSizesAreMended )
{
	struct Case
	{
		char const * m_szName;
		std::vector< int16_t > m_arrayTriangles;
		int32_t m_iWidth;
		size_t m_uiFaces;
		char const * m_szWarning;
	};
	// With three points and three texture coordinates the valid indices are 0 to 2. The first case
	// has two triangles and keeps the second; the next two lose their one triangle and still
	// import, as a mesh without faces. A width of 0 would divide s by zero, hence the 1 taken in
	// its place.
	std::vector< Case > const l_cases =
	{
		{ "negative point index", { 0, -1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2 }, 256, 1, "1 triangle(s) dropped" },
		{ "point index past the points", { 0, 1, 3, 0, 1, 2 }, 256, 0, "1 triangle(s) dropped" },
		{ "texture index past the coordinates", { 0, 1, 2, 0, 1, 3 }, 256, 0, "1 triangle(s) dropped" },
		{ "skin width 0", { 0, 1, 2, 0, 1, 2 }, 0, 1, "taken as 1" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		Md2Writer l_writer = Md2Writer::Triangle();
		l_writer.m_arrayTriangles = l_case.m_arrayTriangles;
		l_writer.m_iSkinWidth = l_case.m_iWidth;
		m_log.Clear();
		ASSERT_TRUE( ImportFile( "Md2Loader", WriteModel( "bad.md2", l_writer ) ) );
		EXPECT_EQ( l_case.m_uiFaces, Mesh( "bad" )->GetNbFaces() );
		EXPECT_EQ( 1u, LogLines( l_case.m_szWarning ).size() );
		// Without this the next case would add its submesh to the mesh named bad, and the face
		// count would include the earlier cases.
		ClearAll();
	}
}

TEST_F( Md2LoaderTest, RealModelsAgreeWithAssimp )
{
	TRIVET_REQUIRE_TEST_MODELS();
	// The file's (x, y, z) is the engine's (x, z, -y).
	AxisMap l_map;

	for ( char const * l_szFile : { "faerie.md2", "sydney.md2" } )
	{
		SCOPED_TRACE( l_szFile );
		std::string l_strPath = TestModelsFolder() + "/MD2/" + l_szFile;
		ModelSummary l_oracle;
		std::string l_strError;
		ASSERT_TRUE( AssimpSummary( l_strPath, l_map, l_oracle, l_strError ) ) << l_strError;
		std::vector< Trivet::String > l_arrayBefore;
		Manager()->GetMaterialManager()->GetMaterialNames( l_arrayBefore );
		Trivet3D::Importer & l_importer = NewImporter( "Md2Loader" );
		ASSERT_TRUE( m_pScene->ImportExternal( l_strPath, &l_importer ) );
		ModelSummary l_engine = EngineSummary( l_importer );
		AddMaterials( *Manager()->GetMaterialManager(), l_arrayBefore, l_engine );
		ExpectSameModel( l_engine, l_oracle, 1e-3f, false );
		ClearAll();
	}
}

TEST_F( Md2LoaderTest, DamagedModelsAreHandled )
{
	TRIVET_REQUIRE_TEST_MODELS();
	ExpectDamageHandled( "Md2Loader", TempFolder::ReadAll( TestModelsFolder() + "/MD2/sydney.md2" ), "sydney.md2" );
	ExpectDamageHandled( "Md2Loader", Md2Writer::Triangle().Bytes(), "small.md2" );
}

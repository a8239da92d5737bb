/*
 * Tests the MD3 importer on models made by Md3Writer: whole, altered or damaged, and with skin and
 * shader files put beside them. A test sets up the writer, imports its bytes as a file and checks
 * submeshes, faces, materials and log lines. Texture checks go through TextureOf, which reads back
 * the path in a material's first texture unit. The importer keeps the file's axes, so the
 * comparison with assimp needs an axis map of its own.
 */
#include "support/AssimpOracle.h"
#include "support/ImporterFixture.h"
#include "support/Md3Writer.h"

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/scene/Face.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace TrivetTest;

namespace
{
	//! A 2x2 24-bit BMP image.
	std::string SmallBmp()
	{
		std::string l_strBytes = "BM";
		auto l_put32 = [&l_strBytes]( uint32_t p_value ) { l_strBytes.append( reinterpret_cast< char const * >( &p_value ), 4 ); };
		auto l_put16 = [&l_strBytes]( uint16_t p_value ) { l_strBytes.append( reinterpret_cast< char const * >( &p_value ), 2 ); };
		// The file size of 70 is 14 + 40 bytes of headers plus 16 of pixels. A row of two pixels
		// takes 6 bytes, padded to 8, and there are two rows. Another image size would change 70,
		// 16 and the string at the end together.
		l_put32( 70 );
		l_put32( 0 );
		l_put32( 54 );
		l_put32( 40 );
		l_put32( 2 );
		l_put32( 2 );
		l_put16( 1 );
		l_put16( 24 );
		l_put32( 0 );
		l_put32( 16 );
		l_put32( 2835 );
		l_put32( 2835 );
		l_put32( 0 );
		l_put32( 0 );
		l_strBytes += std::string( 16, '\x7f' );
		return l_strBytes;
	}

	class Md3LoaderTest : public ImporterFixture
	{
	protected:
		std::shared_ptr< Trivet3D::Mesh > Mesh( std::string const & p_strName )
		{
			return Manager()->GetMeshManager()->GetElementByName( p_strName );
		}

		std::string TextureOf( std::string const & p_strMaterial )
		{
			auto l_pMaterial = Manager()->GetMaterialManager()->GetElementByName( p_strMaterial );
			// An empty result means either no such material or one without a texture unit; a test
			// that must tell them apart has to ask HasElement too.
			return l_pMaterial && l_pMaterial->GetPass( 0 )->GetNbTexUnits() ? std::string( l_pMaterial->GetPass( 0 )->GetTextureUnit( 0 )->GetTexturePath() ) : std::string();
		}
	};
}

TEST_F( Md3LoaderTest, ReadsEveryFramesPointsAndTheFirstFramesFaces )
{
	ASSERT_TRUE( ImportFile( "Md3Loader", m_folder.Write( "ship.md3", Md3Writer::Sample().Bytes() ) ) );
	auto l_pMesh = Mesh( "ship" );
	ASSERT_TRUE( l_pMesh );
	ASSERT_EQ( 2u, l_pMesh->GetNbSubmeshes() );
	auto l_pHead = l_pMesh->GetSubmesh( 0 );
	// The surface has three vertices in each of two frames, and all six points are kept in frame
	// order while the one face uses the first frame. Point 3 below is thus the first point of the
	// second frame.
	EXPECT_EQ( 6u, l_pHead->GetNbPoints() );
	ASSERT_EQ( 1u, l_pHead->GetNbFaces() );
	// (64, -128, 32) / 64.
	EXPECT_FLOAT_EQ( 1.0f, ( *l_pHead->GetPoint( 0 ) )[0] );
	EXPECT_FLOAT_EQ( -2.0f, ( *l_pHead->GetPoint( 0 ) )[1] );
	EXPECT_FLOAT_EQ( 0.5f, ( *l_pHead->GetPoint( 0 ) )[2] );
	EXPECT_FLOAT_EQ( 1.5f, ( *l_pHead->GetPoint( 3 ) )[2] );
	auto const & l_pFace = l_pHead->GetSmoothGroup( 0 )->GetFaces()[0];
	EXPECT_EQ( 2u, l_pFace->GetVertex( 2 ).GetIndex() );
	// (s, t) becomes (s, -t).
	EXPECT_FLOAT_EQ( 0.25f, l_pFace->GetVertex( 0 ).GetTexCoord()[0] );
	EXPECT_FLOAT_EQ( -0.75f, l_pFace->GetVertex( 0 ).GetTexCoord()[1] );
	EXPECT_TRUE( m_pScene->GetGeometry( "ship" ) );
}

TEST_F( Md3LoaderTest, SkinAndShaderFilesGiveTheTextures )
{
	// The dot in the folder's name matters: cutting the path at its first dot to find the skin
	// file would lose the model's name.
	std::filesystem::create_directories( m_folder.Path() / "a.b" );
	std::string l_strModel = m_folder.Write( "a.b/ship.md3", Md3Writer::Sample().Bytes() );
	m_folder.Write( "a.b/Head.BMP", SmallBmp() );
	m_folder.Write( "a.b/body.bmp", SmallBmp() );
	// The last part of a texture path is what counts: models/players/x/head.bmp finds Head.BMP
	// beside the model. The texture of u_body is not there, so its material is made without one;
	// the name none belongs to no surface and gets no material.
	m_folder.Write( "a.b/ship.skin", "h_head,models/players/x/head.bmp\ntag_head,\nu_body,models/missing.tga\nnone,body.bmp\n" );
	ASSERT_TRUE( ImportFile( "Md3Loader", l_strModel ) );
	// The texture's name is matched whatever its case, in the skin's folder.
	EXPECT_EQ( m_folder.File( "a.b/Head.BMP" ), TextureOf( "h_head" ) );
	EXPECT_EQ( "", TextureOf( "u_body" ) );
	EXPECT_TRUE( Manager()->GetMaterialManager()->HasElement( "u_body" ) );
	EXPECT_FALSE( Manager()->GetMaterialManager()->HasElement( "none" ) );
	EXPECT_EQ( 1u, LogLines( "texture missing.tga not found" ).size() );
	EXPECT_EQ( "h_head", std::string( Mesh( "ship" )->GetSubmesh( 0 )->GetMaterialName() ) );
	ClearAll();

	// A shader file with line ends of two characters names one texture per surface.
	m_folder.Write( "a.b/ship.shader", "body.bmp\r\nhead.bmp\r\n" );
	// The skin file is still in the folder, yet the names expected are those of the shader file.
	// Its lines go to surfaces by position: body.bmp comes first and lands on surface 0, which the
	// skin called h_head. A carriage return left on a line would spoil the file name.
	ASSERT_TRUE( ImportFile( "Md3Loader", l_strModel ) );
	EXPECT_EQ( m_folder.File( "a.b/body.bmp" ), TextureOf( "ship_0" ) );
	EXPECT_EQ( m_folder.File( "a.b/Head.BMP" ), TextureOf( "ship_1" ) );
	EXPECT_EQ( "ship_0", std::string( Mesh( "ship" )->GetSubmesh( 0 )->GetMaterialName() ) );
	EXPECT_EQ( "ship_1", std::string( Mesh( "ship" )->GetSubmesh( 1 )->GetMaterialName() ) );
	EXPECT_TRUE( Manager()->GetMaterialManager()->GetElementByName( "ship_1" )->GetPass( 0 )->IsDoubleFace() );
}

TEST_F( Md3LoaderTest, RefusedFilesLeaveTheEngineAsItWas )
{
	struct Case
	{
		char const * m_szName;
		std::function< void( Md3Writer & ) > m_change;
		char const * m_szMessage;
	};
	// IDP2 is the identifier of MD2 files. The count in the last case is positive, but at 12 bytes
	// a triangle its size wraps to -12 in 32 bits, so it tries the size arithmetic as well as the
	// bound.
	std::vector< Case > const l_cases =
	{
		{ "bad identifier", []( Md3Writer & w ) { w.m_szIdent = "IDP2"; }, "not an MD3 file of version 15" },
		{ "version 14", []( Md3Writer & w ) { w.m_iVersion = 14; }, "version 14 refused" },
		{ "frames past the file", []( Md3Writer & w ) { w.m_iHeaderFrames = 100000; }, "frames: 100000 x 56 bytes needed" },
		{ "triangles past the surface", []( Md3Writer & w ) { w.m_iTriangleCount = 1000; }, "surface triangles: offset" },
		{ "negative triangle count", []( Md3Writer & w ) { w.m_iTriangleCount = 0x7fffffff; }, "surface triangles: offset" },
	};
	ASSERT_TRUE( ImportFile( "Md3Loader", m_folder.Write( "ship.md3", Md3Writer::Sample().Bytes() ) ) );

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		Md3Writer l_writer = Md3Writer::Sample();
		l_case.m_change( l_writer );
		m_log.Clear();
		EXPECT_FALSE( ImportFile( "Md3Loader", m_folder.Write( "ship.md3", l_writer.Bytes() ) ) );
		auto l_errors = LogLines( "***ERROR***" );
		ASSERT_EQ( 1u, l_errors.size() );
		EXPECT_NE( std::string::npos, l_errors[0].find( l_case.m_szMessage ) ) << l_errors[0];
		EXPECT_EQ( 2u, Mesh( "ship" )->GetNbSubmeshes() );
	}
}

TEST_F( Md3LoaderTest, TrianglesOutsideTheFirstFrameAreDropped )
{
	Md3Writer l_writer = Md3Writer::Sample();
	// Index 3 is a point of the second frame: no texture coordinates belong to it.
	l_writer.m_arraySurfaces[0].m_arrayTriangles = { 0, 1, 2, 0, 1, 3, -1, 0, 1 };
	ASSERT_TRUE( ImportFile( "Md3Loader", m_folder.Write( "ship.md3", l_writer.Bytes() ) ) );
	// Of the three triangles { 0, 1, 2 } stays; { 0, 1, 3 } and { -1, 0, 1 } go, and the import
	// still succeeds.
	EXPECT_EQ( 1u, Mesh( "ship" )->GetSubmesh( 0 )->GetNbFaces() );
	EXPECT_EQ( 1u, LogLines( "surface h_head: 2 triangle(s) dropped, their indices lie outside its 3 vertices" ).size() );
}

TEST_F( Md3LoaderTest, FixturesAgreeWithAssimp )
{
	// assimp turns the file's z axis up into its y axis: (x, y, z) becomes (x, z, -y); the importer keeps
	// the file's axes.
	AxisMap l_map;
	// The map turns assimp's axes back into the file's: the file's (1, -2, 0.5) is (1, 0.5, 2) in
	// assimp, and taking components 0, 2 and 1 with the middle one negated gives (1, -2, 0.5)
	// again.
	l_map.m_axis = { 0, 2, 1 };
	l_map.m_sign = { 1.0f, -1.0f, 1.0f };

	for ( auto const & l_pair : std::vector< std::pair< std::string, Md3Writer > >{ { "sample", Md3Writer::Sample() }, { "grid", Md3Writer::Grid( 40, 20 ) } } )
	{
		SCOPED_TRACE( l_pair.first );
		std::string l_strPath = m_folder.Write( l_pair.first + ".md3", l_pair.second.Bytes() );
		ModelSummary l_oracle;
		std::string l_strError;
		ASSERT_TRUE( AssimpSummary( l_strPath, l_map, l_oracle, l_strError ) ) << l_strError;
		Trivet3D::Importer & l_importer = NewImporter( "Md3Loader" );
		ASSERT_TRUE( m_pScene->ImportExternal( l_strPath, &l_importer ) );
		ModelSummary l_engine = EngineSummary( l_importer );
		// assimp keeps the first frame only, as the faces do here.
		EXPECT_EQ( l_oracle.m_uiFaces, l_engine.m_uiFaces );
		std::string l_strMissing;
		EXPECT_TRUE( SamePositionSets( l_engine.m_arrayPositions, l_oracle.m_arrayPositions, 1e-4f, l_strMissing ) ) << l_strMissing;

		for ( int i = 0; i < 3; ++i )
		{
			EXPECT_NEAR( l_oracle.m_min[i], l_engine.m_min[i], 1e-4f );
			EXPECT_NEAR( l_oracle.m_max[i], l_engine.m_max[i], 1e-4f );
		}

		ClearAll();
	}
}

TEST_F( Md3LoaderTest, DamagedSmallModelsAreHandled )
{
	ExpectDamageHandled( "Md3Loader", Md3Writer::Sample().Bytes(), "ship.md3" );
}

TEST_F( Md3LoaderTest, DamagedLargeModelsAreHandled )
{
	ExpectDamageHandled( "Md3Loader", Md3Writer::Grid( 20, 4 ).Bytes(), "grid.md3" );
}

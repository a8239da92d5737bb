#include "support/AssimpOracle.h"
#include "support/ImporterFixture.h"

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
	struct Md3Surface
	{
		std::string m_strName;
		//! x, y, z of each vertex, frame after frame.
		std::vector< int16_t > m_arrayVertices;
		std::vector< float > m_arrayTexCoords;
		std::vector< int32_t > m_arrayTriangles;
		int32_t m_iFrames = 1;
	};

	//! Builds MD3 files: header, frames, tags, then the surfaces.
	struct Md3Writer
	{
		int32_t m_iVersion = 15;
		char const * m_szIdent = "IDP3";
		int32_t m_iFrames = 1;
		int32_t m_iTags = 0;
		std::vector< Md3Surface > m_arraySurfaces;
		//! When not negative, replaces the first surface's triangle count.
		int32_t m_iTriangleCount = -1;
		//! When not negative, replaces the frame count of the header only.
		int32_t m_iHeaderFrames = -1;

		template< typename T > static void Put( std::string & p_strBytes, T const & p_value )
		{
			p_strBytes.append( reinterpret_cast< char const * >( &p_value ), sizeof( T ) );
		}

		static void PutName( std::string & p_strBytes, std::string const & p_strName, size_t p_uiWidth )
		{
			std::string l_strField = p_strName.substr( 0, p_uiWidth - 1 );
			l_strField.resize( p_uiWidth, '\0' );
			p_strBytes += l_strField;
		}

		std::string Bytes()const
		{
			std::string l_strBytes;
			l_strBytes.append( m_szIdent, 4 );
			Put( l_strBytes, m_iVersion );
			PutName( l_strBytes, "model", 64 );
			Put( l_strBytes, int32_t( 0 ) );
			Put( l_strBytes, m_iHeaderFrames >= 0 ? m_iHeaderFrames : m_iFrames );
			Put( l_strBytes, m_iTags );
			Put( l_strBytes, int32_t( m_arraySurfaces.size() ) );
			Put( l_strBytes, int32_t( 0 ) );
			int32_t l_iFramesOffset = 108;
			int32_t l_iTagsOffset = l_iFramesOffset + 56 * m_iFrames;
			int32_t l_iSurfacesOffset = l_iTagsOffset + 112 * m_iFrames * m_iTags;
			Put( l_strBytes, l_iFramesOffset );
			Put( l_strBytes, l_iTagsOffset );
			Put( l_strBytes, l_iSurfacesOffset );
			Put( l_strBytes, int32_t( 0 ) );

			for ( int32_t f = 0; f < m_iFrames; ++f )
			{
				for ( float l_fValue : { -1.f, -1.f, -1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 2.f } )
				{
					Put( l_strBytes, l_fValue );
				}

				PutName( l_strBytes, "frame", 16 );
			}

			for ( int32_t t = 0; t < m_iFrames * m_iTags; ++t )
			{
				PutName( l_strBytes, "tag_head", 64 );

				for ( float l_fValue : { 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f } )
				{
					Put( l_strBytes, l_fValue );
				}
			}

			bool l_bFirst = true;

			for ( Md3Surface const & l_surface : m_arraySurfaces )
			{
				int32_t l_iVertices = int32_t( l_surface.m_arrayVertices.size() / 3 / size_t( l_surface.m_iFrames ) );
				int32_t l_iTriangles = int32_t( l_surface.m_arrayTriangles.size() / 3 );
				int32_t l_iShaderOffset = 108;
				int32_t l_iTriangleOffset = l_iShaderOffset + 68;
				int32_t l_iTexOffset = l_iTriangleOffset + 12 * l_iTriangles;
				int32_t l_iVertexOffset = l_iTexOffset + 8 * l_iVertices;
				int32_t l_iEnd = l_iVertexOffset + 8 * l_iVertices * l_surface.m_iFrames;
				std::string l_strSurface = "IDP3";
				PutName( l_strSurface, l_surface.m_strName, 64 );
				Put( l_strSurface, int32_t( 0 ) );
				Put( l_strSurface, l_surface.m_iFrames );
				Put( l_strSurface, int32_t( 1 ) );
				Put( l_strSurface, l_iVertices );
				Put( l_strSurface, l_bFirst && m_iTriangleCount >= 0 ? m_iTriangleCount : l_iTriangles );

				for ( int32_t l_iValue : { l_iTriangleOffset, l_iShaderOffset, l_iTexOffset, l_iVertexOffset, l_iEnd } )
				{
					Put( l_strSurface, l_iValue );
				}

				PutName( l_strSurface, "shader", 64 );
				Put( l_strSurface, int32_t( 0 ) );

				for ( int32_t l_iIndex : l_surface.m_arrayTriangles )
				{
					Put( l_strSurface, l_iIndex );
				}

				for ( float l_fValue : l_surface.m_arrayTexCoords )
				{
					Put( l_strSurface, l_fValue );
				}

				for ( size_t v = 0; v < l_surface.m_arrayVertices.size(); v += 3 )
				{
					Put( l_strSurface, l_surface.m_arrayVertices[v] );
					Put( l_strSurface, l_surface.m_arrayVertices[v + 1] );
					Put( l_strSurface, l_surface.m_arrayVertices[v + 2] );
					Put( l_strSurface, int16_t( 0 ) );
				}

				l_strBytes += l_strSurface;
				l_bFirst = false;
			}

			return l_strBytes;
		}

		//! Two surfaces of two frames and three vertices each, one tag per frame.
		static Md3Writer Sample()
		{
			Md3Writer l_writer;
			l_writer.m_iFrames = 2;
			l_writer.m_iTags = 1;
			Md3Surface l_head{ "h_head", { 64, -128, 32, 128, 0, 0, 0, 128, 0, 64, -128, 96, 128, 0, 64, 0, 128, 64 }, { 0.25f, 0.75f, 1.0f, 0.0f, 0.0f, 1.0f }, { 0, 1, 2 }, 2 };
			Md3Surface l_body{ "u_body", { -64, 0, 0, 0, -64, 0, 0, 0, -64, -64, 0, 64, 0, -64, 64, 0, 0, 0 }, { 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f }, { 0, 2, 1 }, 2 };
			l_writer.m_arraySurfaces = { l_head, l_body };
			return l_writer;
		}

		//! A larger model: a grid of quads over many frames.
		static Md3Writer Grid( int p_iSide, int p_iFrames )
		{
			Md3Writer l_writer;
			l_writer.m_iFrames = p_iFrames;
			l_writer.m_iTags = 3;
			Md3Surface l_surface;
			l_surface.m_strName = "grid";
			l_surface.m_iFrames = p_iFrames;

			for ( int f = 0; f < p_iFrames; ++f )
			{
				for ( int y = 0; y < p_iSide; ++y )
				{
					for ( int x = 0; x < p_iSide; ++x )
					{
						l_surface.m_arrayVertices.insert( l_surface.m_arrayVertices.end(), { int16_t( x * 16 ), int16_t( y * 16 ), int16_t( ( x * y + f ) % 200 ) } );
					}
				}
			}

			for ( int y = 0; y < p_iSide; ++y )
			{
				for ( int x = 0; x < p_iSide; ++x )
				{
					l_surface.m_arrayTexCoords.push_back( float( x ) / float( p_iSide ) );
					l_surface.m_arrayTexCoords.push_back( float( y ) / float( p_iSide ) );
				}
			}

			for ( int y = 0; y + 1 < p_iSide; ++y )
			{
				for ( int x = 0; x + 1 < p_iSide; ++x )
				{
					int32_t l_i = y * p_iSide + x;
					l_surface.m_arrayTriangles.insert( l_surface.m_arrayTriangles.end(), { l_i, l_i + 1, l_i + p_iSide, l_i + 1, l_i + p_iSide + 1, l_i + p_iSide } );
				}
			}

			l_writer.m_arraySurfaces = { l_surface };
			return l_writer;
		}
	};

	//! A 2x2 24-bit BMP image.
	std::string SmallBmp()
	{
		std::string l_strBytes = "BM";
		auto l_put32 = [&l_strBytes]( uint32_t p_value ) { l_strBytes.append( reinterpret_cast< char const * >( &p_value ), 4 ); };
		auto l_put16 = [&l_strBytes]( uint16_t p_value ) { l_strBytes.append( reinterpret_cast< char const * >( &p_value ), 2 ); };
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
	std::filesystem::create_directories( m_folder.Path() / "a.b" );
	std::string l_strModel = m_folder.Write( "a.b/ship.md3", Md3Writer::Sample().Bytes() );
	m_folder.Write( "a.b/Head.BMP", SmallBmp() );
	m_folder.Write( "a.b/body.bmp", SmallBmp() );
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
	EXPECT_EQ( 1u, Mesh( "ship" )->GetSubmesh( 0 )->GetNbFaces() );
	EXPECT_EQ( 1u, LogLines( "surface h_head: 2 triangle(s) dropped, their indices lie outside its 3 vertices" ).size() );
}

TEST_F( Md3LoaderTest, FixturesAgreeWithAssimp )
{
	// assimp turns the file's z axis up into its y axis: (x, y, z) becomes (x, z, -y); the importer keeps
	// the file's axes.
	AxisMap l_map;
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

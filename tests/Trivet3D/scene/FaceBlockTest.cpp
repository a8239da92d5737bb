/*
 * Fills blocks of faces and checks where each corner's floats land, how the global face and vertex
 * counts move, and what becomes of the corners once the block's store is freed. Corner k of face f
 * must start ( f * 3 + k ) * Vertex::Size floats into the store. Before FreeStore the corners are
 * linked to an outside buffer and made to forget the store, so that a later UnlinkCoords can give
 * them memory of their own.
 */
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/FaceBlock.h"
#include "Trivet3D/scene/Vertex.h"

#include <gtest/gtest.h>

#include <vector>

using Trivet3D::Face;
using Trivet3D::FaceBlock;
using Trivet3D::IdPoint;
using Trivet3D::Vertex;

namespace
{
	// The id of each point is its place in the array, so an entry of Corners is both the point to
	// use and the index the corner must report.
	IdPoint< float, 3 > const Points[4] =
	{
		IdPoint< float, 3 >( 0.0f, 0.0f, 0.0f, 0 ),
		IdPoint< float, 3 >( 1.0f, 0.0f, 0.0f, 1 ),
		IdPoint< float, 3 >( 1.0f, 1.0f, 0.0f, 2 ),
		IdPoint< float, 3 >( 0.0f, 1.0f, 5.0f, 3 ),
	};

	// The last face runs backwards through the points: a store ordered by point index instead of
	// by corner would fail.
	uint32_t const Corners[3][3] = { { 0, 1, 2 }, { 0, 2, 3 }, { 3, 2, 1 } };
}

TEST( FaceBlock, CornersLieFaceAfterFaceInOneStore )
{
	// The counts are global, so the test compares with their values at the start rather than with
	// zero.
	uint64_t const l_uiFaces = Face::FacesCount;
	uint64_t const l_uiVertices = Vertex::Count;
	{
		FaceBlock l_block( 3 );
		EXPECT_EQ( l_block.GetStoreBytes(), 3u * 3u * Vertex::Size * sizeof( float ) );
		// These pointers are kept while more faces are added, so Add must not move the earlier
		// faces.
		std::vector< Face * > l_faces;

		for ( auto const & l_corners : Corners )
		{
			EXPECT_FALSE( l_block.IsFull() );
			l_faces.push_back( &l_block.Add( Points[l_corners[0]], Points[l_corners[1]], Points[l_corners[2]] ) );
		}

		EXPECT_TRUE( l_block.IsFull() );
		EXPECT_EQ( l_block.GetCount(), 3u );
		// Add leaves the face count alone; CountFaces raises it, and a second call must not count
		// the same three faces again.
		EXPECT_EQ( Face::FacesCount, l_uiFaces );
		l_block.CountFaces();
		l_block.CountFaces();
		EXPECT_EQ( Face::FacesCount, l_uiFaces + 3 );
		EXPECT_EQ( Vertex::Count, l_uiVertices + 9 );
		// The cast picks the constant GetVertex, which does not mark the face's centre for
		// recomputing.
		float const * l_pFirst = static_cast< Face const * >( l_faces[0] )->GetVertex( 0 ).const_ptr();

		for ( uint32_t f = 0; f < 3; ++f )
		{
			Face const & l_face = *l_faces[f];
			EXPECT_TRUE( l_block.Holds( &l_face ) );

			for ( uint32_t k = 0; k < 3; ++k )
			{
				SCOPED_TRACE( testing::Message() << "face " << f << " corner " << k );
				Vertex const & l_vertex = l_face.GetVertex( k );
				EXPECT_TRUE( l_vertex.OwnsBlock() );
				// For face 2, corner 1 this is 7 * Vertex::Size floats past the first corner.
				EXPECT_EQ( l_vertex.const_ptr(), l_pFirst + ( f * 3 + k ) * Vertex::Size );
				EXPECT_EQ( l_vertex.GetIndex(), Corners[f][k] );
				EXPECT_EQ( l_vertex.GetCoords(), Points[Corners[f][k]] );
				EXPECT_EQ( std::vector< float >( l_vertex.const_ptr() + 3, l_vertex.const_ptr() + Vertex::Size ), std::vector< float >( Vertex::Size - 3, 0.0f ) );
				EXPECT_FALSE( l_vertex.IsManual() );
			}
		}

		Face l_alone;
		EXPECT_FALSE( l_block.Holds( &l_alone ) );
	}

	EXPECT_EQ( Face::FacesCount, l_uiFaces );
	EXPECT_EQ( Vertex::Count, l_uiVertices );
}

TEST( FaceBlock, CornersThatForgotTheFreedStoreUnlinkIntoBlocksOfTheirOwn )
{
	FaceBlock l_block( 2 );
	Face & l_first = l_block.Add( Points[0], Points[1], Points[2] );
	Face & l_second = l_block.Add( Points[0], Points[2], Points[3] );
	// Filled with -1 so that values copied in by LinkCoords can be told from untouched floats.
	std::vector< float > l_buffer( 2 * 3 * Vertex::Size, -1.0f );
	uint32_t l_uiSlot = 0;

	for ( Face * l_pFace : { &l_first, &l_second } )
	{
		for ( uint32_t k = 0; k < 3; ++k )
		{
			// The slot number serves as u, giving the six corners different contents, and only
			// corner 1 is flagged manual.
			l_pFace->SetVertexTexCoords( k, float( l_uiSlot ), 1.0f, k == 1 );
			l_pFace->GetVertex( k ).LinkCoords( &l_buffer[l_uiSlot * Vertex::Size] );
			// This has to come before FreeStore, while the store the corner refers to still
			// exists.
			EXPECT_TRUE( l_pFace->GetVertex( k ).ForgetHome() );
			++l_uiSlot;
		}
	}

	l_block.FreeStore();
	EXPECT_EQ( l_block.GetStoreBytes(), 0u );
	l_second.SetVertexNormal( 2, 0.0f, 0.0f, 1.0f );
	// Slot 5 is corner 2 of the second face, and z of the normal is float 5 of a vertex: the
	// setter wrote into the linked buffer.
	EXPECT_EQ( l_buffer[5 * Vertex::Size + 5], 1.0f );
	l_uiSlot = 0;

	for ( Face * l_pFace : { &l_first, &l_second } )
	{
		for ( uint32_t k = 0; k < 3; ++k )
		{
			SCOPED_TRACE( l_uiSlot );
			Vertex & l_vertex = l_pFace->GetVertex( k );
			l_vertex.UnlinkCoords();
			EXPECT_TRUE( l_vertex.OwnsBlock() );
			EXPECT_EQ( std::vector< float >( l_vertex.const_ptr(), l_vertex.const_ptr() + Vertex::Size ), std::vector< float >( &l_buffer[l_uiSlot * Vertex::Size], &l_buffer[( l_uiSlot + 1 ) * Vertex::Size] ) );
			EXPECT_EQ( l_vertex.IsManual(), k == 1 );
			++l_uiSlot;
		}
	}

	// The buffer is left as it was.
	l_first.SetVertexTexCoords( 0, 9.0f, 9.0f );
	// Float 9 is u of slot 0. It still holds the linked 0, not the 9 written after unlinking.
	EXPECT_EQ( l_buffer[9], 0.0f );
}

TEST( FaceBlock, BlocksOfManyFacesKeepEveryCorner )
{
	// Large enough for both the faces and the store to take the large-page path.
	uint32_t const l_uiCount = 20000;
	FaceBlock l_block( l_uiCount );
	// A vertex has at least 11 floats, as float 10 is read below, so 60000 corners take 2640000
	// bytes or more, above the 2097152 required.
	ASSERT_GE( l_block.GetStoreBytes(), size_t( 2 ) << 20 );
	std::vector< IdPoint< float, 3 > > l_points;

	// Face i uses points i to i + 2, hence two points more than faces.
	for ( uint32_t i = 0; i < l_uiCount + 2; ++i )
	{
		l_points.emplace_back( float( i ), float( i % 7 ), -float( i ), i );
	}

	for ( uint32_t i = 0; i < l_uiCount; ++i )
	{
		l_block.Add( l_points[i], l_points[i + 1], l_points[i + 2] ).SetVertexTexCoords( 1, float( i ), 0.5f );
	}

	EXPECT_TRUE( l_block.IsFull() );
	Face const * l_pFaces = l_block.GetFirst();
	float const * l_pStore = l_pFaces[0].GetVertex( 0 ).const_ptr();
	// Mismatches are added up, so 60000 corners end in a single assertion.
	uint32_t l_uiWrong = 0;

	for ( uint32_t i = 0; i < l_uiCount; ++i )
	{
		for ( uint32_t k = 0; k < 3; ++k )
		{
			float const * l_pCorner = l_pFaces[i].GetVertex( k ).const_ptr();
			// Floats 9 and 10 are the texture coordinates, set on corner 1 alone; the other two
			// corners must still have zeros there.
			bool const l_bRight = l_pCorner == l_pStore + ( i * 3 + k ) * Vertex::Size
				&& l_pCorner[0] == float( i + k ) && l_pCorner[2] == -float( i + k )
				&& l_pFaces[i].GetVertex( k ).GetIndex() == i + k
				&& l_pCorner[9] == ( k == 1 ? float( i ) : 0.0f ) && l_pCorner[10] == ( k == 1 ? 0.5f : 0.0f );
			l_uiWrong += l_bRight ? 0u : 1u;
		}
	}

	EXPECT_EQ( l_uiWrong, 0u );
}

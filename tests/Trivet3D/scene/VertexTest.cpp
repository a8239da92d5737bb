/*
 * Checks that a vertex is eleven consecutive floats which it either owns or views in memory held
 * elsewhere. The tests write through the setters and read back through the getters and the raw
 * floats, so a wrong offset or a lost link shows up. Linking carries the current values into the
 * outer block and sends later writes there; unlinking, or assigning a point or another vertex,
 * ends that and leaves the outer block as it was.
 */
#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/scene/Vertex.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using Trivet3D::IdPoint;
using Trivet3D::Vertex;
using Trivet::Math::Point;
typedef Point< float, 3 > P3;
typedef Point< float, 2 > P2;

namespace
{
	std::array< float, 11 > Values( Vertex const & p_vertex )
	{
		std::array< float, 11 > l_values{};
		std::copy_n( p_vertex.const_ptr(), 11, l_values.begin() );
		return l_values;
	}
}

TEST( Vertex, LayoutIsElevenFloats )
{
	EXPECT_EQ( Vertex::Size, 11u );
	ASSERT_EQ( Vertex::VertexDeclaration.GetSize(), 4u );
	EXPECT_EQ( Vertex::VertexDeclaration.GetStride(), 44u );
	// Byte offsets of coordinates, normal, tangent and texture coordinates: three groups of 3
	// floats take 12 bytes each, then 2 floats take 8, so the stride is 36 + 8 = 44.
	uint32_t const l_offsets[4] = { 0, 12, 24, 36 };

	for ( uint32_t i = 0; i < 4; ++i )
	{
		EXPECT_EQ( Vertex::VertexDeclaration[i].m_uiOffset, l_offsets[i] );
	}

	// Each float gets a different value, so two setters that overlap or swap places cannot give
	// the expected sequence.
	Vertex l_vertex( 1.0f, 2.0f, 3.0f, 5 );
	l_vertex.SetNormal( 4.0f, 5.0f, 6.0f );
	l_vertex.SetTangent( 7.0f, 8.0f, 9.0f );
	l_vertex.SetTexCoord( 10.0f, 11.0f );
	std::array< float, 11 > const l_expected = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
	EXPECT_EQ( Values( l_vertex ), l_expected );
	EXPECT_EQ( l_vertex.GetIndex(), 5u );
	EXPECT_TRUE( l_vertex.OwnsBlock() );
}

TEST( Vertex, Constructors )
{
	Vertex l_default;
	EXPECT_EQ( Values( l_default ), ( std::array< float, 11 >{} ) );
	EXPECT_EQ( l_default.GetIndex(), 0u );
	EXPECT_FALSE( l_default.IsManual() );

	Vertex l_fromId( Trivet3D::IdPoint3r( 1.0, 2.0, 3.0, 7 ) );
	EXPECT_EQ( l_fromId.GetCoords(), P3( 1.0f, 2.0f, 3.0f ) );
	EXPECT_EQ( l_fromId.GetIndex(), 7u );

	Vertex l_a( 1.0f, 1.0f, 1.0f );
	Vertex l_b( 3.0f, 2.0f, 1.0f );
	// The result is the second minus the first: (3 - 1, 2 - 1, 1 - 1) = (2, 1, 0).
	Vertex l_difference( l_a, l_b );
	EXPECT_EQ( l_difference.GetCoords(), P3( 2.0f, 1.0f, 0.0f ) );

	float l_block[11] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
	{
		Vertex l_viewer( l_block );
		EXPECT_FALSE( l_viewer.OwnsBlock() );
		EXPECT_EQ( l_viewer.GetTexCoord(), P2( 10.0f, 11.0f ) );
		// Float 5 is the third normal component; it turns from 6 to 1 only if the setter writes
		// into the given array.
		l_viewer.SetNormal( 0.0f, 0.0f, 1.0f );
		EXPECT_EQ( l_block[5], 1.0f );

		// Copying a viewer gives a vertex with its own storage, so moving the copy leaves
		// l_block[0] at 1.
		Vertex l_copy( l_viewer );
		EXPECT_TRUE( l_copy.OwnsBlock() );
		l_copy.SetCoords( -1.0f, -1.0f, -1.0f );
		EXPECT_EQ( l_block[0], 1.0f );
	}
	// The viewer never frees the block it was given.
	EXPECT_EQ( l_block[10], 11.0f );
}

TEST( Vertex, SettersRaiseTheManualFlagButNeverClearIt )
{
	Vertex l_vertex;
	l_vertex.SetNormal( 0.0f, 1.0f, 0.0f, false );
	EXPECT_FALSE( l_vertex.IsManual() );
	l_vertex.SetTangent( P3( 1.0f, 0.0f, 0.0f ), true );
	EXPECT_TRUE( l_vertex.IsManual() );
	l_vertex.SetNormal( 0.0f, 0.0f, 1.0f, false );
	EXPECT_TRUE( l_vertex.IsManual() );
	EXPECT_EQ( l_vertex.GetNormal(), P3( 0.0f, 0.0f, 1.0f ) );

	float const l_coords[3] = { 1.0f, 2.0f, 3.0f };
	l_vertex.SetCoords( l_coords );
	EXPECT_EQ( l_vertex.GetCoords(), P3( 1.0f, 2.0f, 3.0f ) );
	EXPECT_EQ( l_vertex.GetNormal(), P3( 0.0f, 0.0f, 1.0f ) );
	EXPECT_TRUE( l_vertex.IsManual() );

	l_vertex = Trivet3D::IdPoint3r( 0.0, 0.0, 0.0, 2 );
	EXPECT_FALSE( l_vertex.IsManual() );
}

TEST( Vertex, LinkedWritesGoThroughUntilUnlinked )
{
	std::vector< float > l_block( 22, -1.0f );
	Vertex l_vertex( 1.0f, 2.0f, 3.0f );
	// The slot is floats 11 to 21, the second of two. Linking fills it with the vertex's values at
	// once, and float 10, just before it, must stay -1.
	l_vertex.LinkCoords( l_block.data() + 11 );
	EXPECT_FALSE( l_vertex.OwnsBlock() );
	EXPECT_EQ( l_block[11], 1.0f );
	EXPECT_EQ( l_block[14], 0.0f );
	l_vertex.SetTexCoord( 0.5f, 0.25f );
	EXPECT_EQ( l_block[20], 0.5f );
	EXPECT_EQ( l_block[21], 0.25f );
	EXPECT_EQ( l_block[10], -1.0f );

	l_vertex.UnlinkCoords();
	l_vertex.SetTexCoord( 0.75f, 0.75f );
	EXPECT_EQ( l_block[20], 0.5f );
	EXPECT_EQ( l_vertex.GetTexCoord(), P2( 0.75f, 0.75f ) );
}

TEST( Vertex, AssigningAPointDetachesALinkedVertex )
{
	std::vector< float > l_block( 11, 0.0f );
	Vertex l_vertex( 9.0f, 9.0f, 9.0f, 3 );
	l_vertex.SetNormal( 0.0f, 1.0f, 0.0f, true );
	l_vertex.SetTexCoord( 0.5f, 0.5f );
	l_vertex.LinkCoords( l_block.data() );

	// Only coordinates and index come from the point: normal and texture coordinates drop to zero
	// and the manual flag is lowered, although it was raised before.
	l_vertex = Trivet3D::IdPoint3r( 1.0, 2.0, 3.0, 7 );
	EXPECT_TRUE( l_vertex.OwnsBlock() );
	std::array< float, 11 > const l_expected = { 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0 };
	EXPECT_EQ( Values( l_vertex ), l_expected );
	EXPECT_EQ( l_vertex.GetIndex(), 7u );
	EXPECT_FALSE( l_vertex.IsManual() );
	// The slot keeps what it held.
	EXPECT_EQ( l_block[0], 9.0f );
	EXPECT_EQ( l_block[4], 1.0f );
	EXPECT_EQ( l_block[9], 0.5f );
}

TEST( Vertex, AssigningAVertexCopiesValuesIndexAndFlag )
{
	std::vector< float > l_block( 11, 0.0f );
	Vertex l_source( 1.0f, 2.0f, 3.0f, 4 );
	l_source.SetNormal( 0.0f, 0.0f, 1.0f, true );
	Vertex l_target( 5.0f, 5.0f, 5.0f );
	l_target.LinkCoords( l_block.data() );

	l_target = l_source;
	EXPECT_TRUE( l_target.OwnsBlock() );
	EXPECT_EQ( Values( l_target ), Values( l_source ) );
	EXPECT_EQ( l_target.GetIndex(), 4u );
	EXPECT_TRUE( l_target.IsManual() );
	EXPECT_EQ( l_block[0], 5.0f );
}

TEST( Vertex, CountFollowsConstructionAndDestruction )
{
	uint64_t const l_uiBefore = Vertex::Count;
	{
		Vertex l_a;
		Vertex l_b( l_a );
		std::vector< Vertex > l_array( 3 );
		// Five are alive here: l_a, its copy and the three array elements. The count is compared
		// with its earlier value because it is shared by all vertices of the process.
		EXPECT_EQ( Vertex::Count, l_uiBefore + 5 );
	}
	EXPECT_EQ( Vertex::Count, l_uiBefore );
}

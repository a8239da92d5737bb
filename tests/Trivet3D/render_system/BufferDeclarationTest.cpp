/*
 * Checks how a declaration turns element types into byte offsets and a stride, and how a record
 * built on it keeps its values while the block behind them changes. A record starts on a home
 * block, either its own or one handed in by a container. LinkCoords copies the values to another
 * block and points the elements there, and UnlinkCoords brings them back home. Copies and
 * assignments transfer values, not the source's block. The helpers at the top write ascending
 * floats and flatten records or slots into vectors, so that whole records can be compared at once.
 */
#include "Trivet3D/render_system/BufferDeclaration.h"
#include "Trivet3D/render_system/BufferElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Trivet3D;
using Trivet::Math::Point;

namespace
{
	// The zero offsets are placeholders, since the declaration computes its own: 0, 12, 24 and 36,
	// with a stride of 44 bytes. That is 11 floats, the number Slot and the default of Sequence
	// rely on.
	BufferElementDeclaration const VertexElements[] =
	{
		{ 0, eUsagePosition, eType3Floats, 0 },
		{ 0, eUsageNormal, eType3Floats, 0 },
		{ 0, eUsageTangent, eType3Floats, 0 },
		{ 0, eUsageTexCoords0, eType2Floats, 0 },
	};

	// The colour takes four bytes between two pairs of floats, so the stride is 8 + 4 + 8 = 20.
	// Values() reads its elements as floats and so does not suit this layout.
	BufferElementDeclaration const FontElements[] =
	{
		{ 0, eUsagePosition, eType2Floats, 0 },
		{ 0, eUsageDiffuse, eTypeColour, 0 },
		{ 0, eUsageTexCoords0, eType2Floats, 0 },
	};

	// Records refer to their declaration by address, as the GetDeclaration check further down
	// shows, so these live at namespace scope and outlast every record in the tests.
	BufferDeclaration const VertexDeclaration( VertexElements );
	BufferDeclaration const FontDeclaration( FontElements );

	//! Writes 1, 2, 3 ... through the elements of a vertex record (position, normal, tangent, texcoords).
	void FillVertex( BufferElement & p_record, float p_fFirst )
	{
		// Starting from 1, the position gets 1 to 3, the normal 4 to 6, the tangent 7 to 9 and the
		// texcoords 10 and 11.
		float l_fValue = p_fFirst;

		// GetPoint gives null when the component count does not match the element, and the result
		// is dereferenced unchecked, so the record must have three 3-float elements followed by a
		// 2-float one.
		for ( uint32_t i = 0; i < 3; ++i )
		{
			Point< float, 3 > & l_point = *p_record.GetPoint< float, 3 >( i );
			l_point = Point< float, 3 >( l_fValue, l_fValue + 1, l_fValue + 2 );
			l_fValue += 3;
		}

		*p_record.GetPoint< float, 2 >( 3 ) = Point< float, 2 >( l_fValue, l_fValue + 1 );
	}

	// Reads through the elements instead of the raw block, so a comparison also fails when an
	// element points at the wrong place. Every element must hold floats.
	std::vector< float > Values( BufferElement const & p_record )
	{
		std::vector< float > l_result;

		for ( uint32_t i = 0; i < p_record.GetElementCount(); ++i )
		{
			Trivet::Math::PointBase const & l_point = *p_record.GetElement( i );
			float const * l_pValues = static_cast< float const * >( l_point.const_ptr() );
			// The element's own component count sets how much is read, so vertex records yield 3 +
			// 3 + 3 + 2 = 11 values.
			l_result.insert( l_result.end(), l_pValues, l_pValues + l_point.GetElementCount() );
		}

		return l_result;
	}

	// Builds what FillVertex writes for the same first value: Sequence( 20 ) is 20 to 30.
	std::vector< float > Sequence( float p_fFirst, uint32_t p_uiCount = 11 )
	{
		std::vector< float > l_result;

		for ( uint32_t i = 0; i < p_uiCount; ++i )
		{
			l_result.push_back( p_fFirst + float( i ) );
		}

		return l_result;
	}

	//! A vertex-buffer slot with a guard value on each side.
	struct Slot
	{
		// The guards sit directly beside the array, so a copy running one float too far in either
		// direction replaces a -1, a value the ascending sequences used here do not contain.
		float m_fBefore = -1.0f;
		float m_values[11] = {};
		float m_fAfter = -1.0f;

		std::vector< float > Values()const { return std::vector< float >( m_values, m_values + 11 ); }
	};
}

TEST( BufferDeclaration, OffsetsAndStride )
{
	// One row of the table. The number of offsets is also the expected number of elements, which
	// may be smaller than the number passed in.
	struct Layout
	{
		char const * m_name;
		std::vector< BufferElementDeclaration > m_elements;
		std::vector< uint32_t > m_offsets;
		uint32_t m_uiStride;
	};
	// In the "unknown type" row the middle element takes no space: three floats end at byte 12,
	// the texcoords start there, and the stride is 12 + 8 = 20.
	std::vector< Layout > const l_layouts
	{
		{ "vertex", { std::begin( VertexElements ), std::end( VertexElements ) }, { 0, 12, 24, 36 }, 44 },
		{ "text font", { std::begin( FontElements ), std::end( FontElements ) }, { 0, 8, 12 }, 20 },
		{ "four floats then one", { { 0, eUsagePosition, eType4Floats, 0 }, { 0, eUsageTexCoords1, eType1Float, 0 } }, { 0, 16 }, 20 },
		// Offsets given by the caller are recomputed.
		{ "offsets ignored", { { 0, eUsagePosition, eType1Float, 77 }, { 0, eUsageNormal, eType3Floats, 99 } }, { 0, 4 }, 16 },
		// A type outside the enumeration is left out.
		{ "unknown type", { { 0, eUsagePosition, eType3Floats, 0 }, { 0, eUsageNormal, eELEMENT_TYPE( 9 ), 0 }, { 0, eUsageTexCoords0, eType2Floats, 0 } }, { 0, 12 }, 20 },
		{ "empty", {}, {}, 0 },
	};

	for ( Layout const & l_layout : l_layouts )
	{
		SCOPED_TRACE( l_layout.m_name );
		BufferDeclaration l_declaration( l_layout.m_elements.data(), uint32_t( l_layout.m_elements.size() ) );
		// This has to stop the test on a mismatch, because the loop below uses the declaration's
		// size to index the expected offsets.
		ASSERT_EQ( l_declaration.GetSize(), l_layout.m_offsets.size() );
		EXPECT_EQ( l_declaration.GetStride(), l_layout.m_uiStride );

		for ( uint32_t i = 0; i < l_declaration.GetSize(); ++i )
		{
			EXPECT_EQ( l_declaration[i].m_uiOffset, l_layout.m_offsets[i] ) << "element " << i;
		}

		// A record on the layout is exactly one stride long.
		EXPECT_EQ( BufferElement( l_declaration ).GetSize(), l_layout.m_uiStride );
	}

	// A null array gives an empty declaration even when the count says three, so the count alone
	// must not trigger a read.
	EXPECT_EQ( BufferDeclaration( nullptr, 3 ).GetSize(), 0u );
}

TEST( BufferElement, NewRecordOwnsAZeroedBlockItsElementsView )
{
	BufferElement l_record( VertexDeclaration );
	ASSERT_EQ( l_record.GetSize(), 44u );
	ASSERT_EQ( l_record.GetElementCount(), 4u );
	EXPECT_TRUE( l_record.OwnsBlock() );
	// Compared byte by byte, so the whole stride has to be zero.
	EXPECT_EQ( std::vector< unsigned char >( l_record.GetBlock(), l_record.GetBlock() + 44 ), std::vector< unsigned char >( 44, 0 ) );

	for ( uint32_t i = 0; i < 4; ++i )
	{
		// Elements are views into the block: writing through one changes the block at that
		// element's offset.
		EXPECT_EQ( l_record.GetElement( i )->const_ptr(), l_record.GetBlock() + VertexDeclaration[i].m_uiOffset ) << "element " << i;
	}

	// The extra parentheses keep the comma of the template arguments from splitting the macro's
	// arguments. The texcoords have two components, so asking for three gives null, as does an
	// index equal to the element count.
	EXPECT_NE( ( l_record.GetPoint< float, 2 >( 3 ) ), nullptr );
	EXPECT_EQ( ( l_record.GetPoint< float, 3 >( 3 ) ), nullptr );
	EXPECT_EQ( l_record.GetElement( 4 ), nullptr );

	// Four floats get an element of their own, so the block still follows the declaration.
	BufferElementDeclaration const l_four[] = { { 0, eUsageDiffuse, eType4Floats, 0 }, { 0, eUsageTexCoords0, eType1Float, 0 } };
	BufferDeclaration const l_declaration( l_four );
	BufferElement l_wide( l_declaration );
	ASSERT_NE( ( l_wide.GetPoint< float, 4 >( 0 ) ), nullptr );
	// Four floats take 16 bytes, so the single float after them must view byte 16.
	EXPECT_EQ( l_wide.GetElement( 1 )->const_ptr(), l_wide.GetBlock() + 16 );
}

TEST( BufferElement, WritesGoThroughAfterLinkCoordsAndStopAfterUnlinkCoords )
{
	BufferElement l_record( VertexDeclaration );
	FillVertex( l_record, 1.0f );
	Slot l_slot;

	l_record.LinkCoords( l_slot.m_values );
	EXPECT_FALSE( l_record.OwnsBlock() );
	// The slot started out as zeros, so linking has copied the record's values into it and not the
	// other way round.
	EXPECT_EQ( l_slot.Values(), Sequence( 1.0f ) );

	( *l_record.GetPoint< float, 3 >( 1 ) )[2] = 50.0f;
	// Component 2 of the normal is float 3 + 2 = 5 of the slot.
	EXPECT_EQ( l_slot.m_values[5], 50.0f );
	l_slot.m_values[9] = 60.0f;
	// Index 9 is byte 36, the first texcoord. A direct write to the slot shows through the element
	// because both use the same memory.
	EXPECT_EQ( ( *l_record.GetPoint< float, 2 >( 3 ) )[0], 60.0f );

	l_record.UnlinkCoords();
	EXPECT_TRUE( l_record.OwnsBlock() );
	// Unlinking copies the slot's current contents back, including the 60 that was written without
	// going through the record.
	EXPECT_EQ( Values( l_record ), l_slot.Values() );
	( *l_record.GetPoint< float, 3 >( 0 ) )[0] = 70.0f;
	EXPECT_EQ( l_slot.m_values[0], 1.0f );
	EXPECT_EQ( l_slot.m_fBefore, -1.0f );
	EXPECT_EQ( l_slot.m_fAfter, -1.0f );
}

TEST( BufferElement, ContainersBlockIsTheRecordsHomeUntilItLetsItGo )
{
	// The record takes the block's values as they are and views it as its own.
	Slot l_home;
	std::vector< float > const l_sequence = Sequence( 1.0f );
	std::copy( l_sequence.begin(), l_sequence.end(), l_home.m_values );
	// A block given at construction becomes the home, and its contents are kept instead of being
	// zeroed.
	BufferElement l_record( VertexDeclaration, l_home.m_values );
	EXPECT_TRUE( l_record.OwnsBlock() );
	EXPECT_EQ( l_record.GetBlock(), reinterpret_cast< unsigned char * >( l_home.m_values ) );
	EXPECT_EQ( Values( l_record ), l_sequence );
	// The home cannot be let go while the record is viewing it; that works only while the record
	// is linked elsewhere.
	EXPECT_FALSE( l_record.ForgetHome() );

	// Linked, it writes into the slot only; unlinked, the values come back into the same home.
	Slot l_slot;
	l_record.LinkCoords( l_slot.m_values );
	EXPECT_FALSE( l_record.OwnsBlock() );
	( *l_record.GetPoint< float, 3 >( 1 ) )[2] = 50.0f;
	EXPECT_EQ( l_slot.m_values[5], 50.0f );
	// The home still has its old sixth value, 1 + 5 = 6, so a linked write does not reach it
	// before unlinking.
	EXPECT_EQ( l_home.m_values[5], 6.0f );
	l_record.UnlinkCoords();
	EXPECT_TRUE( l_record.OwnsBlock() );
	EXPECT_EQ( l_record.GetBlock(), reinterpret_cast< unsigned char * >( l_home.m_values ) );
	EXPECT_EQ( l_home.Values(), l_slot.Values() );

	// Once it lets the home go, the container may reuse it: unlinking gives a block of the record's own.
	l_record.LinkCoords( l_slot.m_values );
	// The first call gives the home up and the second has nothing left to give up. The link to the
	// slot is unaffected.
	EXPECT_TRUE( l_record.ForgetHome() );
	EXPECT_FALSE( l_record.ForgetHome() );
	EXPECT_FALSE( l_record.OwnsBlock() );
	// Stands in for the container reusing its memory. If the record still touched the old home,
	// either its values or these -5s would come out wrong below.
	std::fill_n( l_home.m_values, 11, -5.0f );
	l_record.UnlinkCoords();
	EXPECT_TRUE( l_record.OwnsBlock() );
	EXPECT_NE( l_record.GetBlock(), reinterpret_cast< unsigned char * >( l_home.m_values ) );
	EXPECT_EQ( Values( l_record ), l_slot.Values() );
	EXPECT_EQ( l_home.Values(), std::vector< float >( 11, -5.0f ) );
	EXPECT_EQ( l_home.m_fBefore, -1.0f );
	EXPECT_EQ( l_home.m_fAfter, -1.0f );

	// A record's own heap block is never let go; a null block gives one, zeroed.
	BufferElement l_own( VertexDeclaration, nullptr );
	EXPECT_TRUE( l_own.OwnsBlock() );
	EXPECT_EQ( Values( l_own ), std::vector< float >( 11, 0.0f ) );
	l_own.LinkCoords( l_slot.m_values );
	// Refused even though the record is linked elsewhere, because its home is its own and no
	// container is waiting for it.
	EXPECT_FALSE( l_own.ForgetHome() );
	l_own.UnlinkCoords();
	EXPECT_TRUE( l_own.OwnsBlock() );
	EXPECT_EQ( Values( l_own ), l_slot.Values() );
}

TEST( BufferElement, AssignmentWritesIntoTheContainersBlock )
{
	Slot l_home;
	BufferElement l_record( VertexDeclaration, l_home.m_values );
	Slot l_slot;
	// Linking first makes the assignment below do two things: end the link and write the values to
	// the home.
	l_record.LinkCoords( l_slot.m_values );
	BufferElement l_source( VertexDeclaration );
	FillVertex( l_source, 20.0f );

	l_record = l_source;
	EXPECT_TRUE( l_record.OwnsBlock() );
	EXPECT_EQ( l_record.GetBlock(), reinterpret_cast< unsigned char * >( l_home.m_values ) );
	EXPECT_EQ( l_home.Values(), Sequence( 20.0f ) );
	// The slot keeps the zeros copied into it by the link, so the assigned values went to the home
	// only.
	EXPECT_EQ( l_slot.Values(), std::vector< float >( 11, 0.0f ) );

	// Another layout does not fit the container's block: the record takes a block of its own.
	BufferElement l_font( FontDeclaration );
	// The font stride is 20 bytes and the home was sized for 44. The home keeps its last values,
	// 20 to 30, since the record no longer writes there.
	l_record = l_font;
	EXPECT_TRUE( l_record.OwnsBlock() );
	EXPECT_NE( l_record.GetBlock(), reinterpret_cast< unsigned char * >( l_home.m_values ) );
	EXPECT_EQ( l_record.GetSize(), FontDeclaration.GetStride() );
	EXPECT_EQ( l_home.Values(), Sequence( 20.0f ) );
	EXPECT_EQ( l_home.m_fAfter, -1.0f );
}

TEST( BufferElement, RelinkingCopiesIntoTheNewBlockAndLeavesTheOld )
{
	BufferElement l_record( VertexDeclaration );
	FillVertex( l_record, 10.0f );
	Slot l_first;
	Slot l_second;

	l_record.LinkCoords( l_first.m_values );
	// The values now come from the first slot. The link moves on, and the first slot keeps what it
	// had.
	l_record.LinkCoords( l_second.m_values );
	EXPECT_EQ( l_second.Values(), Sequence( 10.0f ) );

	( *l_record.GetPoint< float, 3 >( 2 ) )[1] = -5.0f;
	// Component 1 of the tangent is float 2 * 3 + 1 = 7.
	EXPECT_EQ( l_second.m_values[7], -5.0f );
	EXPECT_EQ( l_first.Values(), Sequence( 10.0f ) );
	EXPECT_EQ( l_second.m_fAfter, -1.0f );
}

TEST( BufferElement, HomeOutlivesRelinksAndLinkingOntoItOwnsItAgain )
{
	// A container's block and a heap block of the record's own.
	for ( bool l_bContainer : { true, false } )
	{
		SCOPED_TRACE( l_bContainer ? "container's block" : "heap block" );
		Slot l_home;
		// A null block makes the record supply its own, so both kinds of home go through the same
		// steps.
		BufferElement l_record( VertexDeclaration, l_bContainer ? l_home.m_values : nullptr );
		FillVertex( l_record, 10.0f );
		// Taken before any link, while GetBlock still gives the home.
		unsigned char * l_pHome = l_record.GetBlock();
		Slot l_first;
		Slot l_second;

		l_record.LinkCoords( l_first.m_values );
		l_record.LinkCoords( l_second.m_values );
		( *l_record.GetPoint< float, 3 >( 0 ) )[0] = 30.0f;
		l_record.UnlinkCoords();
		EXPECT_TRUE( l_record.OwnsBlock() );
		// Two links in a row must not turn the first slot into the home: unlinking goes back to
		// the original block, not one step back.
		EXPECT_EQ( l_record.GetBlock(), l_pHome );
		EXPECT_EQ( Values( l_record ), l_second.Values() );
		EXPECT_EQ( ( *l_record.GetPoint< float, 3 >( 0 ) )[0], 30.0f );

		// Linking onto the home is viewing it again: there is nothing borrowed to let go.
		l_record.LinkCoords( l_first.m_values );
		( *l_record.GetPoint< float, 2 >( 3 ) )[1] = 40.0f;
		l_record.LinkCoords( l_pHome );
		EXPECT_TRUE( l_record.OwnsBlock() );
		EXPECT_FALSE( l_record.ForgetHome() );
		// Linking onto the home copies the slot's values there first. The second texcoord is float
		// 9 + 1 = 10, and its 40 was written while the record was linked to the slot.
		EXPECT_EQ( reinterpret_cast< float * >( l_pHome )[10], 40.0f );
		// The record already views its home here, so unlinking leaves both block and values as
		// they are.
		l_record.UnlinkCoords();
		EXPECT_EQ( l_record.GetBlock(), l_pHome );
		EXPECT_EQ( Values( l_record ), l_first.Values() );
	}
}

TEST( BufferElement, CopyOfALinkedRecordOwnsItsOwnBlock )
{
	BufferElement l_record( VertexDeclaration );
	FillVertex( l_record, 3.0f );
	Slot l_slot;
	l_record.LinkCoords( l_slot.m_values );

	// The values are read from the slot, but the copy is not linked to it. Sharing the block would
	// let the write of 99 below reach the slot.
	BufferElement l_copy( l_record );
	EXPECT_TRUE( l_copy.OwnsBlock() );
	EXPECT_NE( l_copy.GetBlock(), reinterpret_cast< unsigned char * >( l_slot.m_values ) );
	EXPECT_EQ( Values( l_copy ), Sequence( 3.0f ) );

	( *l_copy.GetPoint< float, 3 >( 0 ) )[0] = 99.0f;
	EXPECT_EQ( l_slot.m_values[0], 3.0f );
	EXPECT_FALSE( l_record.OwnsBlock() );
}

TEST( BufferElement, AssignmentTakesTheSourceValuesAndLeavesALinkedSlotUnchanged )
{
	BufferElement l_source( VertexDeclaration );
	FillVertex( l_source, 100.0f );

	{
		SCOPED_TRACE( "linked target" );
		BufferElement l_target( VertexDeclaration );
		FillVertex( l_target, 1.0f );
		Slot l_slot;
		l_target.LinkCoords( l_slot.m_values );

		// The link has to end before the new values are stored; otherwise the slot would be
		// overwritten with 100 to 110.
		l_target = l_source;
		EXPECT_EQ( Values( l_target ), Sequence( 100.0f ) );
		EXPECT_TRUE( l_target.OwnsBlock() );
		EXPECT_EQ( l_slot.Values(), Sequence( 1.0f ) );
		( *l_target.GetPoint< float, 3 >( 0 ) )[0] = 7.0f;
		EXPECT_EQ( l_slot.m_values[0], 1.0f );
	}
	{
		SCOPED_TRACE( "owning target" );
		BufferElement l_target( VertexDeclaration );
		FillVertex( l_target, 1.0f );
		l_target = l_source;
		EXPECT_EQ( Values( l_target ), Sequence( 100.0f ) );
	}
	{
		SCOPED_TRACE( "linked source" );
		Slot l_slot;
		BufferElement l_linked( l_source );
		l_linked.LinkCoords( l_slot.m_values );
		BufferElement l_target( VertexDeclaration );
		l_target = l_linked;
		EXPECT_EQ( Values( l_target ), Sequence( 100.0f ) );
		// The target takes the values of the linked source without becoming linked to the same
		// slot.
		EXPECT_NE( l_target.GetBlock(), l_linked.GetBlock() );
	}
	{
		SCOPED_TRACE( "self-assignment" );
		Slot l_slot;
		BufferElement l_target( l_source );
		l_target.LinkCoords( l_slot.m_values );
		BufferElement & l_alias = l_target;
		l_target = l_alias;
		// Checks only that neither the record nor the slot loses its values; whether the link
		// survives is left open.
		EXPECT_EQ( Values( l_target ), Sequence( 100.0f ) );
		EXPECT_EQ( l_slot.Values(), Sequence( 100.0f ) );
	}
	{
		SCOPED_TRACE( "other layout" );
		BufferElement l_target( FontDeclaration );
		l_target = l_source;
		// The target switches to the source's declaration itself, compared by address, and grows
		// from 20 to 44 bytes.
		EXPECT_EQ( l_target.GetDeclaration(), &VertexDeclaration );
		EXPECT_EQ( l_target.GetSize(), 44u );
		EXPECT_EQ( Values( l_target ), Sequence( 100.0f ) );
	}
}

TEST( BufferElement, ColourElementsKeepTheirBytes )
{
	BufferElement l_record( FontDeclaration );
	*l_record.GetPoint< float, 2 >( 0 ) = Point< float, 2 >( 0.5f, 0.25f );
	*l_record.GetPoint< unsigned char, 4 >( 1 ) = Point< unsigned char, 4 >( 10, 20, 30, 255 );
	*l_record.GetPoint< float, 2 >( 2 ) = Point< float, 2 >( 1.0f, 0.0f );
	unsigned char l_slot[20] = {};
	l_record.LinkCoords( l_slot );

	unsigned char const l_colour[4] = { 10, 20, 30, 255 };
	// The colour follows two floats, so it starts at byte 8 and the last texcoords at byte 12. Its
	// bytes must arrive in order and unconverted.
	EXPECT_EQ( std::memcmp( l_slot + 8, l_colour, 4 ), 0 );
	float l_fTexU = 0.0f;
	// Copying the bytes out avoids reading a byte array through a float pointer.
	std::memcpy( &l_fTexU, l_slot + 12, 4 );
	EXPECT_EQ( l_fTexU, 1.0f );

	BufferElement l_copy( l_record );
	EXPECT_EQ( ( *l_copy.GetPoint< unsigned char, 4 >( 1 ) )[3], 255 );
}

TEST( BufferElement, ElementsTakenEarlierFollowTheBlockWhereverItGoes )
{
	// The vertex layout fits inside the record; sixteen floats take a block on the heap.
	BufferElementDeclaration const l_wideElements[] =
	{
		{ 0, eUsagePosition, eType4Floats, 0 },
		{ 0, eUsageNormal, eType4Floats, 0 },
		{ 0, eUsageTangent, eType4Floats, 0 },
		{ 0, eUsageTexCoords0, eType4Floats, 0 },
	};
	// The stride here is 4 * 16 = 64 bytes, against 44 for the vertex layout.
	BufferDeclaration const l_wideDeclaration( l_wideElements );

	for ( BufferDeclaration const * l_pDeclaration : { &VertexDeclaration, &l_wideDeclaration } )
	{
		SCOPED_TRACE( "stride " + std::to_string( l_pDeclaration->GetStride() ) );
		uint32_t const l_uiFloats = l_pDeclaration->GetStride() / sizeof( float );
		BufferElement l_record( *l_pDeclaration );
		// Keeps the addresses of the element objects, to show that they stay the same while the
		// memory they view changes.
		std::vector< Trivet::Math::PointBase * > l_points;

		for ( uint32_t i = 0; i < l_record.GetElementCount(); ++i )
		{
			l_points.push_back( l_record.GetElement( i ) );
		}

		// Written before the record moves: the values travel with it.
		Trivet::Math::PointBase & l_last = *l_record.GetElement( l_record.GetElementCount() - 1 );
		// Component 1 exists in the last element of both layouts, which has two floats in one and
		// four in the other.
		static_cast< float * >( l_last.ptr() )[1] = 5.0f;
		// One extra float at each end acts as a guard, so the record is linked one float in.
		std::vector< float > l_slot( l_uiFloats + 2, -1.0f );
		l_record.LinkCoords( l_slot.data() + 1 );
		// The last element starts at the float count minus its own size; add 1 for the guard and 1
		// for the component. That is 11 - 2 + 2 = 11 for the vertex layout and 16 - 4 + 2 = 14 for
		// the wide one.
		EXPECT_EQ( l_slot[l_uiFloats - l_last.GetElementCount() + 2], 5.0f );

		// Points taken before the link are the same points, and now write the slot.
		for ( uint32_t i = 0; i < l_record.GetElementCount(); ++i )
		{
			EXPECT_EQ( l_record.GetElement( i ), l_points[i] );
			// Offsets are in bytes and the slot is indexed in floats, hence the division: the
			// vertex tangent at byte 24 is 6 floats past the guard.
			EXPECT_EQ( l_points[i]->const_ptr(), l_slot.data() + 1 + ( *l_pDeclaration )[i].m_uiOffset / sizeof( float ) );
		}

		static_cast< float * >( l_points[0]->ptr() )[0] = 7.0f;
		EXPECT_EQ( l_slot[1], 7.0f );

		l_record.UnlinkCoords();
		static_cast< float * >( l_points[0]->ptr() )[0] = 8.0f;
		// The 8 went to the record's own block, so the slot still shows the 7 written while
		// linked.
		EXPECT_EQ( l_slot[1], 7.0f );
		EXPECT_EQ( l_slot.front(), -1.0f );
		EXPECT_EQ( l_slot.back(), -1.0f );

		// Assignment from the same layout keeps the points; they show the new values.
		BufferElement l_source( *l_pDeclaration );
		static_cast< float * >( l_source.GetElement( 1 )->ptr() )[2] = 3.0f;
		Trivet::Math::PointBase * l_pSecond = l_record.GetElement( 1 );
		l_record = l_source;
		EXPECT_EQ( l_record.GetElement( 1 ), l_pSecond );
		EXPECT_EQ( static_cast< float const * >( l_pSecond->const_ptr() )[2], 3.0f );
		// The source is zero here, so the 8 written after unlinking has been replaced.
		EXPECT_EQ( static_cast< float const * >( l_record.GetElement( 0 )->const_ptr() )[0], 0.0f );
		EXPECT_EQ( l_record.GetElement( 0 )->const_ptr(), l_record.GetBlock() );

		// A copy owns a block of its own, whatever its size.
		BufferElement l_copy( l_record );
		EXPECT_TRUE( l_copy.OwnsBlock() );
		EXPECT_NE( l_copy.GetBlock(), l_record.GetBlock() );
		EXPECT_EQ( std::memcmp( l_copy.GetBlock(), l_record.GetBlock(), l_record.GetSize() ), 0 );
	}
}

// Reads through a const record must not change it. If elements were created on first use, threads
// could race or be given different objects.
TEST( BufferElement, ReadersOnManyThreadsShareTheSamePoints )
{
	BufferElement const l_record( VertexDeclaration );
	// Sized before the threads start, so the references they capture stay valid, and each thread
	// fills only its own list.
	std::vector< std::vector< Trivet::Math::PointBase const * > > l_seen( 8 );
	std::vector< std::thread > l_threads;

	for ( std::vector< Trivet::Math::PointBase const * > & l_points : l_seen )
	{
		l_threads.emplace_back( [&l_record, &l_points]()
		{
			for ( uint32_t i = 0; i < l_record.GetElementCount(); ++i )
			{
				l_points.push_back( l_record.GetElement( i ) );
			}
		} );
	}

	// Joining comes before the comparison, so no list is read while a thread may still be
	// appending to it.
	for ( std::thread & l_thread : l_threads )
	{
		l_thread.join();
	}

	for ( std::vector< Trivet::Math::PointBase const * > const & l_points : l_seen )
	{
		EXPECT_EQ( l_points, l_seen.front() );
	}

	for ( uint32_t i = 0; i < l_record.GetElementCount(); ++i )
	{
		EXPECT_EQ( l_seen.front()[i]->const_ptr(), l_record.GetBlock() + VertexDeclaration[i].m_uiOffset );
	}
}

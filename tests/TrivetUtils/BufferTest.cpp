/*
 * Checks a growable array that keeps two numbers: its size, which is the room allocated, and its
 * filled count, which is where the next element goes. Adding moves the filled count and is refused
 * when the room runs out; growing changes the size and keeps the contents. The copy constructor
 * keeps the spare room, while InitialiseBuffer and assignment shrink the target to the filled
 * elements. The tests follow both numbers through these calls, including the empty, clamped and
 * overflowing cases, and end with a derived class that overrides the copy.
 */
#include "trivetutils/Buffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

using Trivet::Resources::Buffer;

namespace
{
	// Reads through the checked operator[], which is bounded by the size and not by the filled
	// count. Spare elements can therefore be inspected too, but a count above GetSize() would
	// throw.
	template< typename T >
	std::vector< T > Elements( Buffer< T > const & p_buffer, uint32_t p_uiCount )
	{
		std::vector< T > l_result;

		for ( uint32_t i = 0; i < p_uiCount; ++i )
		{
			l_result.push_back( p_buffer[i] );
		}

		return l_result;
	}

	//! A derived buffer, as the GPU buffers are, that sees the storage and replaces InitialiseBuffer.
	class CountingBuffer : public Buffer< float >
	{
	public:
		using Buffer< float >::operator=;

		// Counts the copies that reach the override, then leaves the work to the base, so a test
		// can tell that assignment dispatches virtually.
		void InitialiseBuffer( Buffer< float > const & p_other ) override
		{
			++m_iCopies;
			Buffer< float >::InitialiseBuffer( p_other );
		}

		using Buffer< float >::InitialiseBuffer;

		float * Storage() { return m_buffer; }
		uint32_t StoredSize()const { return m_uiSize; }

		int m_iCopies = 0;
	};

	static_assert( std::is_base_of_v< MemoryTraced< Buffer< int > >, Buffer< int > >, "buffers are allocated through the hook" );
	static_assert( std::has_virtual_destructor_v< Buffer< float > >, "derived GPU buffers are deleted through the base" );
}

template< typename T >
class BufferTyped : public ::testing::Test
{
};

typedef ::testing::Types< bool, char, unsigned char, int, unsigned int, float, double > BufferElementTypes;
TYPED_TEST_SUITE( BufferTyped, BufferElementTypes );

TYPED_TEST( BufferTyped, FillGrowAndCopy )
{
	Buffer< TypeParam > l_buffer( 3u );
	EXPECT_EQ( 3u, l_buffer.GetSize() );
	EXPECT_EQ( 0u, l_buffer.GetFilled() );
	EXPECT_EQ( std::vector< TypeParam >( 3, TypeParam( 0 ) ), Elements( l_buffer, 3 ) );

	// Only 0 and 1 are used as values because the same test runs for bool, which can hold nothing
	// else.
	TypeParam const l_values[] = { TypeParam( 1 ), TypeParam( 0 ), TypeParam( 1 ) };
	EXPECT_TRUE( l_buffer.AddArray( l_values, 3u ) );
	// All 3 places are taken, so one more element is refused until the size grows to 5. The next
	// Add then fills the fourth place and leaves the fifth at zero.
	EXPECT_FALSE( l_buffer.Add( TypeParam( 1 ) ) );
	EXPECT_TRUE( l_buffer.IncreaseSize( 2, true ) );
	EXPECT_TRUE( l_buffer.Add( TypeParam( 1 ) ) );
	EXPECT_EQ( 5u, l_buffer.GetSize() );
	EXPECT_EQ( 4u, l_buffer.GetFilled() );
	EXPECT_EQ( ( std::vector< TypeParam >{ TypeParam( 1 ), TypeParam( 0 ), TypeParam( 1 ), TypeParam( 1 ), TypeParam( 0 ) } ), Elements( l_buffer, 5 ) );
	// The current position is the start of the array plus the filled count, here 4.
	EXPECT_EQ( l_buffer.GetBuffer() + 4, l_buffer.GetCurrent() );

	Buffer< TypeParam > l_copy( l_buffer );
	EXPECT_EQ( 5u, l_copy.GetSize() );
	EXPECT_EQ( 4u, l_copy.GetFilled() );
	EXPECT_NE( l_buffer.GetBuffer(), l_copy.GetBuffer() );
	EXPECT_EQ( Elements( l_buffer, 5 ), Elements( l_copy, 5 ) );
}

TEST( Buffer, Construction )
{
	Buffer< int > l_empty;
	EXPECT_EQ( nullptr, l_empty.GetBuffer() );
	EXPECT_EQ( 0u, l_empty.GetSize() );
	EXPECT_EQ( 0u, l_empty.GetFilled() );

	int const l_values[] = { 4, 5, 6 };
	Buffer< int > l_fromArray( l_values, 3 );
	EXPECT_EQ( 3u, l_fromArray.GetSize() );
	EXPECT_EQ( 3u, l_fromArray.GetFilled() );
	EXPECT_EQ( ( std::vector< int >{ 4, 5, 6 } ), Elements( l_fromArray, 3 ) );
	EXPECT_NE( l_values, l_fromArray.GetBuffer() );

	Buffer< int > l_copyOfEmpty( l_empty );
	EXPECT_EQ( nullptr, l_copyOfEmpty.GetBuffer() );
	EXPECT_EQ( 0u, l_copyOfEmpty.GetSize() );

	// Only the filled elements are copied; the spare room of the copy is zero.
	Buffer< int > l_partial( 4u );
	l_partial.Add( 9 );
	// This writes behind the filled count of 1, so a copy that took the whole array would show 77
	// at index 2.
	l_partial.GetBuffer()[2] = 77;
	Buffer< int > l_copy( l_partial );
	EXPECT_EQ( 4u, l_copy.GetSize() );
	EXPECT_EQ( 1u, l_copy.GetFilled() );
	EXPECT_EQ( ( std::vector< int >{ 9, 0, 0, 0 } ), Elements( l_copy, 4 ) );

	Buffer< int > * l_pHeap = new Buffer< int >( l_values, 3 );
	EXPECT_EQ( 6, ( *l_pHeap )[2] );
	delete l_pHeap;
}

TEST( Buffer, InitialiseFromOtherDropsSpareRoom )
{
	Buffer< float > l_source( 10u );
	float const l_values[] = { 1.0f, 2.0f, 3.0f, 4.0f };
	l_source.AddArray( l_values, 4u );

	Buffer< float > l_target( 2u );
	l_target.InitialiseBuffer( l_source );
	EXPECT_EQ( 4u, l_target.GetSize() );
	EXPECT_EQ( 4u, l_target.GetFilled() );
	EXPECT_EQ( ( std::vector< float >{ 1.0f, 2.0f, 3.0f, 4.0f } ), Elements( l_target, 4 ) );

	Buffer< float > l_assigned;
	l_assigned = l_source;
	EXPECT_EQ( 4u, l_assigned.GetSize() );
	EXPECT_EQ( 4u, l_assigned.GetFilled() );

	// From itself: the filled elements stay, without reading freed memory.
	Buffer< float > const & l_same = l_source;
	// Source and target are the same object, so the elements must be saved before the old array is
	// released. The size drops from 10 to 4, as with any other source.
	l_source = l_same;
	EXPECT_EQ( 4u, l_source.GetSize() );
	EXPECT_EQ( ( std::vector< float >{ 1.0f, 2.0f, 3.0f, 4.0f } ), Elements( l_source, 4 ) );

	// From an empty buffer: empty state.
	Buffer< float > l_empty( 5u );
	// The source has room for 5 elements but none filled. The filled count decides, so the target
	// ends with a null array and not with 5 zeros.
	l_target.InitialiseBuffer( l_empty );
	EXPECT_EQ( nullptr, l_target.GetBuffer() );
	EXPECT_EQ( 0u, l_target.GetSize() );
	EXPECT_EQ( 0u, l_target.GetFilled() );
}

TEST( Buffer, InitialiseWithSizeZeroesAndBoundsTheFilledCount )
{
	Buffer< unsigned int > l_buffer;
	l_buffer.InitialiseBuffer( 1536u, 0u );
	EXPECT_EQ( 1536u, l_buffer.GetSize() );
	EXPECT_EQ( 0u, l_buffer.GetFilled() );
	// Leaves a nonzero element behind, so the next call has to show that it starts from zeros even
	// when the buffer was in use.
	l_buffer.Add( 42u );

	l_buffer.InitialiseBuffer( 4u, 2u );
	EXPECT_EQ( 4u, l_buffer.GetSize() );
	EXPECT_EQ( 2u, l_buffer.GetFilled() );
	EXPECT_EQ( ( std::vector< unsigned int >{ 0u, 0u, 0u, 0u } ), Elements( l_buffer, 4 ) );

	// A filled count beyond the size would make copies read past the array.
	l_buffer.InitialiseBuffer( 3u, 10u );
	EXPECT_EQ( 3u, l_buffer.GetFilled() );
	Buffer< unsigned int > l_copy( l_buffer );
	EXPECT_EQ( 3u, l_copy.GetFilled() );

	// A size of 0 releases the array, and the requested filled count of 5 is cut to 0 with it.
	l_buffer.InitialiseBuffer( 0u, 5u );
	EXPECT_EQ( nullptr, l_buffer.GetBuffer() );
	EXPECT_EQ( 0u, l_buffer.GetSize() );
	EXPECT_EQ( 0u, l_buffer.GetFilled() );

	l_copy.Cleanup();
	EXPECT_EQ( nullptr, l_copy.GetBuffer() );
	EXPECT_EQ( 0u, l_copy.GetSize() );
	EXPECT_EQ( 0u, l_copy.GetFilled() );
}

TEST( Buffer, WritesBeyondTheSizeAreRefused )
{
	Buffer< int > l_buffer( 4u );
	int const l_values[] = { 1, 2, 3 };
	EXPECT_TRUE( l_buffer.AddArray( l_values, 3u ) );
	// Only one place is left, so the call is refused as a whole: no part of the array is added and
	// the filled count stays at 3.
	EXPECT_FALSE( l_buffer.AddArray( l_values, 2u ) );
	EXPECT_EQ( 3u, l_buffer.GetFilled() );
	// The overload for void pointers counts bytes. With 3 elements of 4 bytes filled, 8 more would
	// end at byte 20 of 16.
	EXPECT_FALSE( l_buffer.AddArray( static_cast< void const * >( l_values ), 8u ) );
	EXPECT_EQ( 3u, l_buffer.GetFilled() );
	EXPECT_TRUE( l_buffer.Add( 4 ) );
	EXPECT_FALSE( l_buffer.Add( 5 ) );
	EXPECT_EQ( ( std::vector< int >{ 1, 2, 3, 4 } ), Elements( l_buffer, 4 ) );

	// A null array reserves room: nothing is copied, the filled count grows.
	Buffer< int > l_reserved( 6u );
	EXPECT_TRUE( l_reserved.AddArray( static_cast< int const * >( nullptr ), 5u ) );
	EXPECT_EQ( 5u, l_reserved.GetFilled() );
	// In 32 bits, 5 + UINT32_MAX wraps to 4, which would seem to fit in 6. The room check must not
	// rely on that sum.
	EXPECT_FALSE( l_reserved.AddArray( static_cast< int const * >( nullptr ), UINT32_MAX ) );
	EXPECT_EQ( 5u, l_reserved.GetFilled() );

	// Bytes: the filled count grows by whole elements only.
	Buffer< int > l_bytes( 3u );
	int const l_word = 0x01020304;
	EXPECT_TRUE( l_bytes.AddArray( static_cast< void const * >( &l_word ), 4u ) );
	// Two bytes are less than one int, so they are copied into element 1 while the filled count
	// stays at 1. The value 0x0304 expected below assumes a little-endian machine, where the low
	// bytes come first.
	EXPECT_TRUE( l_bytes.AddArray( static_cast< void const * >( &l_word ), 2u ) );
	EXPECT_EQ( 1u, l_bytes.GetFilled() );
	EXPECT_EQ( 0x01020304, l_bytes[0] );
	EXPECT_EQ( 0x0304, l_bytes[1] );

	Buffer< int > l_none;
	EXPECT_FALSE( l_none.Add( 1 ) );
	// Adding zero elements succeeds even without an array, whereas adding one element fails.
	EXPECT_TRUE( l_none.AddArray( l_values, 0u ) );
}

TEST( Buffer, IncreaseSize )
{
	Buffer< float > l_buffer( 3u );
	float const l_values[] = { 1.0f, 2.0f, 3.0f };
	l_buffer.AddArray( l_values, 3u );
	float * l_pOld = l_buffer.GetBuffer();

	// Growing by nothing keeps the array.
	EXPECT_TRUE( l_buffer.IncreaseSize( 0, false ) );
	EXPECT_EQ( l_pOld, l_buffer.GetBuffer() );

	// Growing always reallocates, whatever the flag: the size never exceeds the array.
	for ( bool l_bReallocate : { false, true } )
	{
		SCOPED_TRACE( l_bReallocate );
		Buffer< float > l_grown( 3u );
		l_grown.AddArray( l_values, 3u );
		EXPECT_TRUE( l_grown.IncreaseSize( 4, l_bReallocate ) );
		EXPECT_EQ( 7u, l_grown.GetSize() );
		EXPECT_EQ( 3u, l_grown.GetFilled() );
		EXPECT_EQ( ( std::vector< float >{ 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f } ), Elements( l_grown, 7 ) );
		float const l_more[] = { 4.0f, 5.0f, 6.0f, 7.0f };
		EXPECT_TRUE( l_grown.AddArray( l_more, 4u ) );
		EXPECT_EQ( 7.0f, l_grown[6] );
		// Index 7 equals the size and is the first one out of range.
		EXPECT_THROW( l_grown[7], std::out_of_range );
	}

	Buffer< float > l_empty;
	EXPECT_TRUE( l_empty.IncreaseSize( 2, true ) );
	EXPECT_EQ( 2u, l_empty.GetSize() );
	EXPECT_EQ( 0u, l_empty.GetFilled() );
}

TEST( Buffer, SizeNeverWraps )
{
	// A size past 32 bits is refused as an allocation failure, the buffer left as it was.
	for ( bool l_bReallocate : { true, false } )
	{
		SCOPED_TRACE( l_bReallocate );
		Buffer< double > l_buffer( 8u );
		l_buffer.Add( 2.5 );
		// 8 + (UINT32_MAX - 7) is exactly 2 to the power 32 and would wrap to a size of 0. The
		// exception has to come before any member changes, as the checks after it require.
		EXPECT_THROW( l_buffer.IncreaseSize( UINT32_MAX - 7, l_bReallocate ), std::bad_alloc );
		EXPECT_EQ( 8u, l_buffer.GetSize() );
		EXPECT_EQ( 1u, l_buffer.GetFilled() );
		EXPECT_EQ( 2.5, l_buffer[0] );
	}

	Buffer< char > l_full( 1u );
	EXPECT_THROW( l_full.IncreaseSize( UINT32_MAX, true ), std::bad_alloc );
	EXPECT_EQ( 1u, l_full.GetSize() );
}

TEST( Buffer, OffsetAndSeekStayInsideTheSize )
{
	// Each row gives a starting size and filled count, the signed step, and the filled count
	// expected after clamping to the range from 0 to the size.
	struct Case
	{
		uint32_t m_uiSize;
		uint32_t m_uiFilled;
		int m_iOffset;
		uint32_t m_uiExpected;
	};

	// From 3 filled, a step of -5 would give -2 and stops at 0, and a step of 10 would give 13 and
	// stops at 8. INT_MIN has no positive counterpart in int, and 3 + INT_MAX does not fit in int,
	// so both need wider or unsigned arithmetic.
	Case const l_cases[] =
	{
		{ 8, 3, -5, 0 },
		{ 8, 3, 10, 8 },
		{ 8, 3, 2, 5 },
		{ 8, 3, -3, 0 },
		{ 8, 3, INT_MIN, 0 },
		{ 8, 3, INT_MAX, 8 },
		{ 0, 0, 1, 0 },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_iOffset );
		Buffer< int > l_buffer;
		l_buffer.InitialiseBuffer( l_case.m_uiSize, l_case.m_uiFilled );
		l_buffer.Offset( l_case.m_iOffset );
		EXPECT_EQ( l_case.m_uiExpected, l_buffer.GetFilled() );
	}

	Buffer< int > l_buffer( 8u );
	l_buffer.Seek( 6 );
	EXPECT_EQ( 6u, l_buffer.GetFilled() );
	EXPECT_EQ( l_buffer.GetBuffer() + 6, l_buffer.GetCurrent() );
	// Seek sets an absolute position, unlike Offset, but is held to the size in the same way: 100
	// becomes 8.
	l_buffer.Seek( 100 );
	EXPECT_EQ( 8u, l_buffer.GetFilled() );
	l_buffer.Seek( 0 );
	EXPECT_EQ( 0u, l_buffer.GetFilled() );
}

TEST( Buffer, DerivedBufferReplacesTheCopy )
{
	Buffer< float > l_source( 4u );
	l_source.Add( 3.0f );
	l_source.Add( 4.0f );

	CountingBuffer l_derived;
	Buffer< float > & l_base = l_derived;
	// The assignment goes through the base reference, yet must reach the derived InitialiseBuffer.
	// Two of 4 elements are filled, so the stored size becomes 2.
	l_base = l_source;
	EXPECT_EQ( 1, l_derived.m_iCopies );
	EXPECT_EQ( 2u, l_derived.StoredSize() );
	EXPECT_EQ( 4.0f, l_derived.Storage()[1] );

	Buffer< float > * l_pBase = new CountingBuffer;
	l_pBase->InitialiseBuffer( 3u, 1u );
	EXPECT_EQ( 3u, l_pBase->GetSize() );
	// Deleting through the base pointer relies on the virtual destructor asserted above.
	delete l_pBase;
}

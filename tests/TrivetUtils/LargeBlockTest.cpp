/*
 * Checks raw blocks from LargeBlock around the large page size, then a Buffer whose storage spans
 * three such pages. Each block is filled and then given back through LargeBlock::Free.
 */
#include "trivetutils/Buffer.h"
#include "trivetutils/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using Trivet::Resources::Buffer;
using Trivet::Utils::LargeBlock;

TEST( LargeBlock, BlocksOfEverySizeHoldTheirBytes )
{
	for ( std::size_t l_uiBytes : { std::size_t( 0 ), std::size_t( 1 ), std::size_t( 4096 ), LargeBlock::LargePageSize - 1, LargeBlock::LargePageSize, 3 * LargeBlock::LargePageSize + 5 } )
	{
		SCOPED_TRACE( l_uiBytes );
		unsigned char * l_pBlock = static_cast< unsigned char * >( LargeBlock::Allocate( l_uiBytes ) );
		// A request for zero bytes must also give a pointer that can be freed.
		ASSERT_NE( l_pBlock, nullptr );
		std::memset( l_pBlock, 0xA5, l_uiBytes );

		if ( l_uiBytes >= LargeBlock::LargePageSize )
		{
			// Alignment to a large page is required only from one full page upwards.
			EXPECT_EQ( reinterpret_cast< std::uintptr_t >( l_pBlock ) % LargeBlock::LargePageSize, 0u );
			EXPECT_EQ( l_pBlock[l_uiBytes - 1], 0xA5 );
		}

		LargeBlock::Free( l_pBlock );
	}

	LargeBlock::Free( nullptr );
	// A size this close to SIZE_MAX must throw instead of wrapping round to a small block.
	EXPECT_THROW( LargeBlock::Allocate( SIZE_MAX - 16 ), std::bad_alloc );
}

TEST( LargeBlock, LargeBuffersStartZeroedAndKeepTheirElementsWhenGrowing )
{
	uint32_t const l_uiCount = uint32_t( 3 * LargeBlock::LargePageSize / sizeof( float ) );
	Buffer< float > l_buffer( l_uiCount );
	uint32_t l_uiNonZero = 0;

	for ( uint32_t i = 0; i < l_uiCount; ++i )
	{
		l_uiNonZero += l_buffer.GetBuffer()[i] != 0.0f ? 1u : 0u;
	}

	EXPECT_EQ( l_uiNonZero, 0u );

	for ( uint32_t i = 0; i < l_uiCount; ++i )
	{
		// The constructor's count is room, not elements: all these additions must fit.
		ASSERT_TRUE( l_buffer.Add( float( i ) ) );
	}

	ASSERT_TRUE( l_buffer.IncreaseSize( 7, true ) );
	EXPECT_EQ( l_buffer.GetSize(), l_uiCount + 7 );
	EXPECT_EQ( l_buffer.GetBuffer()[l_uiCount - 1], float( l_uiCount - 1 ) );
	// The seven places gained by growing must read as zero too.
	EXPECT_EQ( l_buffer.GetBuffer()[l_uiCount + 6], 0.0f );
	Buffer< float > l_copy( l_buffer );
	EXPECT_EQ( l_copy.GetBuffer()[12345], 12345.0f );
	l_buffer.Cleanup();
	EXPECT_EQ( l_buffer.GetBuffer(), nullptr );
}

/*
 * Checks how alpha values are read out of BMP files that are built in memory, so no sample images
 * are needed. A shape describes the headers, and MakeBmp turns it and a list of alpha values into
 * the bytes of a file. One test compares what Read returns with the expected order and scaling.
 * The other hands it damaged or unsuitable files and expects false with an empty result.
 */
#include "BmpAlphaReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Iconsmith::BmpAlphaReader;

namespace
{
	// The defaults give a readable 2 by 2 file, so a case changes only the fields it is about.
	struct BmpShape
	{
		int32_t width = 2;
		int32_t height = 2;           // negative: top row first
		uint32_t headerSize = 124;
		uint16_t bitCount = 32;
		uint32_t compression = 3;     // bit fields
		uint32_t alphaMask = 0xFF000000u;
		int64_t pixelBytes = -1;      // how many pixel bytes to keep; -1 for all
		uint32_t pixelOffset = 0;     // 0: right after the headers
	};

	void Put32( std::string & p_bytes, uint32_t p_value )
	{
		for ( int i = 0; i < 4; ++i )
		{
			// Lowest byte first, whatever the host's byte order: 124 becomes 7C 00 00 00.
			p_bytes += char( ( p_value >> ( 8 * i ) ) & 0xFF );
		}
	}

	void Put16( std::string & p_bytes, uint16_t p_value )
	{
		p_bytes += char( p_value & 0xFF );
		p_bytes += char( p_value >> 8 );
	}

	//! A 32-bit BMP whose pixel at stored position i has alpha p_alphas[i] (in the mask's bits).
	std::string MakeBmp( BmpShape const & p_shape, std::vector< uint32_t > const & p_alphas )
	{
		std::string l_header;
		Put32( l_header, p_shape.headerSize );
		Put32( l_header, uint32_t( p_shape.width ) );
		// A negative height keeps its two's complement bits: -2 is stored as 0xFFFFFFFE.
		Put32( l_header, uint32_t( p_shape.height ) );
		Put16( l_header, 1 );
		Put16( l_header, p_shape.bitCount );
		Put32( l_header, p_shape.compression );

		// The fields above take 20 bytes; the rest of the 40-byte header stays zero.
		while ( l_header.size() < 40 )
		{
			l_header += '\0';
		}

		std::string l_masks;
		Put32( l_masks, 0x00FF0000u );
		Put32( l_masks, 0x0000FF00u );
		Put32( l_masks, 0x000000FFu );
		Put32( l_masks, p_shape.alphaMask );

		if ( p_shape.headerSize > 40 )
		{
			l_header += l_masks;
		}

		while ( l_header.size() < p_shape.headerSize )
		{
			l_header += '\0';
		}

		// A 40-byte header has no room for masks, so they follow it and the pixels then start at
		// 14 + 40 + 16 = 70.
		if ( p_shape.headerSize == 40 && p_shape.compression == 6 )
		{
			l_header += l_masks;
		}

		std::string l_pixels;
		int l_shift = 0;

		// Finds the mask's lowest set bit: 24 for 0xFF000000, 28 for 0xF0000000. A zero mask has
		// none, so it is tested first to keep the loop from running on.
		while ( p_shape.alphaMask && !( ( p_shape.alphaMask >> l_shift ) & 1 ) )
		{
			++l_shift;
		}

		for ( uint32_t l_alpha : p_alphas )
		{
			// The alpha is not clipped, so it must fit the mask: at most 15 for a four-bit one.
			Put32( l_pixels, 0x00102030u | ( l_alpha << l_shift ) );
		}

		if ( p_shape.pixelBytes >= 0 )
		{
			l_pixels.resize( size_t( p_shape.pixelBytes ) );
		}

		uint32_t l_offset = p_shape.pixelOffset ? p_shape.pixelOffset : uint32_t( 14 + l_header.size() );
		std::string l_file = "BM";
		Put32( l_file, uint32_t( 14 + l_header.size() + l_pixels.size() ) );
		Put32( l_file, 0 );
		Put32( l_file, l_offset );
		return l_file + l_header + l_pixels;
	}
}

// Alpha comes back top row first, from bottom-up and top-down files, from every header version that
// holds an alpha mask, and from masks narrower than eight bits.
TEST( BmpAlphaReader, ReadsAlphaTopRowFirst )
{
	struct Case
	{
		char const * name;
		BmpShape shape;
		std::vector< uint32_t > stored;
		std::vector< uint8_t > alpha;
	};
	BmpShape l_v5;
	BmpShape l_topDown;
	l_topDown.height = -2;
	BmpShape l_v3;
	l_v3.headerSize = 56;
	BmpShape l_bare;
	l_bare.headerSize = 40;
	l_bare.compression = 6;
	BmpShape l_fourBits;
	// Four-bit values are expected back stretched to 0..255, times 17: 7 gives 119 and 15 gives
	// 255.
	l_fourBits.alphaMask = 0xF0000000u;
	Case const l_cases[] = {
		{ "version 5, bottom-up", l_v5, { 1, 2, 3, 4 }, { 3, 4, 1, 2 } },
		{ "version 5, top-down", l_topDown, { 1, 2, 3, 4 }, { 1, 2, 3, 4 } },
		{ "version 3", l_v3, { 0, 127, 128, 255 }, { 128, 255, 0, 127 } },
		{ "bare header, alpha bit fields", l_bare, { 10, 0, 0, 0 }, { 0, 0, 10, 0 } },
		{ "four-bit alpha", l_fourBits, { 0, 7, 8, 15 }, { 136, 255, 0, 119 } },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.name );
		std::vector< uint8_t > l_alpha;
		ASSERT_TRUE( BmpAlphaReader::Read( MakeBmp( l_case.shape, l_case.stored ), 2, 2, l_alpha ) );
		EXPECT_EQ( l_alpha, l_case.alpha );
	}
}

// Files without a usable alpha channel, or that do not hold what their header says: false, no alpha.
TEST( BmpAlphaReader, RefusesFilesWithoutUsableAlpha )
{
	struct Case
	{
		char const * name;
		std::string bytes;
		int width;
		int height;
	};
	// Nonzero alphas, so that no case built from them is refused merely for being fully
	// transparent.
	std::vector< uint32_t > const l_four{ 200, 200, 200, 200 };
	auto l_with = []( auto p_change )
	{
		BmpShape l_shape;
		p_change( l_shape );
		return l_shape;
	};
	std::string l_good = MakeBmp( BmpShape{}, l_four );
	// Fifteen pixel bytes are one short of 2 * 2 * 4. The offset 0xFFFFFFF0 plus 16 pixel bytes
	// wraps to 0 in 32 bits, so a bounds check done in that width would pass. The absurd size is
	// also the size asked for, so a mismatch cannot be what refuses it.
	std::vector< Case > const l_cases = {
		{ "not a BMP", "GIF89a" + l_good.substr( 6 ), 2, 2 },
		{ "file header only", l_good.substr( 0, 14 ), 2, 2 },
		{ "cut inside the info header", l_good.substr( 0, 40 ), 2, 2 },
		{ "24 bits", MakeBmp( l_with( []( BmpShape & s ) { s.bitCount = 24; } ), l_four ), 2, 2 },
		{ "plain RGB", MakeBmp( l_with( []( BmpShape & s ) { s.compression = 0; } ), l_four ), 2, 2 },
		{ "bare header, colour bit fields only", MakeBmp( l_with( []( BmpShape & s ) { s.headerSize = 40; } ), l_four ), 2, 2 },
		{ "no alpha mask", MakeBmp( l_with( []( BmpShape & s ) { s.alphaMask = 0; } ), l_four ), 2, 2 },
		{ "alpha all zero", MakeBmp( BmpShape{}, { 0, 0, 0, 0 } ), 2, 2 },
		{ "pixels cut short", MakeBmp( l_with( []( BmpShape & s ) { s.pixelBytes = 15; } ), l_four ), 2, 2 },
		{ "pixel offset past the end", MakeBmp( l_with( []( BmpShape & s ) { s.pixelOffset = 0xFFFFFFF0u; } ), l_four ), 2, 2 },
		{ "other width than the image", l_good, 3, 2 },
		{ "other height than the image", l_good, 2, 1 },
		{ "absurd size", MakeBmp( l_with( []( BmpShape & s ) { s.width = 0x7FFFFFFF; s.height = -0x7FFFFFFF; } ), l_four ),
			0x7FFFFFFF, 0x7FFFFFFF },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.name );
		// Starts with one element, so the empty check shows that a refusal clears what the caller
		// had.
		std::vector< uint8_t > l_alpha{ 1 };
		EXPECT_FALSE( BmpAlphaReader::Read( l_case.bytes, l_case.width, l_case.height, l_alpha ) );
		EXPECT_TRUE( l_alpha.empty() );
	}
}

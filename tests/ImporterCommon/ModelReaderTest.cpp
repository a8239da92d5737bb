/*
 * Checks the bounded reader that importers parse model files with. Each test reads small byte
 * arrays and looks at the values, the position, the remaining count and the error text. A reader
 * that has failed stays failed, so the tests build a new one wherever they go on after an expected
 * failure.
 */
#include "ImporterCommon/ModelReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Trivet3D::ModelReader;

namespace
{
	std::vector< unsigned char > Bytes( std::string const & p_strText )
	{
		return std::vector< unsigned char >( p_strText.begin(), p_strText.end() );
	}
}

TEST( ModelReader, ReadsLittleEndianFields )
{
	// The fields take 2 + 2 + 4 + 4 + 1 = 13 bytes, which is the offset the error below reports.
	std::vector< unsigned char > l_bytes = { 0x01, 0x02, 0xfe, 0xff, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3f, 0x07 };
	ModelReader l_reader( l_bytes.data(), l_bytes.size() );
	uint16_t l_uiShort = 0;
	int16_t l_iShort = 0;
	uint32_t l_uiLong = 0;
	float l_fValue = 0;
	uint8_t l_uiByte = 0;
	ASSERT_TRUE( l_reader.Read( l_uiShort, "a" ) );
	ASSERT_TRUE( l_reader.Read( l_iShort, "b" ) );
	ASSERT_TRUE( l_reader.Read( l_uiLong, "c" ) );
	ASSERT_TRUE( l_reader.Read( l_fValue, "d" ) );
	ASSERT_TRUE( l_reader.Read( l_uiByte, "e" ) );
	EXPECT_EQ( 0x0201u, l_uiShort );
	EXPECT_EQ( -2, l_iShort );
	EXPECT_EQ( 0x12345678u, l_uiLong );
	EXPECT_FLOAT_EQ( 1.0f, l_fValue );
	EXPECT_EQ( 7u, l_uiByte );
	EXPECT_EQ( 0u, l_reader.GetRemaining() );
	EXPECT_FALSE( l_reader.Read( l_uiByte, "past the end" ) );
	EXPECT_EQ( "truncated past the end: 1 bytes needed, 0 left at offset 13", std::string( l_reader.GetError() ) );
	// The first failure stays, and every later read fails.
	ModelReader l_again( l_bytes.data(), l_bytes.size() );
	l_again.Fail( "first" );
	// The bytes are there, so this read fails only because of the earlier Fail.
	EXPECT_FALSE( l_again.Read( l_uiByte, "x" ) );
	EXPECT_EQ( "first", std::string( l_again.GetError() ) );
}

TEST( ModelReader, NestedLimitsBoundEveryRead )
{
	std::vector< unsigned char > l_bytes( 20, 0 );
	ModelReader l_reader( l_bytes.data(), l_bytes.size() );
	ASSERT_TRUE( l_reader.Skip( 2, "start" ) );
	// The outer limit covers offsets 2 to 12 and the inner one 2 to 6. The four-byte read uses up
	// the inner one, leaving 12 - 6 = 6 bytes after PopLimit.
	ASSERT_TRUE( l_reader.PushLimit( 10, "outer" ) );
	EXPECT_EQ( 10u, l_reader.GetRemaining() );
	ASSERT_TRUE( l_reader.PushLimit( 4, "inner" ) );
	uint32_t l_uiValue = 0;
	EXPECT_TRUE( l_reader.Read( l_uiValue, "inner value" ) );
	l_reader.PopLimit();
	// Back in the outer limit, after the inner one.
	EXPECT_EQ( 6u, l_reader.Tell() );
	EXPECT_EQ( 6u, l_reader.GetRemaining() );
	// Offset 1 is inside the buffer but before the outer limit's start at 2.
	EXPECT_FALSE( l_reader.Seek( 1, "before the limit" ) );
	ModelReader l_child( l_bytes.data(), l_bytes.size() );
	l_child.PushLimit( 10, "outer" );
	// 11 bytes would fit the buffer of 20, but not the 10 of the enclosing limit.
	EXPECT_FALSE( l_child.PushLimit( 11, "child" ) );
	EXPECT_EQ( "child: 11 x 1 bytes needed, 10 left at offset 0", std::string( l_child.GetError() ) );
}

TEST( ModelReader, CountsAreCheckedWithoutOverflow )
{
	std::vector< unsigned char > l_bytes( 64, 0 );
	struct Case
	{
		uint64_t m_uiCount;
		uint64_t m_uiSize;
		bool m_bFits;
	};

	// 8 x 8 fills the 64 bytes exactly and 9 x 8 = 72 does not fit. 2^61 x 8 is 2^64, which wraps
	// to 0 in 64 bits and would seem to fit if simply multiplied. A count or size of zero needs no
	// bytes.
	for ( Case const & l_case : { Case{ 8, 8, true }, Case{ 9, 8, false }, Case{ 0xffffffffu, 0xffffffffu, false }, Case{ uint64_t( 1 ) << 61, 8, false }, Case{ 0, 1000, true }, Case{ 5, 0, true } } )
	{
		ModelReader l_reader( l_bytes.data(), l_bytes.size() );
		EXPECT_EQ( l_case.m_bFits, l_reader.CheckCount( l_case.m_uiCount, l_case.m_uiSize, "records" ) ) << l_case.m_uiCount << " x " << l_case.m_uiSize;
	}

	ModelReader l_reader( l_bytes.data(), l_bytes.size() );
	// 60 + (2^64 - 11) wraps to 49, which a plain sum would accept as below 64.
	EXPECT_FALSE( l_reader.CheckRange( 60, uint64_t( -1 ) - 10, "wrapping range" ) );
}

TEST( ModelReader, Strings )
{
	// The length is given because the text holds null characters: 8 bytes for the fixed field and
	// 7 for the terminated string.
	std::vector< unsigned char > l_bytes = Bytes( std::string( "name\0pad" "abcdef\0", 15 ) );
	ModelReader l_reader( l_bytes.data(), l_bytes.size() );
	Trivet::String l_strText;
	ASSERT_TRUE( l_reader.ReadFixedString( l_strText, 8, "fixed" ) );
	EXPECT_EQ( "name", std::string( l_strText ) );
	// Only three characters are kept, yet the position moves past the terminator, to 8 + 7 = 15.
	ASSERT_TRUE( l_reader.ReadZString( l_strText, 3, "cut" ) );
	EXPECT_EQ( "abc", std::string( l_strText ) );
	EXPECT_EQ( 15u, l_reader.Tell() );
	std::vector< unsigned char > l_open = Bytes( "no end" );
	ModelReader l_unended( l_open.data(), l_open.size() );
	EXPECT_FALSE( l_unended.ReadZString( l_strText, 255, "text" ) );
	EXPECT_EQ( "text has no end within the 6 bytes left at offset 0", std::string( l_unended.GetError() ) );
}

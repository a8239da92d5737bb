/*
 * Exercises the Point templates and their bases: arithmetic, comparison, coordinate storage and
 * binary files. Arithmetic is compared with glm on random vectors and with worked edge cases. A
 * point either owns its coordinates or views a caller's block after LinkCoords, in which case
 * assignments and loads write into that block until UnlinkCoords gives the point zeroed storage of
 * its own. The file tests go through PointFile, which opens a separate File for each save and each
 * load.
 */
#include "trivetutils/File.h"
#include "trivetutils/Point.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace Trivet::Math;
using Trivet::Utils::File;

namespace
{
	// The margin is relative above 1 and fixed below it: an expected 50 allows 0.0005, while 0.001
	// still allows 0.00001. Without that floor, a sum or cross product that nearly cancels to zero
	// would be allowed almost no rounding error.
	float Tolerance( float p_fExpected )
	{
		return 1e-5f * std::max( 1.0f, std::abs( p_fExpected ) );
	}

	void ExpectNear( Point< float, 3 > const & p_actual, glm::vec3 const & p_expected )
	{
		for ( uint32_t i = 0; i < 3; ++i )
		{
			// glm indexes its vectors with a signed int by default, hence the casts of the
			// unsigned counter.
			EXPECT_NEAR( p_actual[i], p_expected[int( i )], Tolerance( p_expected[int( i )] ) ) << "component " << i;
		}
	}

	void ExpectValues( Point< float, 3 > const & p_actual, float p_fX, float p_fY, float p_fZ )
	{
		EXPECT_FLOAT_EQ( p_actual[0], p_fX );
		EXPECT_FLOAT_EQ( p_actual[1], p_fY );
		EXPECT_FLOAT_EQ( p_actual[2], p_fZ );
	}

	glm::vec3 ToGlm( Point< float, 3 > const & p_point )
	{
		return glm::vec3( p_point[0], p_point[1], p_point[2] );
	}
}

TEST( Point, ArithmeticMatchesGlmOnRandomVectors )
{
	// The constant seed repeats the same generator sequence on each run, so a failing case number
	// from the trace can be reproduced with the same standard library.
	std::mt19937 l_random( 1103 );
	std::uniform_real_distribution< float > l_value( -10.0f, 10.0f );

	for ( int l_iCase = 0; l_iCase < 200; ++l_iCase )
	{
		Point< float, 3 > l_a( l_value( l_random ), l_value( l_random ), l_value( l_random ) );
		Point< float, 3 > l_b( l_value( l_random ), l_value( l_random ), l_value( l_random ) );
		float l_fFactor = l_value( l_random );
		// The glm vectors are copied from the finished points rather than drawn separately. C++
		// leaves the order of the three draws in a constructor call unspecified, so a second set
		// of draws could not be matched up by component.
		glm::vec3 l_ga = ToGlm( l_a );
		glm::vec3 l_gb = ToGlm( l_b );
		SCOPED_TRACE( l_iCase );

		EXPECT_NEAR( l_a.Dot( l_b ), glm::dot( l_ga, l_gb ), Tolerance( glm::dot( l_ga, l_gb ) ) );
		ExpectNear( l_a.Cross( l_b ), glm::cross( l_ga, l_gb ) );
		EXPECT_NEAR( l_a.GetLength(), glm::length( l_ga ), Tolerance( glm::length( l_ga ) ) );
		ExpectNear( l_a.GetNormalised(), glm::normalize( l_ga ) );
		ExpectNear( l_a + l_b, l_ga + l_gb );
		ExpectNear( l_a - l_b, l_ga - l_gb );
		ExpectNear( l_a * l_b, l_ga * l_gb );
		ExpectNear( l_a * l_fFactor, l_ga * l_fFactor );
		ExpectNear( l_fFactor * l_a, l_ga * l_fFactor );
		ExpectNear( l_a / l_fFactor, l_ga / l_fFactor );
		float l_fCos = glm::dot( l_ga, l_gb ) / ( glm::length( l_ga ) * glm::length( l_gb ) );
		// A cosine stays within -1 and 1, so a fixed margin is enough here.
		EXPECT_NEAR( l_a.GetCosTheta( l_b ), l_fCos, 1e-5f );

		Point< float, 3 > l_normalised( l_a );
		// Normalise() changes the point in place and returns a reference to that same point,
		// unlike GetNormalised(), which leaves its operand alone.
		EXPECT_EQ( &l_normalised.Normalise(), &l_normalised );
		ExpectNear( l_normalised, glm::normalize( l_ga ) );
		// l_ga was taken before the operations, so this shows that none of them modified l_a.
		ExpectNear( l_a, l_ga );
	}
}

TEST( Point, EdgeCases )
{
	struct Case
	{
		char const * name;
		std::function< Point< float, 3 >() > compute;
		Point< float, 3 > expected;
	};
	// Normalising (3, 4, 0) divides by its length 5, giving (0.6, 0.8, 0). A length or divisor
	// below epsilon skips the division and leaves the values as they were. The divisor -1e-8 shows
	// that its magnitude counts, not its sign: a plain "less than epsilon" test would also skip
	// ordinary negative divisors, which the random cases cover.
	std::vector< Case > l_cases
	{
		{ "normalise (3, 4, 0)", [](){ return Point< float, 3 >( 3, 4, 0 ).Normalise(); }, { 0.6f, 0.8f, 0.0f } },
		{ "normalised copy of (3, 4, 0)", [](){ return Point< float, 3 >( 3, 4, 0 ).GetNormalised(); }, { 0.6f, 0.8f, 0.0f } },
		{ "normalise the null vector", [](){ return Point< float, 3 >().Normalise(); }, { 0.0f, 0.0f, 0.0f } },
		{ "normalise a vector shorter than epsilon", [](){ return Point< float, 3 >( 1e-8f, 0.0f, 0.0f ).Normalise(); }, { 1e-8f, 0.0f, 0.0f } },
		{ "divide by 0", [](){ return Point< float, 3 >( 1, 2, 3 ) / 0.0f; }, { 1.0f, 2.0f, 3.0f } },
		{ "divide by a divisor below epsilon", [](){ return Point< float, 3 >( 1, 2, 3 ) / -1e-8f; }, { 1.0f, 2.0f, 3.0f } },
		{ "divide by 2", [](){ return Point< float, 3 >( 1, 2, 3 ) / 2.0f; }, { 0.5f, 1.0f, 1.5f } },
		{ "x cross y", [](){ return Point< float, 3 >( 1, 0, 0 ).Cross( Point< float, 3 >( 0, 1, 0 ) ); }, { 0.0f, 0.0f, 1.0f } },
		{ "y cross x", [](){ return Point< float, 3 >( 0, 1, 0 ).Cross( Point< float, 3 >( 1, 0, 0 ) ); }, { 0.0f, 0.0f, -1.0f } },
		{ "difference is this - other", [](){ return Point< float, 3 >( 5, 5, 5 ) - Point< float, 3 >( 1, 2, 3 ); }, { 4.0f, 3.0f, 2.0f } },
		{ "from a 2-value point", [](){ return Point< float, 3 >( Point< float, 2 >( 7, 8 ) ); }, { 7.0f, 8.0f, 0.0f } },
		{ "from int components", [](){ return Point< float, 3 >( 1, -2, 3 ); }, { 1.0f, -2.0f, 3.0f } },
		{ "from double components", [](){ return Point< float, 3 >( 0.5, 1.25, -2.0 ); }, { 0.5f, 1.25f, -2.0f } },
		{ "default", [](){ return Point< float, 3 >(); }, { 0.0f, 0.0f, 0.0f } },
		{ "from a null array", [](){ return Point< float, 3 >( static_cast< float const * >( nullptr ) ); }, { 0.0f, 0.0f, 0.0f } },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.name );
		Point< float, 3 > l_result = l_case.compute();
		ExpectValues( l_result, l_case.expected[0], l_case.expected[1], l_case.expected[2] );
	}

	EXPECT_FLOAT_EQ( ( Point< float, 3 >( 3, 4, 0 ).GetLength() ), 5.0f );
}

TEST( Point, EqualityUsesAnAbsoluteFloatEpsilon )
{
	struct Case
	{
		float base;
		float delta;
		bool equal;
	};
	// Near 0.5, neighbouring floats are about 6e-8 apart, so adding 1e-8 changes nothing and the
	// values are identical. At 0 the same delta survives as a real difference that the epsilon has
	// to absorb. A delta of 1e-6 is beyond the epsilon at both bases.
	Case const l_cases[]
	{
		{ 0.0f, 1e-8f, true },
		{ 0.0f, 1e-6f, false },
		{ 0.0f, -1e-6f, false },
		{ 0.5f, 1e-8f, true },
		{ 0.5f, 1e-6f, false },
		{ 1.0f, 0.0f, true },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( testing::Message() << l_case.base << " + " << l_case.delta );

		// One component differs at a time, so a comparison that overlooked an index would fail for
		// that index.
		for ( uint32_t i = 0; i < 3; ++i )
		{
			Point< float, 3 > l_a( l_case.base, l_case.base, l_case.base );
			Point< float, 3 > l_b( l_a );
			l_b[i] += l_case.delta;
			EXPECT_EQ( l_a == l_b, l_case.equal ) << "component " << i;
			EXPECT_EQ( l_a != l_b, !l_case.equal ) << "component " << i;
		}

		Point< float, 4 > l_c( 1.0f, 2.0f, 3.0f, l_case.base );
		Point< float, 4 > l_d( 1.0f, 2.0f, 3.0f, l_case.base + l_case.delta );
		EXPECT_EQ( l_c == l_d, l_case.equal );
	}

	// Integer points compare exactly.
	EXPECT_TRUE( ( Point< int, 2 >( 3, 4 ) == Point< int, 2 >( 3, 4 ) ) );
	EXPECT_FALSE( ( Point< unsigned int, 2 >( 3, 4 ) == Point< unsigned int, 2 >( 3, 5 ) ) );
}

TEST( Point, OtherInstances )
{
	Point< float, 2 > l_uv = Point< float, 2 >( 1, 2 ) + Point< float, 2 >( 0.5f, 0.25f );
	EXPECT_FLOAT_EQ( l_uv[0], 1.5f );
	EXPECT_FLOAT_EQ( l_uv[1], 2.25f );
	// Worked through, (1.5 - 0.5) / 4 is 0.25 and (2.25 - 0.25) / 4 is 0.5.
	l_uv = ( l_uv - Point< float, 2 >( 0.5f, 0.25f ) ) / 4.0f;
	EXPECT_FLOAT_EQ( l_uv[0], 0.25f );
	EXPECT_FLOAT_EQ( l_uv[1], 0.5f );

	// An integer division by 0 is skipped like a null float divisor.
	Point< int, 3 > l_int( 6, -9, 12 );
	EXPECT_TRUE( ( l_int / 0 == Point< int, 3 >( 6, -9, 12 ) ) );
	EXPECT_TRUE( ( l_int / 3 == Point< int, 3 >( 2, -3, 4 ) ) );

	Point< unsigned char, 4 > l_colour( 255, 128, 0, 255 );
	EXPECT_EQ( l_colour[1], 128 );

	// The length takes in all four components: 1 + 4 + 4 + 16 is 25, whose root is 5.
	Point< double, 4 > l_double( 1, 2, 2, 4 );
	EXPECT_DOUBLE_EQ( l_double.GetLength(), 5.0 );

	float const l_values[9] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
	Point< float, 9 > l_nine( l_values );
	Point< float, 9 > l_copy( l_nine );
	EXPECT_EQ( std::memcmp( l_copy.GetCoords(), l_values, sizeof( l_values ) ), 0 );
	EXPECT_NE( l_copy.GetCoords(), l_nine.GetCoords() );

	Point< float, 1 > l_one( 2.5f );
	EXPECT_FLOAT_EQ( ( l_one * 2.0f )[0], 5.0f );
}

TEST( Point, ElementCountAndSizeThroughPointBase )
{
	struct Case
	{
		char const * name;
		std::function< PointBase *() > make;
		uint32_t count;
		uint32_t size;
	};
	Case const l_cases[]
	{
		{ "unsigned char 4", [](){ return new Point< unsigned char, 4 >(); }, 4, 1 },
		{ "double 2", [](){ return new Point< double, 2 >(); }, 2, 8 },
		{ "float 3", [](){ return new Point< float, 3 >(); }, 3, 4 },
		{ "float 9", [](){ return new Point< float, 9 >(); }, 9, 4 },
		{ "int 4", [](){ return new Point< int, 4 >(); }, 4, 4 },
		{ "unsigned int 2", [](){ return new Point< unsigned int, 2 >(); }, 2, 4 },
		{ "TPointBase of 7 doubles", [](){ return new TPointBase< double >( 7 ); }, 7, 8 },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.name );
		// The point is deleted through a PointBase pointer, which requires a virtual destructor in
		// the base.
		std::unique_ptr< PointBase > l_point( l_case.make() );
		EXPECT_EQ( l_point->GetElementCount(), l_case.count );
		// The element size is in bytes per component, not for the whole point: three floats report
		// 4, not 12.
		EXPECT_EQ( l_point->GetElementSize(), l_case.size );
		EXPECT_NE( l_point->ptr(), nullptr );
		EXPECT_EQ( l_point->ptr(), l_point->const_ptr() );
	}

	// A plain PointBase has no coordinates, so it reports zero for both counts and a null pointer.
	PointBase l_base;
	EXPECT_EQ( l_base.GetElementCount(), 0u );
	EXPECT_EQ( l_base.GetElementSize(), 0u );
	EXPECT_EQ( l_base.ptr(), nullptr );

	// Assignment through the untyped base copies nothing.
	Point< float, 3 > l_target( 1, 2, 3 );
	Point< float, 3 > l_source( 4, 5, 6 );
	// The casts select the assignment of PointBase instead of the one of Point, which would copy
	// the coordinates.
	static_cast< PointBase & >( l_target ) = static_cast< PointBase const & >( l_source );
	ExpectValues( l_target, 1, 2, 3 );
}

TEST( Point, LinkCoordsViewsTheBlockAndUnlinkStartsFresh )
{
	float l_block[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
	Point< float, 3 > l_point( 10, 20, 30 );
	PointBase & l_base = l_point;

	// The point now covers elements 2 to 4 of the block; elements 1 and 5 are the neighbours that
	// later writes must not touch.
	l_base.LinkCoords( l_block + 2 );
	EXPECT_FALSE( l_point.OwnsCoords() );
	EXPECT_EQ( l_base.ptr(), l_block + 2 );
	// Linking copies nothing: the point now reads the block.
	ExpectValues( l_point, 2, 3, 4 );

	// Assigning to a linked point writes through to the block and does not replace the link.
	l_point = Point< float, 3 >( -1, -2, -3 );
	EXPECT_EQ( l_block[2], -1.0f );
	EXPECT_EQ( l_block[3], -2.0f );
	EXPECT_EQ( l_block[4], -3.0f );
	EXPECT_EQ( l_block[1], 1.0f );
	EXPECT_EQ( l_block[5], 5.0f );

	l_point += Point< float, 3 >( 1, 1, 1 );
	EXPECT_EQ( l_block[2], 0.0f );
	// The view works in both directions: a value stored directly in the block is seen through the
	// point.
	l_block[3] = 42.0f;
	EXPECT_EQ( l_point[1], 42.0f );

	// A copy of a linked point owns new storage.
	Point< float, 3 > l_copy( l_point );
	EXPECT_TRUE( l_copy.OwnsCoords() );
	EXPECT_NE( l_copy.GetCoords(), l_point.GetCoords() );
	l_copy[0] = 99.0f;
	EXPECT_EQ( l_block[2], 0.0f );

	l_base.UnlinkCoords();
	EXPECT_TRUE( l_point.OwnsCoords() );
	// The new storage must lie outside the whole block, not merely differ from the linked
	// position.
	EXPECT_TRUE( l_point.GetCoords() < l_block || l_point.GetCoords() >= l_block + 8 );
	// The block's values are not carried over.
	ExpectValues( l_point, 0, 0, 0 );
	// With the link gone, this write must no longer reach element 3 of the block, which still
	// holds 42.
	l_point[1] = 7.0f;
	EXPECT_EQ( l_block[3], 42.0f );

	// Unlinking an owning point keeps its values.
	l_point.UnlinkCoords();
	EXPECT_EQ( l_point[1], 7.0f );

	// Two points overlapping in one block: the source values are copied as they were.
	float l_shared[4] = { 1, 2, 3, 4 };
	Point< float, 3 > l_low;
	Point< float, 3 > l_high;
	l_low.LinkCoords( l_shared );
	l_high.LinkCoords( l_shared + 1 );
	// The source covers {1, 2, 3} and the target {2, 3, 4}, shifted by one. Copying forward one
	// element at a time would overwrite values before they were read and leave {1, 1, 1, 1}.
	l_high = l_low;
	EXPECT_EQ( std::vector< float >( l_shared, l_shared + 4 ), ( std::vector< float >{ 1, 1, 2, 3 } ) );
}

TEST( Point, TPointBaseLinksAndUnlinksHeapStorage )
{
	double const l_values[5] = { 1, 2, 3, 4, 5 };
	// TPointBase takes its element count at run time, so the same storage rules are checked here
	// without a fixed size.
	TPointBase< double > l_point( 5, l_values );
	TPointBase< double > l_copy( l_point );
	EXPECT_NE( l_copy.GetCoords(), l_point.GetCoords() );
	EXPECT_EQ( l_copy[4], 5.0 );

	double l_block[5] = {};
	l_point.LinkCoords( l_block );
	// l_point is linked, so the copied values land in l_block, while l_copy keeps its own storage.
	l_point = l_copy;
	EXPECT_EQ( l_block[3], 4.0 );

	TPointBase< double > l_fromLinked( l_point );
	EXPECT_TRUE( l_fromLinked.OwnsCoords() );
	EXPECT_NE( l_fromLinked.GetCoords(), l_block );
	EXPECT_EQ( l_fromLinked[3], 4.0 );

	l_point.UnlinkCoords();
	EXPECT_TRUE( l_point.OwnsCoords() );
	// Unlinking drops the values from the point but leaves them in the block, as the next check
	// shows.
	EXPECT_EQ( l_point[3], 0.0 );
	EXPECT_EQ( l_block[3], 4.0 );

	TPointBase< double > l_zeros( 3 );
	EXPECT_EQ( l_zeros[0] + l_zeros[1] + l_zeros[2], 0.0 );
}

namespace
{
	//! A temporary file that points are saved to and loaded from.
	struct PointFile
	{
		TrivetTest::TempFolder m_folder;
		// m_folder has to be declared first, because this initialiser already calls it.
		std::string m_path = m_folder.File( "point.bin" );

		template< typename PointT >
		bool Save( PointT const & p_point )
		{
			// The File is local, so it is destroyed before the caller opens the same path again to
			// read it back.
			File l_file( m_path, File::eWrite | File::eBinary );
			return p_point.Save( l_file );
		}

		template< typename PointT >
		bool Load( PointT & p_point )
		{
			File l_file( m_path, File::eRead | File::eBinary );
			return p_point.Load( l_file );
		}
	};
}

TEST( Point, SaveWritesTheRawValues )
{
	PointFile l_store;
	Point< float, 3 > l_float( 1.5f, -2.0f, 1e10f );
	ASSERT_TRUE( l_store.Save( l_float ) );
	std::string l_bytes = TrivetTest::TempFolder::ReadAll( l_store.m_path );
	// Three floats of 4 bytes make 12, which leaves no room for a header or an element count.
	ASSERT_EQ( l_bytes.size(), 12u );
	EXPECT_EQ( std::memcmp( l_bytes.data(), l_float.GetCoords(), 12 ), 0 );
	// 1.5f is 0x3FC00000, little-endian.
	EXPECT_EQ( l_bytes.substr( 0, 4 ), std::string( "\x00\x00\xC0\x3F", 4 ) );

	Point< float, 3 > l_floatBack;
	ASSERT_TRUE( l_store.Load( l_floatBack ) );
	EXPECT_EQ( std::memcmp( l_floatBack.GetCoords(), l_float.GetCoords(), 12 ), 0 );

	Point< double, 4 > l_double( 0.1, -1e300, 3.0, 4.25 );
	ASSERT_TRUE( l_store.Save( l_double ) );
	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( l_store.m_path ).size(), 32u );
	Point< double, 4 > l_doubleBack;
	ASSERT_TRUE( l_store.Load( l_doubleBack ) );
	// Comparing bytes instead of values demands an exact round trip, even for 0.1, which has no
	// exact binary form.
	EXPECT_EQ( std::memcmp( l_doubleBack.GetCoords(), l_double.GetCoords(), 32 ), 0 );

	Point< unsigned char, 4 > l_bytesPoint( 1, 2, 254, 255 );
	ASSERT_TRUE( l_store.Save( l_bytesPoint ) );
	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( l_store.m_path ), std::string( "\x01\x02\xFE\xFF", 4 ) );
}

TEST( Point, LoadIntoALinkedPointFillsTheBlock )
{
	PointFile l_store;
	ASSERT_TRUE( l_store.Save( Point< int, 2 >( -7, 9 ) ) );
	int l_block[4] = { 1, 2, 3, 4 };
	Point< int, 2 > l_point;
	l_point.LinkCoords( l_block + 1 );
	// Loading writes through the link into elements 1 and 2; the outer elements, 1 and 4, must
	// survive.
	ASSERT_TRUE( l_store.Load( l_point ) );
	EXPECT_EQ( l_block[0], 1 );
	EXPECT_EQ( l_block[1], -7 );
	EXPECT_EQ( l_block[2], 9 );
	EXPECT_EQ( l_block[3], 4 );
}

TEST( Point, LoadFromAShortFileFailsAndKeepsTheValues )
{
	PointFile l_store;
	// The point needs 12 bytes: 0 offers nothing, 4 offers one complete float, and 11 stops a
	// single byte short.
	for ( size_t l_size : { 0, 4, 11 } )
	{
		SCOPED_TRACE( l_size );
		// Four bytes of 0x41 read as a float of about 12.08, so a partial load that reached the
		// first component would show up against the expected 1.
		l_store.m_folder.Write( "point.bin", std::string( l_size, '\x41' ) );
		Point< float, 3 > l_point( 1, 2, 3 );
		EXPECT_FALSE( l_store.Load( l_point ) );
		ExpectValues( l_point, 1, 2, 3 );
	}
}

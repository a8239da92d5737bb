/*
 * Checks matrices stored as one block of values with a Point view on each run of values, comparing
 * their arithmetic with GLM, Eigen and a plain recursive cofactor expansion. The first index picks
 * a point and the second an element in it, which matches the column-major layout of both
 * libraries. Random values are written straight into the block and read back through the points,
 * so the comparisons also rely on that link. The later tests follow the link through copies,
 * assignments and blocks that belong to the caller.
 */
#include "trivetutils/SquareMatrix.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <glm/glm.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Trivet::Math;

namespace
{
	// GLM takes its dimensions as int, while the matrices here use uint32_t.
	template< uint32_t N >
	using GlmMat = glm::mat< int( N ), int( N ), float, glm::defaultp >;

	//! glm's m[k][l] is the block value k * N + l.
	template< uint32_t N >
	GlmMat< N > ToGlm( SquareMatrix< float, N > const & p_matrix )
	{
		GlmMat< N > l_result;

		for ( uint32_t k = 0; k < N; ++k )
		{
			for ( uint32_t l = 0; l < N; ++l )
			{
				l_result[int( k )][int( l )] = p_matrix[k][l];
			}
		}

		return l_result;
	}

	template< typename T, uint32_t A, uint32_t B >
	void ExpectBlock( Matrix< T, A, B > const & p_matrix, std::vector< T > const & p_expected )
	{
		// A failed ASSERT leaves only this helper; the calling test carries on.
		ASSERT_EQ( p_expected.size(), size_t( A * B ) );

		for ( uint32_t i = 0; i < A * B; ++i )
		{
			EXPECT_NEAR( p_matrix.const_ptr()[i], p_expected[i], 1e-6 ) << "value " << i;
		}
	}

	// Point k must be a view starting at value k * A of the block, not a store of its own. With A
	// = 4, point 2 starts at value 8. A broken link would let ptr() and operator[] show different
	// values.
	template< typename T, uint32_t A, uint32_t B >
	void ExpectPointsLinked( Matrix< T, A, B > const & p_matrix )
	{
		for ( uint32_t k = 0; k < B; ++k )
		{
			EXPECT_FALSE( p_matrix[k].OwnsCoords() ) << "point " << k;
			EXPECT_EQ( p_matrix[k].GetCoords(), p_matrix.const_ptr() + k * A ) << "point " << k;
		}
	}

	template< uint32_t N >
	SquareMatrix< float, N > RandomMatrix( std::mt19937 & p_random )
	{
		std::uniform_real_distribution< float > l_value( -5.0f, 5.0f );
		SquareMatrix< float, N > l_result;

		for ( uint32_t i = 0; i < N * N; ++i )
		{
			l_result.ptr()[i] = l_value( p_random );
		}

		return l_result;
	}

	template< uint32_t N >
	void CheckAgainstGlm( uint32_t p_uiSeed )
	{
		std::mt19937 l_random( p_uiSeed );
		int l_iInverted = 0;

		for ( int l_iCase = 0; l_iCase < 100; ++l_iCase )
		{
			SCOPED_TRACE( testing::Message() << N << "x" << N << " case " << l_iCase );
			SquareMatrix< float, N > l_matrix = RandomMatrix< N >( l_random );
			GlmMat< N > l_glm = ToGlm( l_matrix );
			float l_fExpected = glm::determinant( l_glm );
			// The tolerance is absolute up to a magnitude of 1 and relative above it: a
			// determinant of 500 may be off by 0.05.
			EXPECT_NEAR( l_matrix.GetDeterminant(), l_fExpected, 1e-4f * std::max( 1.0f, std::abs( l_fExpected ) ) );

			if ( std::abs( l_fExpected ) < 1.0f )
			{
				// Dividing by a small determinant magnifies rounding errors, so these matrices are
				// not compared.
				continue;
			}

			GlmMat< N > l_inverse = glm::inverse( l_glm );
			// Invert works in place, so the reference had to be taken from the matrix beforehand.
			ASSERT_TRUE( l_matrix.Invert() );
			++l_iInverted;

			for ( uint32_t k = 0; k < N; ++k )
			{
				for ( uint32_t l = 0; l < N; ++l )
				{
					float l_fValue = l_inverse[int( k )][int( l )];
					EXPECT_NEAR( l_matrix[k][l], l_fValue, 1e-3f * std::max( 1.0f, std::abs( l_fValue ) ) ) << "[" << k << "][" << l << "]";
				}
			}
		}

		// Guards against a run in which nearly all matrices were skipped.
		EXPECT_GT( l_iInverted, 50 );
	}
}

TEST( Matrix, DeterminantAndInverseMatchGlm )
{
	CheckAgainstGlm< 2 >( 2 );
	CheckAgainstGlm< 3 >( 3 );
	CheckAgainstGlm< 4 >( 4 );
}

namespace
{
	float Flush( float p_value )
	{
		// The comparison is strict and absolute: 1e-7 becomes 0, while a value equal to epsilon
		// (about 1.19e-7) is kept.
		return std::abs( p_value ) < std::numeric_limits< float >::epsilon() ? 0.0f : p_value;
	}

	//! The determinant by its definition: cofactor expansion along point 0, every partial result below
	//! the float epsilon counting as 0. Values point after point, n x n.
	float DefinitionDeterminant( std::vector< float > const & p_values, uint32_t p_n );

	std::vector< float > DefinitionMinor( std::vector< float > const & p_values, uint32_t p_n, uint32_t p_x, uint32_t p_y )
	{
		std::vector< float > l_result;

		for ( uint32_t k = 0; k < p_n; ++k )
		{
			// The test on k in the loop condition drops point p_y whole; the test inside drops
			// element p_x from each of the others.
			for ( uint32_t l = 0; l < p_n && k != p_y; ++l )
			{
				if ( l != p_x )
				{
					l_result.push_back( p_values[k * p_n + l] );
				}
			}
		}

		return l_result;
	}

	float DefinitionCofactor( std::vector< float > const & p_values, uint32_t p_n, uint32_t p_x, uint32_t p_y )
	{
		// Calls back into the determinant with a size one smaller, which is why that function is
		// declared ahead. p_n must be at least 2, since the minor of a 1x1 holds no value.
		float l_fResult = DefinitionDeterminant( DefinitionMinor( p_values, p_n, p_x, p_y ), p_n - 1 );
		return ( p_x + p_y ) % 2 ? -l_fResult : l_fResult;
	}

	float DefinitionDeterminant( std::vector< float > const & p_values, uint32_t p_n )
	{
		float l_fResult = p_values[0];

		if ( p_n > 1 )
		{
			l_fResult = 0.0f;

			for ( uint32_t j = 0; j < p_n; ++j )
			{
				l_fResult += p_values[j] * DefinitionCofactor( p_values, p_n, j, 0 );
			}
		}

		// The flush applies at every depth, down to single values. An element of 3e-8 thus counts
		// as 0 when it is a 1x1 minor, but keeps its value as a factor in the sum above.
		return Flush( l_fResult );
	}

	//! Determinant, cofactors and inverse equal, to the last bit, those of the definition.
	template< uint32_t N >
	void ExpectDefinitionResults( SquareMatrix< float, N > const & p_matrix )
	{
		std::vector< float > const l_values( p_matrix.const_ptr(), p_matrix.const_ptr() + N * N );
		float const l_fDeterminant = DefinitionDeterminant( l_values, N );
		// Equality is exact, so the class has to flush at the same stages and round in the same
		// way as the expansion. A rearranged formula could fail here while being just as accurate.
		EXPECT_EQ( p_matrix.GetDeterminant(), l_fDeterminant );

		for ( uint32_t x = 0; x < N; ++x )
		{
			for ( uint32_t y = 0; y < N; ++y )
			{
				EXPECT_EQ( p_matrix.GetCofactor( x, y ), DefinitionCofactor( l_values, N, x, y ) ) << "cofactor " << x << ", " << y;
			}
		}

		SquareMatrix< float, N > l_inverse( p_matrix );
		// Success is tied to the flushed determinant, so a tiny but non-zero one also counts as
		// singular.
		ASSERT_EQ( l_inverse.Invert(), l_fDeterminant != 0.0f );

		for ( uint32_t i = 0; i < N; ++i )
		{
			for ( uint32_t j = 0; j < N; ++j )
			{
				// No transposition is needed, because x in a cofactor names an element and y a
				// point. For the points (4, 7) and (2, 6), entry [0][1] is cofactor (0, 1) over
				// the determinant, -7 / 10. A singular matrix must keep its values.
				float const l_fExpected = l_fDeterminant != 0.0f
					? Flush( DefinitionCofactor( l_values, N, i, j ) / l_fDeterminant )
					: l_values[i * N + j];
				EXPECT_EQ( l_inverse[i][j], l_fExpected ) << "[" << i << "][" << j << "]";
			}
		}
	}

	template< uint32_t N >
	void CheckAgainstDefinition( uint32_t p_uiSeed )
	{
		std::mt19937 l_random( p_uiSeed );
		std::uniform_int_distribution< uint32_t > l_index( 0, N * N - 1 );
		// Scales and tiny values that push partial determinants below the epsilon while others stay above it.
		struct Case { char const * name; float scale; uint32_t tiny; };
		Case const l_cases[] =
		{
			{ "plain", 1.0f, 0 },
			{ "tiny elements", 1.0f, N },
			{ "scaled by 0.02", 0.02f, 0 },
			{ "scaled by 0.06 with tiny elements", 0.06f, 2 },
		};

		for ( Case const & l_case : l_cases )
		{
			for ( int l_iCase = 0; l_iCase < 50; ++l_iCase )
			{
				SCOPED_TRACE( testing::Message() << N << "x" << N << " " << l_case.name << " " << l_iCase );
				SquareMatrix< float, N > l_matrix = RandomMatrix< N >( l_random );

				for ( uint32_t i = 0; i < N * N; ++i )
				{
					// Scaled by 0.02, the values are at most 0.1 in size, so each product in a 4x4
					// determinant is at most 1e-4 and sums close to the epsilon become likely.
					l_matrix.ptr()[i] *= l_case.scale;
				}

				for ( uint32_t i = 0; i < l_case.tiny; ++i )
				{
					// The same index may be drawn twice, so the case's number is an upper limit on
					// the tiny values.
					l_matrix.ptr()[l_index( l_random )] = 3e-8f;
				}

				ExpectDefinitionResults( l_matrix );
			}
		}
	}
}

TEST( Matrix, DeterminantCofactorsAndInverseFollowTheCofactorExpansion )
{
	CheckAgainstDefinition< 2 >( 12 );
	CheckAgainstDefinition< 3 >( 13 );
	CheckAgainstDefinition< 4 >( 14 );
}

TEST( Matrix, TransposeMatchesGlm )
{
	std::mt19937 l_random( 1104 );
	SquareMatrix< float, 4 > l_matrix = RandomMatrix< 4 >( l_random );
	glm::mat4 l_expected = glm::transpose( ToGlm( l_matrix ) );
	// Taken before the in-place transposition below, which would otherwise turn it back into the
	// original.
	SquareMatrix< float, 4 > l_copy = l_matrix.GetTransposed();
	EXPECT_EQ( &l_matrix.Transpose(), &l_matrix );
	EXPECT_TRUE( l_copy == l_matrix );
	// Transposing only moves values, so the bytes must agree without any tolerance.
	EXPECT_EQ( std::memcmp( &l_expected[0][0], l_matrix.ptr(), 16 * sizeof( float ) ), 0 );
	// The values must be swapped inside the block while the points stay where they are.
	ExpectPointsLinked( l_matrix );

	// The upper-left 3x3 of a 4x4 is its minor without the fourth point and element.
	SquareMatrix< float, 3 > l_upper = l_matrix.GetMinor( 3, 3 );

	for ( uint32_t k = 0; k < 3; ++k )
	{
		for ( uint32_t l = 0; l < 3; ++l )
		{
			EXPECT_EQ( l_upper[k][l], l_matrix[k][l] );
		}
	}
}

TEST( Matrix, DoubleAndNonSquareMatchEigen )
{
	std::mt19937 l_random( 1105 );
	std::uniform_real_distribution< double > l_value( -5.0, 5.0 );

	for ( int l_iCase = 0; l_iCase < 50; ++l_iCase )
	{
		SCOPED_TRACE( l_iCase );
		SquareMatrix< double, 4 > l_matrix;

		for ( uint32_t i = 0; i < 16; ++i )
		{
			l_matrix.ptr()[i] = l_value( l_random );
		}

		// The block read column after column: point k is column k.
		Eigen::Map< Eigen::Matrix4d > l_eigen( l_matrix.ptr() );
		// A real copy is needed: l_eigen looks into the block that Invert overwrites, and shows
		// the inverse afterwards.
		Eigen::Matrix4d l_original = l_eigen;
		double l_dExpected = l_original.determinant();
		EXPECT_NEAR( l_matrix.GetDeterminant(), l_dExpected, 1e-9 * std::max( 1.0, std::abs( l_dExpected ) ) );

		if ( std::abs( l_dExpected ) > 1.0 )
		{
			ASSERT_TRUE( l_matrix.Invert() );
			EXPECT_TRUE( l_eigen.isApprox( l_original.inverse(), 1e-9 ) );
		}
	}

	Matrix< double, 2, 3 > l_wide;

	for ( uint32_t i = 0; i < 6; ++i )
	{
		l_wide.ptr()[i] = l_value( l_random );
	}

	Eigen::Map< Eigen::Matrix< double, 2, 3 > > l_eigenWide( l_wide.ptr() );

	for ( uint32_t k = 0; k < 3; ++k )
	{
		for ( uint32_t l = 0; l < 2; ++l )
		{
			// Eigen takes the row first, so the indices change places: point k is column k and
			// element l is row l.
			EXPECT_EQ( l_wide[k][l], l_eigenWide( int( l ), int( k ) ) );
		}
	}

	Matrix< double, 3, 2 > l_tall = l_wide.GetTransposed();
	Eigen::Map< Eigen::Matrix< double, 3, 2 > > l_eigenTall( l_tall.ptr() );
	EXPECT_EQ( l_eigenTall, l_eigenWide.transpose() );
}

TEST( Matrix, EdgeCases )
{
	SquareMatrix< float, 4 > l_identity( 1.0f );
	ExpectBlock( l_identity, { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 } );
	ExpectBlock( SquareMatrix< float, 4 >(), std::vector< float >( 16, 0.0f ) );
	// The value goes on the diagonal only. Three points of two elements become (2, 0), (0, 2), (0,
	// 0), and two points of three elements become (2, 0, 0), (0, 2, 0).
	ExpectBlock( Matrix< float, 2, 3 >( 2.0f ), { 2, 0, 0, 2, 0, 0 } );
	ExpectBlock( Matrix< float, 3, 2 >( 2.0f ), { 2, 0, 0, 0, 2, 0 } );

	{
		SCOPED_TRACE( "inverting the identity" );
		SquareMatrix< float, 4 > l_matrix( 1.0f );
		EXPECT_TRUE( l_matrix.Invert() );
		EXPECT_TRUE( l_matrix == l_identity );
	}
	{
		SCOPED_TRACE( "a zero point is singular" );
		SquareMatrix< float, 3 > l_matrix;
		l_matrix[0] = Point< float, 3 >( 1, 2, 3 );
		// Point 1 is left at the zeros of the default constructor, which makes the determinant 0.
		l_matrix[2] = Point< float, 3 >( 4, 5, 7 );
		SquareMatrix< float, 3 > l_before( l_matrix );
		EXPECT_EQ( l_matrix.GetDeterminant(), 0.0f );
		EXPECT_FALSE( l_matrix.Invert() );
		EXPECT_EQ( std::memcmp( l_matrix.ptr(), l_before.ptr(), 9 * sizeof( float ) ), 0 );
	}
	{
		SCOPED_TRACE( "2x2 with points (4, 7) and (2, 6)" );
		SquareMatrix< float, 2 > l_matrix;
		l_matrix[0] = Point< float, 2 >( 4, 7 );
		l_matrix[1] = Point< float, 2 >( 2, 6 );
		// 4 * 6 - 7 * 2 = 10, so the inverse holds 6, -7, -2 and 4, each divided by 10.
		EXPECT_FLOAT_EQ( l_matrix.GetDeterminant(), 10.0f );
		EXPECT_TRUE( l_matrix.Invert() );
		ExpectBlock( l_matrix, { 0.6f, -0.7f, -0.2f, 0.4f } );
	}
	{
		SCOPED_TRACE( "tiny inverse values are stored as 0" );
		SquareMatrix< float, 2 > l_matrix( 1.0f );
		// The determinant stays 1 and the exact inverse would hold -5e-8 here, which is below the
		// epsilon.
		l_matrix[0][1] = 5e-8f;
		EXPECT_TRUE( l_matrix.Invert() );
		EXPECT_EQ( l_matrix[0][1], 0.0f );
		EXPECT_EQ( l_matrix[0][0], 1.0f );
	}
	{
		SCOPED_TRACE( "1x1" );
		SquareMatrix< float, 1 > l_matrix( 4.0f );
		EXPECT_EQ( l_matrix.GetDeterminant(), 4.0f );
		EXPECT_TRUE( l_matrix.Invert() );
		EXPECT_EQ( l_matrix[0][0], 0.25f );
		// Below the epsilon even a single value counts as a zero determinant, so the inversion is
		// refused and the value kept.
		SquareMatrix< float, 1 > l_tiny( 1e-8f );
		EXPECT_EQ( l_tiny.GetDeterminant(), 0.0f );
		EXPECT_FALSE( l_tiny.Invert() );
		EXPECT_EQ( l_tiny[0][0], 1e-8f );
	}
	{
		SCOPED_TRACE( "a uniform scale of 0.004 counts as singular" );
		// The determinant is 0.004 cubed, or 6.4e-8, below the epsilon of about 1.19e-7. Small
		// scales are therefore refused even though the matrix is invertible on paper.
		SquareMatrix< float, 4 > l_matrix( 0.004f );
		l_matrix[3][3] = 1.0f;
		EXPECT_EQ( l_matrix.GetDeterminant(), 0.0f );
		EXPECT_FALSE( l_matrix.Invert() );
		EXPECT_EQ( l_matrix[0][0], 0.004f );
	}
	{
		SCOPED_TRACE( "minor (0, 0) of a 3x3 is its lower-right 2x2" );
		SquareMatrix< float, 3 > l_matrix;

		for ( uint32_t i = 0; i < 9; ++i )
		{
			l_matrix.ptr()[i] = float( i + 1 );
		}

		ExpectBlock( l_matrix.GetMinor( 0, 0 ), { 5, 6, 8, 9 } );
		// x skips an element, y a point.
		ExpectBlock( l_matrix.GetMinor( 2, 0 ), { 4, 5, 7, 8 } );
		ExpectBlock( l_matrix.GetMinor( 0, 2 ), { 2, 3, 5, 6 } );
		ExpectPointsLinked( l_matrix.GetMinor( 1, 1 ) );
	}
	{
		SCOPED_TRACE( "cofactor (1, 0) of the 2x2 (a, b), (c, d) is -c" );
		SquareMatrix< float, 2 > l_matrix;
		l_matrix[0] = Point< float, 2 >( 2, 3 );
		l_matrix[1] = Point< float, 2 >( 5, 7 );
		// Leaving out element 1 and point 0 leaves the 5, and the odd index sum makes it negative.
		EXPECT_EQ( l_matrix.GetCofactor( 1, 0 ), -5.0f );
		EXPECT_EQ( l_matrix.GetCofactor( 0, 1 ), -3.0f );
		EXPECT_EQ( l_matrix.GetCofactor( 0, 0 ), 7.0f );
	}
}

TEST( Matrix, EqualityUsesAnAbsoluteFloatEpsilon )
{
	SquareMatrix< float, 4 > l_a( 1.0f );
	SquareMatrix< float, 4 > l_b( 1.0f );
	// The difference from 0 is under the float epsilon here, and 1e-6 further down is over it.
	l_b[2][1] = 1e-8f;
	EXPECT_TRUE( l_a == l_b );
	l_b[2][1] = 1e-6f;
	EXPECT_FALSE( l_a == l_b );
	EXPECT_TRUE( l_a != l_b );
}

TEST( Matrix, CopyOwnsANewBlockWithItsPointsLinkedIntoIt )
{
	SquareMatrix< float, 3 > l_original( 2.0f );
	SquareMatrix< float, 3 > l_copy( l_original );
	ExpectPointsLinked( l_copy );
	EXPECT_NE( l_copy.ptr(), l_original.ptr() );

	// One write goes through a point and one through the block, since either route could still
	// lead to the original.
	l_copy[1][2] = 5.0f;
	l_copy.ptr()[0] = 9.0f;
	EXPECT_EQ( l_copy[0][0], 9.0f );
	EXPECT_EQ( l_original[1][2], 0.0f );
	EXPECT_EQ( l_original[0][0], 2.0f );

	Matrix< double, 4, 2 > l_wide( 3.0 );
	Matrix< double, 4, 2 > l_wideCopy( l_wide );
	ExpectPointsLinked( l_wideCopy );
	// Assigning to a linked point must write into the block and not replace the link: element 3 of
	// point 1 is value 1 * 4 + 3 = 7.
	l_wideCopy[1] = Point< double, 4 >( 1, 2, 3, 4 );
	EXPECT_EQ( l_wide[1][1], 3.0 );
	EXPECT_EQ( l_wideCopy.ptr()[7], 4.0 );

	// Copies made while a container grows keep their points on their own blocks.
	std::vector< SquareMatrix< float, 4 > > l_stack;

	for ( int i = 0; i < 20; ++i )
	{
		// Growing the vector moves its matrices to new places and destroys the old ones, so a
		// point still linked to an old block would dangle.
		l_stack.emplace_back( float( i ) );
	}

	for ( int i = 0; i < 20; ++i )
	{
		SCOPED_TRACE( i );
		ExpectPointsLinked( l_stack[size_t( i )] );
		EXPECT_EQ( l_stack[size_t( i )][3][3], float( i ) );
	}
}

TEST( Matrix, AssignmentKeepsTheBlockAndItsPoints )
{
	SquareMatrix< float, 4 > l_target;
	float * l_pBlock = l_target.ptr();
	// Addresses taken before an assignment must stay valid, so the values are copied into the
	// existing block.
	float * l_pPoint2 = l_target[2].GetCoords();
	SquareMatrix< float, 4 > l_source( 1.0f );
	l_source[3] = Point< float, 4 >( 7, 8, 9, 1 );

	l_target = l_source;
	EXPECT_EQ( l_target.ptr(), l_pBlock );
	EXPECT_EQ( l_target[2].GetCoords(), l_pPoint2 );
	ExpectPointsLinked( l_target );
	EXPECT_TRUE( l_target == l_source );

	l_target[3][0] = -1.0f;
	EXPECT_EQ( l_target.ptr()[12], -1.0f );
	EXPECT_EQ( l_source[3][0], 7.0f );

	// Assigning a plain matrix of the same shape.
	Matrix< float, 4, 4 > l_plain( 3.0f );
	// The source is the base type, so this goes by another assignment than the one above. It must
	// also overwrite the -1 written to [3][0].
	l_target = l_plain;
	EXPECT_EQ( l_target.ptr(), l_pBlock );
	EXPECT_EQ( l_target[3][3], 3.0f );
	EXPECT_EQ( l_target[3][0], 0.0f );
}

TEST( Matrix, LinkCoordsWorksOnAnOutsideBuffer )
{
	float l_buffer[12] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
	Matrix< float, 2, 3 > l_matrix( 1.0f );
	// Six values from index 6 fill the buffer exactly to its end. The matrix does not own them,
	// and the buffer, declared first, outlives it.
	l_matrix.LinkCoords( l_buffer + 6 );
	EXPECT_FALSE( l_matrix.OwnsCoords() );
	ExpectPointsLinked( l_matrix );
	EXPECT_EQ( l_matrix[0][1], 8.0f );
	// Element 1 of point 2 lies at 6 + 2 * 2 + 1 = 11.
	l_matrix[2][1] = -1.0f;
	EXPECT_EQ( l_buffer[11], -1.0f );
	// Assigning to a linked matrix writes through into the outside buffer. Index 5 lies just
	// before the linked part and must keep its 6.
	l_matrix = Matrix< float, 2, 3 >( 5.0f );
	EXPECT_EQ( l_buffer[6], 5.0f );
	EXPECT_EQ( l_buffer[7], 0.0f );
	EXPECT_EQ( l_buffer[5], 6.0f );

	// A copy of a linked matrix has a block of its own.
	Matrix< float, 2, 3 > l_copy( l_matrix );
	EXPECT_TRUE( l_copy.OwnsCoords() );
	ExpectPointsLinked( l_copy );
	l_copy[0][0] = 42.0f;
	EXPECT_EQ( l_buffer[6], 5.0f );

	// Unlinking gives the matrix a new zeroed block. The buffer's values are not brought along,
	// and later writes no longer reach it.
	l_matrix.UnlinkCoords();
	EXPECT_TRUE( l_matrix.OwnsCoords() );
	ExpectPointsLinked( l_matrix );
	ExpectBlock( l_matrix, std::vector< float >( 6, 0.0f ) );
	l_matrix[0][0] = 3.0f;
	EXPECT_EQ( l_buffer[6], 5.0f );
}

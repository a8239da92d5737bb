#pragma once

#include <cmath>
#include <type_traits>
#include <utility>

namespace Trivet
{
	namespace Math
	{
		template< typename T, uint32_t N >
		inline SquareMatrix< T, N >::SquareMatrix()
			: matrix_type()
		{
		}

		template< typename T, uint32_t N >
		inline SquareMatrix< T, N >::SquareMatrix( T const & p_value )
			: matrix_type( p_value )
		{
		}

		template< typename T, uint32_t N >
		inline SquareMatrix< T, N >::SquareMatrix( SquareMatrix const & p_other )
			: matrix_type( p_other )
		{
		}

		template< typename T, uint32_t N >
		inline SquareMatrix< T, N >::SquareMatrix( matrix_type const & p_other )
			: matrix_type( p_other )
		{
		}

		template< typename T, uint32_t N >
		inline SquareMatrix< T, N >::~SquareMatrix()
		{
		}

		template< typename T, uint32_t N >
		inline SquareMatrix< T, N > & SquareMatrix< T, N >::operator=( SquareMatrix const & p_other )
		{
			matrix_type::operator=( p_other );
			return *this;
		}

		template< typename T, uint32_t N >
		inline SquareMatrix< T, N > & SquareMatrix< T, N >::operator=( matrix_type const & p_other )
		{
			matrix_type::operator=( p_other );
			return *this;
		}

		template< typename T, uint32_t N >
		inline typename SquareMatrix< T, N >::minor_type SquareMatrix< T, N >::GetMinor( uint32_t p_uiX, uint32_t p_uiY )const requires ( N > 1 )
		{
			minor_type l_result;
			T * l_pOut = l_result.ptr();
			T const * l_pIn = this->m_pBlock;

			for ( uint32_t k = 0; k < N; ++k )
			{
				if ( k != p_uiY )
				{
					for ( uint32_t l = 0; l < N; ++l )
					{
						if ( l != p_uiX )
						{
							*l_pOut++ = l_pIn[k * N + l];
						}
					}
				}
			}

			return l_result;
		}

		namespace Details
		{
			//! 0 for a value whose magnitude is below Epsilon.
			template< typename T >
			inline T Flushed( T p_value )
			{
				if constexpr ( std::is_floating_point_v< T > )
				{
					// IsNull's test, in a form compilers make branchless.
					return std::fabs( p_value ) < T( Epsilon ) ? T() : p_value;
				}
				else
				{
					return IsNull( p_value ) ? T() : p_value;
				}
			}

			//! The M-1 x M-1 block of p_pIn without point p_uiY and element p_uiX, in the same order.
			template< typename T, uint32_t M >
			inline void ExtractMinor( T const * p_pIn, uint32_t p_uiX, uint32_t p_uiY, T * p_pOut )
			{
				for ( uint32_t k = 0; k < M; ++k )
				{
					if ( k != p_uiY )
					{
						for ( uint32_t l = 0; l < M; ++l )
						{
							if ( l != p_uiX )
							{
								*p_pOut++ = p_pIn[k * M + l];
							}
						}
					}
				}
			}

			//! Determinant of the M x M block by cofactor expansion along point 0, summed from element 0 upwards;
			//! every partial determinant below Epsilon counts as 0. No matrix is built.
			template< typename T, uint32_t M >
			inline T ExpandedDeterminant( T const * p_pValues )
			{
				if constexpr ( M == 1 )
				{
					return Flushed( p_pValues[0] );
				}
				else if constexpr ( M == 2 )
				{
					// 0 + a.d' + b.(-c') is a.d' - b.c' to the last bit, but for the sign of a zero.
					return Flushed( T( p_pValues[0] * Flushed( p_pValues[3] ) - p_pValues[1] * Flushed( p_pValues[2] ) ) );
				}
				else
				{
					T l_result = T();

					for ( uint32_t j = 0; j < M; ++j )
					{
						T l_minor[( M - 1 ) * ( M - 1 )];
						ExtractMinor< T, M >( p_pValues, j, 0, l_minor );
						T l_cofactor = ExpandedDeterminant< T, M - 1 >( l_minor );
						l_result += p_pValues[j] * ( ( j % 2 ) ? T( -l_cofactor ) : l_cofactor );
					}

					return Flushed( l_result );
				}
			}

			//! The 16 cofactors of a 4x4 block, p_cofactors[x * 4 + y] being GetCofactor( x, y ), from the
			//! same partial determinants as ExpandedDeterminant: the 3x3 minors expand along their first point,
			//! over 2x2 determinants of their last two points, which the minors share.
			template< typename T >
			inline void Cofactors4( T const * p_m, T * p_cofactors, bool p_bFirstPointOnly )
			{
				// Element pairs ( ca < cb ) of a 2x2 determinant.
				static constexpr uint32_t Pairs[6][2] = { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 2 }, { 1, 3 }, { 2, 3 } };
				// Pair index of ( ca, cb ).
				static constexpr uint32_t PairOf[4][4] = { { 9, 0, 1, 2 }, { 0, 9, 3, 4 }, { 1, 3, 9, 5 }, { 2, 4, 5, 9 } };
				// The first point of the minor without point y; its other two are those of its 2x2 determinants.
				static constexpr uint32_t FirstPoint[4] = { 1, 0, 0, 0 };
				// 2x2 determinants of the point pairs ( 2, 3 ), ( 1, 3 ) and ( 1, 2 ).
				static constexpr uint32_t PairTable[4] = { 0, 0, 1, 2 };
				T l_det2[3][6];
				uint32_t const l_uiTables = p_bFirstPointOnly ? 1 : 3;

				for ( uint32_t t = 0; t < l_uiTables; ++t )
				{
					T const * l_r1 = p_m + 4 * ( t == 0 ? 2u : 1u );
					T const * l_r2 = p_m + 4 * ( t == 2 ? 2u : 3u );

					for ( uint32_t c = 0; c < 6; ++c )
					{
						uint32_t const l_a = Pairs[c][0];
						uint32_t const l_b = Pairs[c][1];
						l_det2[t][c] = Flushed( T( l_r1[l_a] * Flushed( l_r2[l_b] ) - l_r1[l_b] * Flushed( l_r2[l_a] ) ) );
					}
				}

				uint32_t const l_uiPoints = p_bFirstPointOnly ? 1 : 4;

				for ( uint32_t y = 0; y < l_uiPoints; ++y )
				{
					T const * l_r0 = p_m + 4 * FirstPoint[y];
					T const * l_det = l_det2[PairTable[y]];

					for ( uint32_t x = 0; x < 4; ++x )
					{
						// The three elements other than x, in order.
						uint32_t const l_c0 = x == 0 ? 1u : 0u;
						uint32_t const l_c1 = x <= 1 ? 2u : 1u;
						uint32_t const l_c2 = x <= 2 ? 3u : 2u;
						T l_det3 = Flushed( T( T( l_r0[l_c0] * l_det[PairOf[l_c1][l_c2]] - l_r0[l_c1] * l_det[PairOf[l_c0][l_c2]] )
							+ l_r0[l_c2] * l_det[PairOf[l_c0][l_c1]] ) );
						p_cofactors[x * 4 + y] = ( ( x + y ) % 2 ) ? T( -l_det3 ) : l_det3;
					}
				}
			}
		}

		template< typename T, uint32_t N >
		inline T SquareMatrix< T, N >::GetCofactor( uint32_t p_uiX, uint32_t p_uiY )const requires ( N > 1 )
		{
			// Sizes kept above 0 for compilers that instantiate this member for N = 1 as well.
			constexpr uint32_t M = N > 1 ? N - 1 : 1;
			T l_minor[M * M];
			Details::ExtractMinor< T, N >( this->m_pBlock, p_uiX, p_uiY, l_minor );
			T l_result = Details::ExpandedDeterminant< T, M >( l_minor );
			return ( ( p_uiX + p_uiY ) % 2 ) ? T( -l_result ) : l_result;
		}

		template< typename T, uint32_t N >
		inline T SquareMatrix< T, N >::GetDeterminant()const
		{
			T const * l_m = this->m_pBlock;

			if constexpr ( N == 4 )
			{
				T l_cofactors[16];
				Details::Cofactors4( l_m, l_cofactors, true );
				return Details::Flushed( T( T( T( l_m[0] * l_cofactors[0] + l_m[1] * l_cofactors[4] ) + l_m[2] * l_cofactors[8] ) + l_m[3] * l_cofactors[12] ) );
			}
			else
			{
				return Details::ExpandedDeterminant< T, N >( l_m );
			}
		}

		template< typename T, uint32_t N >
		inline bool SquareMatrix< T, N >::Invert()
		{
			T * l_m = this->m_pBlock;
			// R[j][i] = GetCofactor( j, i ) / d: the adjugate over the determinant.
			T l_result[N * N];
			T l_determinant;

			if constexpr ( N == 1 )
			{
				l_determinant = Details::Flushed( l_m[0] );
				l_result[0] = T( 1 );
			}
			else if constexpr ( N == 4 )
			{
				Details::Cofactors4( l_m, l_result, false );
				l_determinant = Details::Flushed( T( T( T( l_m[0] * l_result[0] + l_m[1] * l_result[4] ) + l_m[2] * l_result[8] ) + l_m[3] * l_result[12] ) );
			}
			else
			{
				l_determinant = Details::ExpandedDeterminant< T, N >( l_m );

				for ( uint32_t i = 0; i < N; ++i )
				{
					for ( uint32_t j = 0; j < N; ++j )
					{
						l_result[j * N + i] = GetCofactor( j, i );
					}
				}
			}

			if ( IsNull( l_determinant ) )
			{
				return false;
			}

			// Values below Epsilon are written as 0.
			for ( uint32_t i = 0; i < N * N; ++i )
			{
				l_m[i] = Details::Flushed( T( l_result[i] / l_determinant ) );
			}

			return true;
		}

		template< typename T, uint32_t N >
		inline SquareMatrix< T, N > & SquareMatrix< T, N >::Transpose()
		{
			for ( uint32_t k = 0; k < N; ++k )
			{
				for ( uint32_t l = k + 1; l < N; ++l )
				{
					std::swap( this->m_pBlock[k * N + l], this->m_pBlock[l * N + k] );
				}
			}

			return *this;
		}

		template< typename T, uint32_t N >
		inline SquareMatrix< T, N > SquareMatrix< T, N >::GetTransposed()const
		{
			SquareMatrix l_result( *this );
			return l_result.Transpose();
		}

		extern template class SquareMatrix< float, 1 >;
		extern template class SquareMatrix< float, 2 >;
		extern template class SquareMatrix< float, 3 >;
		extern template class SquareMatrix< float, 4 >;
	}
}

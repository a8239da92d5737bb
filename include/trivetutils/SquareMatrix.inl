#pragma once

#include <utility>

namespace Trivet
{
	namespace Math
	{
		template< typename T, uint32_t N >
		SquareMatrix< T, N >::SquareMatrix()
			: matrix_type()
		{
		}

		template< typename T, uint32_t N >
		SquareMatrix< T, N >::SquareMatrix( T const & p_value )
			: matrix_type( p_value )
		{
		}

		template< typename T, uint32_t N >
		SquareMatrix< T, N >::SquareMatrix( SquareMatrix const & p_other )
			: matrix_type( p_other )
		{
		}

		template< typename T, uint32_t N >
		SquareMatrix< T, N >::SquareMatrix( matrix_type const & p_other )
			: matrix_type( p_other )
		{
		}

		template< typename T, uint32_t N >
		SquareMatrix< T, N >::~SquareMatrix()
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
		typename SquareMatrix< T, N >::minor_type SquareMatrix< T, N >::GetMinor( uint32_t p_uiX, uint32_t p_uiY )const requires ( N > 1 )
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

		template< typename T, uint32_t N >
		T SquareMatrix< T, N >::GetCofactor( uint32_t p_uiX, uint32_t p_uiY )const requires ( N > 1 )
		{
			T l_result = GetMinor( p_uiX, p_uiY ).GetDeterminant();
			return ( ( p_uiX + p_uiY ) % 2 ) ? T( -l_result ) : l_result;
		}

		template< typename T, uint32_t N >
		T SquareMatrix< T, N >::GetDeterminant()const
		{
			T l_result = this->m_pBlock[0];

			if constexpr ( N > 1 )
			{
				l_result = T();

				for ( uint32_t j = 0; j < N; ++j )
				{
					l_result += this->m_pBlock[j] * GetCofactor( j, 0 );
				}
			}

			return IsNull( l_result ) ? T() : l_result;
		}

		template< typename T, uint32_t N >
		bool SquareMatrix< T, N >::Invert()
		{
			T l_determinant = GetDeterminant();

			if ( IsNull( l_determinant ) )
			{
				return false;
			}

			SquareMatrix l_result;

			if constexpr ( N == 1 )
			{
				l_result.ptr()[0] = T( 1 ) / l_determinant;
			}
			else
			{
				for ( uint32_t i = 0; i < N; ++i )
				{
					for ( uint32_t j = 0; j < N; ++j )
					{
						l_result[j][i] = GetCofactor( j, i ) / l_determinant;
					}
				}
			}

			for ( uint32_t i = 0; i < matrix_type::Count; ++i )
			{
				T l_value = l_result.ptr()[i];
				this->m_pBlock[i] = IsNull( l_value ) ? T() : l_value;
			}

			return true;
		}

		template< typename T, uint32_t N >
		SquareMatrix< T, N > & SquareMatrix< T, N >::Transpose()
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
		SquareMatrix< T, N > SquareMatrix< T, N >::GetTransposed()const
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

#pragma once

#include "trivetutils/File.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <new>

namespace Trivet
{
	namespace Math
	{
		static_assert( std::endian::native == std::endian::little, "raw point values are stored little-endian" );

		//*************************************************************************************************

		namespace Details
		{
			//! N values copied one by one: typed copies keep the compiler's view of what each store may change,
			//! which a memmove takes away. Safe when the two ranges overlap.
			template< typename T, uint32_t N >
			inline void CopyValues( T const * p_pFrom, T * p_pTo )
			{
				T l_values[N];

				for ( uint32_t i = 0; i < N; ++i )
				{
					l_values[i] = p_pFrom[i];
				}

				for ( uint32_t i = 0; i < N; ++i )
				{
					p_pTo[i] = l_values[i];
				}
			}

			//! The count a point can hold; a larger one is an allocation failure.
			inline uint32_t CheckedPointCount( uint32_t p_uiCount )
			{
				if ( p_uiCount >> 31 )
				{
					throw std::bad_alloc();
				}

				return p_uiCount;
			}
		}

		template< typename T >
		inline TPointBase< T >::TPointBase( uint32_t p_uiCount, T const * p_pValues )
			: PointBase()
			, m_coords( new T[Details::CheckedPointCount( p_uiCount )]() )
			, m_uiCount( p_uiCount )
			, m_bOwnCoords( true )
		{
			if ( p_pValues )
			{
				std::copy_n( p_pValues, p_uiCount, m_coords );
			}
		}

		template< typename T >
		inline TPointBase< T >::TPointBase( T * p_pInline, uint32_t p_uiCount )
			: PointBase()
			, m_coords( p_pInline )
			, m_uiCount( p_uiCount )
			, m_bOwnCoords( true )
		{
		}

		template< typename T >
		inline TPointBase< T >::TPointBase( TPointBase const & p_other )
			: TPointBase( p_other.m_uiCount, p_other.m_coords )
		{
		}

		template< typename T >
		inline TPointBase< T >::~TPointBase()
		{
			_freeCoords();
		}

		template< typename T >
		inline TPointBase< T > & TPointBase< T >::operator=( TPointBase const & p_other )
		{
			// memmove: two linked points may overlap in one block.
			std::memmove( m_coords, p_other.m_coords, std::min< uint32_t >( m_uiCount, p_other.m_uiCount ) * sizeof( T ) );

			return *this;
		}

		template< typename T >
		inline void TPointBase< T >::LinkCoords( void * p_pCoords )
		{
			_freeCoords();
			m_coords = static_cast< T * >( p_pCoords );
			m_bOwnCoords = false;
		}

		template< typename T >
		inline void TPointBase< T >::UnlinkCoords()
		{
			if ( !m_bOwnCoords )
			{
				T * l_pInline = _inlineCoords();
				m_coords = l_pInline ? l_pInline : new T[m_uiCount];
				std::fill_n( m_coords, m_uiCount, T() );
				m_bOwnCoords = true;
			}
		}

		template< typename T >
		inline T & TPointBase< T >::operator[]( uint32_t p_uiIndex )
		{
			assert( p_uiIndex < m_uiCount );
			return m_coords[p_uiIndex];
		}

		template< typename T >
		inline T const & TPointBase< T >::operator[]( uint32_t p_uiIndex )const
		{
			assert( p_uiIndex < m_uiCount );
			return m_coords[p_uiIndex];
		}

		template< typename T >
		inline void TPointBase< T >::_freeCoords()
		{
			// While a point is destroyed, _inlineCoords() no longer names its inline storage: the point's own
			// destructor has already let go of it.
			if ( m_bOwnCoords && m_coords && m_coords != _inlineCoords() )
			{
				delete [] m_coords;
			}

			m_coords = nullptr;
		}

		//*************************************************************************************************

		template< typename T, uint32_t N >
		inline Point< T, N >::Point()
			: Utils::Serialisable()
			, TPointBase< T >( m_arrayInline, N )
		{
		}

		template< typename T, uint32_t N >
		inline Point< T, N >::Point( Point const & p_other )
			: Utils::Serialisable()
			, TPointBase< T >( m_arrayInline, N )
		{
			Details::CopyValues< T, N >( p_other.m_coords, m_arrayInline );
		}

		template< typename T, uint32_t N >
		inline Point< T, N >::Point( T const * p_pValues )
			: Utils::Serialisable()
			, TPointBase< T >( m_arrayInline, N )
		{
			if ( p_pValues )
			{
				Details::CopyValues< T, N >( p_pValues, m_arrayInline );
			}
		}

		template< typename T, uint32_t N >
		inline Point< T, N >::~Point()
		{
			// A point's values are inline or linked, never on the heap: the base has nothing to free.
			this->m_coords = nullptr;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > & Point< T, N >::operator=( Point const & p_other )
		{
			// Two linked points may overlap in one block.
			Details::CopyValues< T, N >( p_other.m_coords, this->m_coords );

			return *this;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > Point< T, N >::operator+( Point const & p_other )const
		{
			Point l_result( *this );
			l_result += p_other;
			return l_result;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > Point< T, N >::operator-( Point const & p_other )const
		{
			Point l_result( *this );
			l_result -= p_other;
			return l_result;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > Point< T, N >::operator*( Point const & p_other )const
		{
			Point l_result( *this );
			l_result *= p_other;
			return l_result;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > Point< T, N >::operator*( T p_factor )const
		{
			Point l_result( *this );
			l_result *= p_factor;
			return l_result;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > Point< T, N >::operator/( T p_divisor )const
		{
			Point l_result( *this );
			l_result /= p_divisor;
			return l_result;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > & Point< T, N >::operator+=( Point const & p_other )
		{
			for ( uint32_t i = 0; i < N; ++i )
			{
				this->m_coords[i] = static_cast< T >( this->m_coords[i] + p_other.m_coords[i] );
			}

			return *this;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > & Point< T, N >::operator-=( Point const & p_other )
		{
			for ( uint32_t i = 0; i < N; ++i )
			{
				this->m_coords[i] = static_cast< T >( this->m_coords[i] - p_other.m_coords[i] );
			}

			return *this;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > & Point< T, N >::operator*=( Point const & p_other )
		{
			for ( uint32_t i = 0; i < N; ++i )
			{
				this->m_coords[i] = static_cast< T >( this->m_coords[i] * p_other.m_coords[i] );
			}

			return *this;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > & Point< T, N >::operator*=( T p_factor )
		{
			for ( uint32_t i = 0; i < N; ++i )
			{
				this->m_coords[i] = static_cast< T >( this->m_coords[i] * p_factor );
			}

			return *this;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > & Point< T, N >::operator/=( T p_divisor )
		{
			if ( !IsNull( p_divisor ) )
			{
				for ( uint32_t i = 0; i < N; ++i )
				{
					this->m_coords[i] = static_cast< T >( this->m_coords[i] / p_divisor );
				}
			}

			return *this;
		}

		template< typename T, uint32_t N >
		inline bool Point< T, N >::operator==( Point const & p_other )const
		{
			for ( uint32_t i = 0; i < N; ++i )
			{
				if ( !AreEqual( this->m_coords[i], p_other.m_coords[i] ) )
				{
					return false;
				}
			}

			return true;
		}

		template< typename T, uint32_t N >
		inline T Point< T, N >::Dot( Point const & p_other )const
		{
			T l_result = static_cast< T >( this->m_coords[0] * p_other.m_coords[0] );

			for ( uint32_t i = 1; i < N; ++i )
			{
				l_result = static_cast< T >( l_result + this->m_coords[i] * p_other.m_coords[i] );
			}

			return l_result;
		}

		template< typename T, uint32_t N >
		inline bool Point< T, N >::Save( Utils::File & p_file )const
		{
			return p_file.WriteArray( this->m_coords, N ) == N;
		}

		template< typename T, uint32_t N >
		inline bool Point< T, N >::Load( Utils::File & p_file )
		{
			T l_values[N];
			bool l_bResult = p_file.ReadArray( l_values, N ) == N;

			if ( l_bResult )
			{
				Details::CopyValues< T, N >( l_values, this->m_coords );
			}

			return l_bResult;
		}

		//*************************************************************************************************

		extern template class TPointBase< float >;
		extern template class TPointBase< double >;
		extern template class TPointBase< int >;
		extern template class TPointBase< unsigned int >;
		extern template class TPointBase< unsigned char >;

		extern template class Point< float, 1 >;
		extern template class Point< float, 2 >;
		extern template class Point< float, 3 >;
		extern template class Point< float, 4 >;
		extern template class Point< float, 6 >;
		extern template class Point< float, 9 >;
		extern template class Point< double, 1 >;
		extern template class Point< double, 2 >;
		extern template class Point< double, 3 >;
		extern template class Point< double, 4 >;
		extern template class Point< int, 1 >;
		extern template class Point< int, 2 >;
		extern template class Point< int, 3 >;
		extern template class Point< int, 4 >;
		extern template class Point< unsigned int, 1 >;
		extern template class Point< unsigned int, 2 >;
		extern template class Point< unsigned int, 3 >;
		extern template class Point< unsigned int, 4 >;
		extern template class Point< unsigned char, 4 >;
	}
}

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
		TPointBase< T >::TPointBase( uint32_t p_uiCount, T const * p_pValues )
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
		TPointBase< T >::TPointBase( T * p_pInline, uint32_t p_uiCount )
			: PointBase()
			, m_coords( p_pInline )
			, m_uiCount( p_uiCount )
			, m_bOwnCoords( true )
		{
		}

		template< typename T >
		TPointBase< T >::TPointBase( TPointBase const & p_other )
			: TPointBase( p_other.m_uiCount, p_other.m_coords )
		{
		}

		template< typename T >
		TPointBase< T >::~TPointBase()
		{
			_freeCoords();
		}

		template< typename T >
		TPointBase< T > & TPointBase< T >::operator=( TPointBase const & p_other )
		{
			// memmove: two linked points may overlap in one block.
			std::memmove( m_coords, p_other.m_coords, std::min< uint32_t >( m_uiCount, p_other.m_uiCount ) * sizeof( T ) );

			return *this;
		}

		template< typename T >
		void TPointBase< T >::LinkCoords( void * p_pCoords )
		{
			_freeCoords();
			m_coords = static_cast< T * >( p_pCoords );
			m_bOwnCoords = false;
		}

		template< typename T >
		void TPointBase< T >::UnlinkCoords()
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
		T & TPointBase< T >::operator[]( uint32_t p_uiIndex )
		{
			assert( p_uiIndex < m_uiCount );
			return m_coords[p_uiIndex];
		}

		template< typename T >
		T const & TPointBase< T >::operator[]( uint32_t p_uiIndex )const
		{
			assert( p_uiIndex < m_uiCount );
			return m_coords[p_uiIndex];
		}

		template< typename T >
		void TPointBase< T >::_freeCoords()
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
		Point< T, N >::Point()
			: Utils::Serialisable()
			, TPointBase< T >( m_arrayInline, N )
		{
		}

		template< typename T, uint32_t N >
		Point< T, N >::Point( Point const & p_other )
			: Utils::Serialisable()
			, TPointBase< T >( m_arrayInline, N )
		{
			std::copy_n( p_other.m_coords, N, m_arrayInline );
		}

		template< typename T, uint32_t N >
		Point< T, N >::Point( T const * p_pValues )
			: Utils::Serialisable()
			, TPointBase< T >( m_arrayInline, N )
		{
			if ( p_pValues )
			{
				std::copy_n( p_pValues, N, m_arrayInline );
			}
		}

		template< typename T, uint32_t N >
		template< typename ... U >
			requires ( sizeof...( U ) == N && ( std::is_arithmetic_v< U > && ... ) )
		Point< T, N >::Point( U ... p_values )
			: Utils::Serialisable()
			, TPointBase< T >( m_arrayInline, N )
			, m_arrayInline{ static_cast< T >( p_values )... }
		{
		}

		template< typename T, uint32_t N >
		template< uint32_t M >
			requires ( N == 3 && M == 2 )
		Point< T, N >::Point( Point< T, M > const & p_other )
			: Utils::Serialisable()
			, TPointBase< T >( m_arrayInline, N )
			, m_arrayInline{ p_other[0], p_other[1], T() }
		{
		}

		template< typename T, uint32_t N >
		Point< T, N >::~Point()
		{
			// The base's destructor frees heap storage only: the inline values go with the point.
			if ( this->m_coords == m_arrayInline )
			{
				this->m_coords = nullptr;
			}
		}

		template< typename T, uint32_t N >
		inline Point< T, N > & Point< T, N >::operator=( Point const & p_other )
		{
			// memmove: two linked points may overlap in one block.
			std::memmove( this->m_coords, p_other.m_coords, N * sizeof( T ) );

			return *this;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > Point< T, N >::operator+( Point const & p_other )const
		{
			Point l_result( *this );
			return l_result += p_other;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > Point< T, N >::operator-( Point const & p_other )const
		{
			Point l_result( *this );
			return l_result -= p_other;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > Point< T, N >::operator*( Point const & p_other )const
		{
			Point l_result( *this );
			return l_result *= p_other;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > Point< T, N >::operator*( T p_factor )const
		{
			Point l_result( *this );
			return l_result *= p_factor;
		}

		template< typename T, uint32_t N >
		inline Point< T, N > Point< T, N >::operator/( T p_divisor )const
		{
			Point l_result( *this );
			return l_result /= p_divisor;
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
		inline Point< T, N > Point< T, N >::Cross( Point const & p_other )const requires ( N == 3 )
		{
			T const * l_a = this->m_coords;
			T const * l_b = p_other.m_coords;
			return Point( l_a[1] * l_b[2] - l_a[2] * l_b[1], l_a[2] * l_b[0] - l_a[0] * l_b[2], l_a[0] * l_b[1] - l_a[1] * l_b[0] );
		}

		template< typename T, uint32_t N >
		inline T Point< T, N >::GetLength()const requires std::is_floating_point_v< T >
		{
			return std::sqrt( Dot( *this ) );
		}

		template< typename T, uint32_t N >
		inline Point< T, N > & Point< T, N >::Normalise() requires std::is_floating_point_v< T >
		{
			return *this /= GetLength();
		}

		template< typename T, uint32_t N >
		inline Point< T, N > Point< T, N >::GetNormalised()const requires std::is_floating_point_v< T >
		{
			Point l_result( *this );
			return l_result.Normalise();
		}

		template< typename T, uint32_t N >
		inline T Point< T, N >::GetCosTheta( Point const & p_other )const requires std::is_floating_point_v< T >
		{
			return Dot( p_other ) / ( p_other.GetLength() * GetLength() );
		}

		template< typename T, uint32_t N >
		bool Point< T, N >::Save( Utils::File & p_file )const
		{
			return p_file.WriteArray( this->m_coords, N ) == N;
		}

		template< typename T, uint32_t N >
		bool Point< T, N >::Load( Utils::File & p_file )
		{
			T l_values[N];
			bool l_bResult = p_file.ReadArray( l_values, N ) == N;

			if ( l_bResult )
			{
				std::copy_n( l_values, N, this->m_coords );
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

#pragma once

#include <algorithm>
#include <cassert>
#include <cstring>

namespace Trivet
{
	namespace Math
	{
		template< typename T, uint32_t A, uint32_t B >
		inline Matrix< T, A, B >::Matrix()
			: m_bOwnCoords( true )
			, m_pBlock( m_arrayBlock )
		{
			_linkPoints();
		}

		template< typename T, uint32_t A, uint32_t B >
		inline Matrix< T, A, B >::Matrix( T const & p_value )
			: Matrix()
		{
			for ( uint32_t k = 0; k < std::min( A, B ); ++k )
			{
				m_pBlock[k * A + k] = p_value;
			}
		}

		template< typename T, uint32_t A, uint32_t B >
		inline Matrix< T, A, B >::Matrix( Matrix const & p_other )
			: m_bOwnCoords( true )
			, m_pBlock( m_arrayBlock )
		{
			Details::CopyValues< T, Count >( p_other.m_pBlock, m_arrayBlock );
			_linkPoints();
		}

		template< typename T, uint32_t A, uint32_t B >
		inline Matrix< T, A, B >::~Matrix()
		{
		}

		template< typename T, uint32_t A, uint32_t B >
		inline Matrix< T, A, B > & Matrix< T, A, B >::operator=( Matrix const & p_other )
		{
			// Two linked matrices may overlap in one buffer.
			Details::CopyValues< T, Count >( p_other.m_pBlock, m_pBlock );

			return *this;
		}

		template< typename T, uint32_t A, uint32_t B >
		inline typename Matrix< T, A, B >::point_type & Matrix< T, A, B >::operator[]( uint32_t p_uiPoint )
		{
			assert( p_uiPoint < B );
			return m_points[p_uiPoint];
		}

		template< typename T, uint32_t A, uint32_t B >
		inline typename Matrix< T, A, B >::point_type const & Matrix< T, A, B >::operator[]( uint32_t p_uiPoint )const
		{
			assert( p_uiPoint < B );
			return m_points[p_uiPoint];
		}

		template< typename T, uint32_t A, uint32_t B >
		inline bool Matrix< T, A, B >::operator==( Matrix const & p_other )const
		{
			for ( uint32_t i = 0; i < Count; ++i )
			{
				if ( !AreEqual( m_pBlock[i], p_other.m_pBlock[i] ) )
				{
					return false;
				}
			}

			return true;
		}

		template< typename T, uint32_t A, uint32_t B >
		inline Matrix< T, B, A > Matrix< T, A, B >::GetTransposed()const
		{
			Matrix< T, B, A > l_result;

			for ( uint32_t k = 0; k < B; ++k )
			{
				for ( uint32_t l = 0; l < A; ++l )
				{
					l_result[l][k] = m_pBlock[k * A + l];
				}
			}

			return l_result;
		}

		template< typename T, uint32_t A, uint32_t B >
		inline void Matrix< T, A, B >::LinkCoords( T * p_pBlock )
		{
			m_pBlock = p_pBlock;
			m_bOwnCoords = false;
			_linkPoints();
		}

		template< typename T, uint32_t A, uint32_t B >
		inline void Matrix< T, A, B >::UnlinkCoords()
		{
			if ( !m_bOwnCoords )
			{
				std::fill_n( m_arrayBlock, Count, T() );
				m_pBlock = m_arrayBlock;
				m_bOwnCoords = true;
				_linkPoints();
			}
		}

		template< typename T, uint32_t A, uint32_t B >
		inline void Matrix< T, A, B >::_linkPoints()
		{
			for ( uint32_t k = 0; k < B; ++k )
			{
				// Not through the table of virtual functions: the points are of this very type.
				m_points[k].point_type::LinkCoords( m_pBlock + k * A );
			}
		}

		extern template class Matrix< float, 1, 1 >;
		extern template class Matrix< float, 2, 2 >;
		extern template class Matrix< float, 2, 3 >;
		extern template class Matrix< float, 2, 4 >;
		extern template class Matrix< float, 3, 2 >;
		extern template class Matrix< float, 3, 3 >;
		extern template class Matrix< float, 3, 4 >;
		extern template class Matrix< float, 4, 2 >;
		extern template class Matrix< float, 4, 3 >;
		extern template class Matrix< float, 4, 4 >;
		extern template class Matrix< double, 2, 2 >;
		extern template class Matrix< double, 2, 3 >;
		extern template class Matrix< double, 2, 4 >;
		extern template class Matrix< double, 3, 2 >;
		extern template class Matrix< double, 3, 3 >;
		extern template class Matrix< double, 3, 4 >;
		extern template class Matrix< double, 4, 2 >;
		extern template class Matrix< double, 4, 3 >;
		extern template class Matrix< double, 4, 4 >;
	}
}

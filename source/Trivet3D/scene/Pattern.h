#pragma once

#include "trivetutils/MemoryTraced.h"

#include <cassert>
#include <cstdint>
#include <iterator>
#include <list>

namespace Trivet3D
{
	//! An ordered list of points, the outline a projection extrudes.
	template< typename T >
	class Pattern : public MemoryTraced< Pattern< T > >
	{
	public:
		typedef T value_type;

	public:
		Pattern() = default;
		~Pattern() = default;

		//! Appends a copy when the index is at least the count, otherwise inserts it before that element.
		void AddPoint( T const & p_point, uint32_t p_uiIndex )
		{
			if ( p_uiIndex >= GetSize() )
			{
				m_listPoints.push_back( p_point );
			}
			else
			{
				m_listPoints.insert( std::next( m_listPoints.begin(), p_uiIndex ), p_point );
			}
		}

		//! Appends a copy.
		void AddPoint( T const & p_point )
		{
			m_listPoints.push_back( p_point );
		}

		//! The element at that index, walking from the head; the index must be below the count.
		T & operator[]( uint32_t p_uiIndex )
		{
			assert( p_uiIndex < GetSize() );
			return *std::next( m_listPoints.begin(), p_uiIndex );
		}

		T const & operator[]( uint32_t p_uiIndex )const
		{
			assert( p_uiIndex < GetSize() );
			return *std::next( m_listPoints.begin(), p_uiIndex );
		}

		uint32_t GetSize()const { return uint32_t( m_listPoints.size() ); }

		typename std::list< T >::const_iterator begin()const { return m_listPoints.begin(); }
		typename std::list< T >::const_iterator end()const { return m_listPoints.end(); }

	private:
		std::list< T > m_listPoints;
	};
}

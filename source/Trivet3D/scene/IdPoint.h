#pragma once

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"

#include <cstdint>

namespace Trivet3D
{
	//! A mesh point: a position with the index it has in its submesh's point list.
	/*!
	Its binary form is that of the point alone; the index is not written.
	*/
	template< typename T, uint32_t N >
	class IdPoint : public Trivet::Math::Point< T, N >, public MemoryTraced< IdPoint< T, N > >
	{
	public:
		typedef Trivet::Math::Point< T, N > point_type;

	public:
		IdPoint()
			: point_type()
			, m_uiIndex( 0 )
		{
		}

		IdPoint( double const & p_x, double const & p_y, double const & p_z, uint32_t p_uiIndex = 0 ) requires ( N == 3 )
			: point_type( T( p_x ), T( p_y ), T( p_z ) )
			, m_uiIndex( p_uiIndex )
		{
		}

		explicit IdPoint( point_type const & p_point, uint32_t p_uiIndex = 0 )
			: point_type( p_point )
			, m_uiIndex( p_uiIndex )
		{
		}

		IdPoint( IdPoint const & p_other )
			: point_type( p_other )
			, m_uiIndex( p_other.m_uiIndex )
		{
		}

		IdPoint & operator=( IdPoint const & p_other )
		{
			point_type::operator=( p_other );
			m_uiIndex = p_other.m_uiIndex;
			return *this;
		}

		~IdPoint()override = default;

		uint32_t GetIndex()const { return m_uiIndex; }
		void SetIndex( uint32_t p_uiIndex ) { m_uiIndex = p_uiIndex; }

	public:
		//! The place of the point in its submesh's point list.
		uint32_t m_uiIndex;
	};

	typedef IdPoint< float, 3 > IdPoint3r;
}

#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <memory>
#include <utility>

namespace Trivet3D
{
	//! One contiguous buffer of occurrences * Size values of T, with one typed view per occurrence.
	/*!
	View is a point or a matrix that works on the Size values of its occurrence inside the buffer, so that
	writing through a view writes the buffer and the other way round. A copy owns a new buffer holding the
	same values, with new views onto it; it shares nothing with its source.
	*/
	template< typename T, class View, uint32_t Size >
	class FrameVariableViews
	{
	public:
		explicit FrameVariableViews( unsigned int p_uiOccurrences )
			: m_uiOccurrences( p_uiOccurrences )
			, m_pValues( new T[std::size_t( p_uiOccurrences ) * Size]() )
			, m_pViews( new View[p_uiOccurrences] )
		{
			_linkViews();
		}

		FrameVariableViews( FrameVariableViews const & p_other )
			: m_uiOccurrences( p_other.m_uiOccurrences )
			, m_pValues( new T[std::size_t( p_other.m_uiOccurrences ) * Size]() )
			, m_pViews( new View[p_other.m_uiOccurrences] )
		{
			std::copy_n( p_other.m_pValues.get(), std::size_t( m_uiOccurrences ) * Size, m_pValues.get() );
			_linkViews();
		}

		FrameVariableViews & operator=( FrameVariableViews const & p_other )
		{
			if ( this != &p_other )
			{
				FrameVariableViews l_copy( p_other );
				std::swap( m_uiOccurrences, l_copy.m_uiOccurrences );
				// The buffers move with their views: the links stay valid.
				std::swap( m_pValues, l_copy.m_pValues );
				std::swap( m_pViews, l_copy.m_pViews );
			}

			return *this;
		}

		View & GetView( unsigned int p_uiIndex )
		{
			assert( p_uiIndex < m_uiOccurrences );
			return m_pViews[p_uiIndex];
		}

		View const & GetView( unsigned int p_uiIndex )const
		{
			assert( p_uiIndex < m_uiOccurrences );
			return m_pViews[p_uiIndex];
		}

		//! The Size values of that occurrence.
		T * GetOccurrence( unsigned int p_uiIndex )
		{
			assert( p_uiIndex < m_uiOccurrences );
			return m_pValues.get() + std::size_t( p_uiIndex ) * Size;
		}

		T * GetValues() { return m_pValues.get(); }
		T const * GetValues()const { return m_pValues.get(); }

	private:
		void _linkViews()
		{
			for ( unsigned int k = 0; k < m_uiOccurrences; ++k )
			{
				m_pViews[k].LinkCoords( m_pValues.get() + std::size_t( k ) * Size );
			}
		}

	private:
		unsigned int m_uiOccurrences;
		//! Declared before the views, so that the views go first.
		std::unique_ptr< T[] > m_pValues;
		std::unique_ptr< View[] > m_pViews;
	};
}

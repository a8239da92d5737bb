#include "Trivet3D/render_system/BufferElement.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		//! A new point of the type, all 0; null for a type outside the enumeration.
		PointBase * CreatePoint( eELEMENT_TYPE p_eType )
		{
			switch ( p_eType )
			{
			case eType1Float:
				return new Point< float, 1 >();
			case eType2Floats:
				return new Point< float, 2 >();
			case eType3Floats:
				return new Point< float, 3 >();
			case eType4Floats:
				return new Point< float, 4 >();
			case eTypeColour:
				return new Point< unsigned char, 4 >();
			default:
				return nullptr;
			}
		}
	}

	//! The point of one element, made when it is first asked for.
	struct BufferElement::ElementSlot
	{
		std::atomic< PointBase * > m_pPoint{ nullptr };
	};

	BufferElement::BufferElement( BufferDeclaration const & p_declaration )
		: BufferElement( p_declaration, nullptr )
	{
	}

	BufferElement::BufferElement( BufferDeclaration const & p_declaration, void * p_pHome )
		: m_pDeclaration( &p_declaration )
		, m_pBlock( nullptr )
		, m_uiSize( p_declaration.GetStride() )
		, m_uiElementCount( p_declaration.GetSize() )
		, m_pSlots( nullptr )
		, m_pHome( static_cast< unsigned char * >( p_pHome ) )
		, m_uiFlags( 0 )
	{
		// The declaration keeps only the elements it knows, each one a point of its type's size.
		if ( m_pHome && m_uiSize )
		{
			m_pBlock = m_pHome;
		}
		else
		{
			_allocateHome();
		}
	}

	BufferElement::BufferElement( BufferElement const & p_other )
		: MemoryTraced< BufferElement >( p_other )
		, m_pDeclaration( p_other.m_pDeclaration )
		, m_pBlock( nullptr )
		, m_uiSize( p_other.m_uiSize )
		, m_uiElementCount( p_other.m_uiElementCount )
		, m_pSlots( nullptr )
		, m_pHome( nullptr )
		, m_uiFlags( 0 )
	{
		_allocateHome();

		if ( m_pBlock && p_other.m_pBlock )
		{
			std::memcpy( m_pBlock, p_other.m_pBlock, m_uiSize );
		}
	}

	BufferElement & BufferElement::operator=( BufferElement const & p_other )
	{
		if ( this != &p_other )
		{
			// Taken first: the other may view the very block this record is about to write.
			unsigned char l_local[ValuesOnStack];
			std::unique_ptr< unsigned char[] > l_pHeap;
			unsigned char * l_pValues = nullptr;
			uint32_t const l_uiSize = p_other.m_uiSize;

			if ( l_uiSize && p_other.m_pBlock )
			{
				if ( l_uiSize > ValuesOnStack )
				{
					l_pHeap = std::make_unique< unsigned char[] >( l_uiSize );
				}

				l_pValues = l_pHeap ? l_pHeap.get() : l_local;
				std::memcpy( l_pValues, p_other.m_pBlock, l_uiSize );
			}

			// Points of another layout would no longer match the block.
			if ( p_other.m_pDeclaration != m_pDeclaration || p_other.m_uiElementCount != m_uiElementCount || l_uiSize != m_uiSize )
			{
				_destroySlots();
			}

			// A borrowed slot is left as it is and keeps its values; the home serves while the size holds.
			m_pDeclaration = p_other.m_pDeclaration;
			m_uiElementCount = p_other.m_uiElementCount;

			if ( l_uiSize != m_uiSize || !m_pHome )
			{
				_freeHome();
				m_uiSize = l_uiSize;
				_allocateHome();
			}
			else
			{
				m_pBlock = m_pHome;
			}

			if ( l_pValues )
			{
				std::memcpy( m_pBlock, l_pValues, l_uiSize );
			}
			else if ( m_pBlock )
			{
				std::memset( m_pBlock, 0, m_uiSize );
			}

			_link();
		}

		return *this;
	}

	BufferElement::~BufferElement()
	{
		// Most records go without a point made or a heap block: the checks spare the calls.
		if ( m_pSlots.load( std::memory_order_relaxed ) )
		{
			_destroySlots();
		}

		if ( m_uiFlags & HeapHomeFlag )
		{
			delete [] m_pHome;
		}
	}

	void BufferElement::LinkCoords( void * p_pBlock )
	{
		unsigned char * l_pBlock = static_cast< unsigned char * >( p_pBlock );

		if ( !l_pBlock || l_pBlock == m_pBlock )
		{
			return;
		}

		if ( m_pBlock && m_uiSize )
		{
			// memmove: a new slot may overlap the one viewed so far.
			std::memmove( l_pBlock, m_pBlock, m_uiSize );
		}

		m_pBlock = l_pBlock;
		_link();
	}

	void BufferElement::UnlinkCoords()
	{
		if ( !OwnsBlock() )
		{
			unsigned char * l_pBorrowed = m_pBlock;

			if ( m_pHome )
			{
				m_pBlock = m_pHome;
			}
			else
			{
				_allocateHome();
			}

			if ( m_pBlock && l_pBorrowed )
			{
				std::memmove( m_pBlock, l_pBorrowed, m_uiSize );
			}

			_link();
		}
	}

	bool BufferElement::ForgetHome()
	{
		bool l_bReturn = m_pHome && !OwnsBlock() && !( m_uiFlags & HeapHomeFlag );

		if ( l_bReturn )
		{
			m_pHome = nullptr;
		}

		return l_bReturn;
	}

	PointBase * BufferElement::GetElement( uint32_t p_uiIndex )
	{
		return p_uiIndex < m_uiElementCount ? _getPoint( p_uiIndex ) : nullptr;
	}

	PointBase const * BufferElement::GetElement( uint32_t p_uiIndex )const
	{
		return p_uiIndex < m_uiElementCount ? _getPoint( p_uiIndex ) : nullptr;
	}

	void BufferElement::_link()
	{
		if ( ElementSlot * l_pSlots = m_pSlots.load( std::memory_order_acquire ) )
		{
			for ( uint32_t i = 0; i < m_uiElementCount; ++i )
			{
				if ( PointBase * l_pPoint = l_pSlots[i].m_pPoint.load( std::memory_order_acquire ) )
				{
					_linkPoint( *l_pPoint, i );
				}
			}
		}
	}

	void BufferElement::_linkPoint( PointBase & p_point, uint32_t p_uiIndex )const
	{
		uint32_t const l_uiOffset = p_uiIndex < m_pDeclaration->GetSize() ? ( *m_pDeclaration )[p_uiIndex].m_uiOffset : m_uiSize;

		if ( m_pBlock && l_uiOffset + p_point.GetElementCount() * p_point.GetElementSize() <= m_uiSize )
		{
			p_point.LinkCoords( m_pBlock + l_uiOffset );
		}
	}

	PointBase * BufferElement::_getPoint( uint32_t p_uiIndex )const
	{
		// Two threads reading the same record may get here together: one of what they make wins.
		ElementSlot * l_pSlots = m_pSlots.load( std::memory_order_acquire );

		if ( !l_pSlots )
		{
			std::unique_ptr< ElementSlot[] > l_pNew = std::make_unique< ElementSlot[] >( m_uiElementCount );

			if ( m_pSlots.compare_exchange_strong( l_pSlots, l_pNew.get(), std::memory_order_acq_rel, std::memory_order_acquire ) )
			{
				l_pSlots = l_pNew.release();
			}
		}

		std::atomic< PointBase * > & l_slot = l_pSlots[p_uiIndex].m_pPoint;
		PointBase * l_pReturn = l_slot.load( std::memory_order_acquire );

		// An element the declaration no longer holds has no point.
		if ( !l_pReturn && p_uiIndex < m_pDeclaration->GetSize() )
		{
			std::unique_ptr< PointBase > l_pNew( CreatePoint( ( *m_pDeclaration )[p_uiIndex].m_eDataType ) );

			if ( l_pNew )
			{
				_linkPoint( *l_pNew, p_uiIndex );

				if ( l_slot.compare_exchange_strong( l_pReturn, l_pNew.get(), std::memory_order_acq_rel, std::memory_order_acquire ) )
				{
					l_pReturn = l_pNew.release();
				}
			}
		}

		return l_pReturn;
	}

	void BufferElement::_destroySlots()
	{
		// Only ever called by the owner, with no reader left.
		if ( ElementSlot * l_pSlots = m_pSlots.load( std::memory_order_acquire ) )
		{
			for ( uint32_t i = 0; i < m_uiElementCount; ++i )
			{
				delete l_pSlots[i].m_pPoint.load( std::memory_order_relaxed );
			}

			delete [] l_pSlots;
			m_pSlots.store( nullptr, std::memory_order_release );
		}
	}

	void BufferElement::_allocateHome()
	{
		m_pHome = m_uiSize ? new unsigned char[m_uiSize]() : nullptr;
		m_uiFlags = uint8_t( m_pHome ? m_uiFlags | HeapHomeFlag : m_uiFlags & ~HeapHomeFlag );
		m_pBlock = m_pHome;
	}

	void BufferElement::_freeHome()
	{
		if ( m_uiFlags & HeapHomeFlag )
		{
			delete [] m_pHome;
		}

		if ( OwnsBlock() )
		{
			m_pBlock = nullptr;
		}

		m_pHome = nullptr;
		m_uiFlags = uint8_t( m_uiFlags & ~HeapHomeFlag );
	}
}

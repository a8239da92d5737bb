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
		std::size_t const PointStorageSize = std::max( { sizeof( Point< float, 1 > ), sizeof( Point< float, 2 > ), sizeof( Point< float, 3 > ), sizeof( Point< float, 4 > ), sizeof( Point< unsigned char, 4 > ) } );
		std::size_t const PointStorageAlign = std::max( { alignof( Point< float, 1 > ), alignof( Point< float, 2 > ), alignof( Point< float, 3 > ), alignof( Point< float, 4 > ), alignof( Point< unsigned char, 4 > ) } );

		//! The point of the type, built in p_pStorage; null for a type outside the enumeration.
		PointBase * CreatePoint( eELEMENT_TYPE p_eType, void * p_pStorage )
		{
			switch ( p_eType )
			{
			case eType1Float:
				return new( p_pStorage ) Point< float, 1 >();
			case eType2Floats:
				return new( p_pStorage ) Point< float, 2 >();
			case eType3Floats:
				return new( p_pStorage ) Point< float, 3 >();
			case eType4Floats:
				return new( p_pStorage ) Point< float, 4 >();
			case eTypeColour:
				return new( p_pStorage ) Point< unsigned char, 4 >();
			default:
				return nullptr;
			}
		}

		uint32_t GetByteSize( PointBase const & p_point )
		{
			return p_point.GetElementCount() * p_point.GetElementSize();
		}
	}

	//! Room for one element point, whatever its kind.
	struct BufferElement::ElementSlot
	{
		PointBase * m_pPoint = nullptr;
		alignas( PointStorageAlign ) unsigned char m_storage[PointStorageSize];
	};

	BufferElement::BufferElement( BufferDeclaration const & p_declaration )
		: m_pDeclaration( &p_declaration )
		, m_pBlock( nullptr )
		, m_uiSize( 0 )
		, m_uiElementCount( 0 )
		, m_pSlots( nullptr )
		, m_bOwnsBlock( false )
	{
		for ( BufferElementDeclaration const & l_declaration : *m_pDeclaration )
		{
			if ( uint32_t l_uiBytes = GetElementTypeSize( l_declaration.m_eDataType ) )
			{
				m_uiSize += l_uiBytes;
				++m_uiElementCount;
			}
		}

		m_pBlock = _allocateBlock();
		m_bOwnsBlock = true;
	}

	BufferElement::BufferElement( BufferElement const & p_other )
		: MemoryTraced< BufferElement >( p_other )
		, m_pDeclaration( p_other.m_pDeclaration )
		, m_pBlock( nullptr )
		, m_uiSize( p_other.m_uiSize )
		, m_uiElementCount( p_other.m_uiElementCount )
		, m_pSlots( nullptr )
		, m_bOwnsBlock( false )
	{
		m_pBlock = _allocateBlock();
		m_bOwnsBlock = true;

		if ( m_pBlock && p_other.m_pBlock )
		{
			std::memcpy( m_pBlock, p_other.m_pBlock, m_uiSize );
		}
	}

	BufferElement & BufferElement::operator=( BufferElement const & p_other )
	{
		if ( this != &p_other )
		{
			// Taken first: the other may view the very block this record is about to drop.
			unsigned char l_inline[InlineBlockSize];
			std::unique_ptr< unsigned char[] > l_pHeap;
			unsigned char * l_pValues = nullptr;
			uint32_t const l_uiSize = p_other.m_uiSize;

			if ( l_uiSize && p_other.m_pBlock )
			{
				if ( l_uiSize > InlineBlockSize )
				{
					l_pHeap = std::make_unique< unsigned char[] >( l_uiSize );
				}

				l_pValues = l_pHeap ? l_pHeap.get() : l_inline;
				std::memcpy( l_pValues, p_other.m_pBlock, l_uiSize );
			}

			// Points of another layout would no longer match the block.
			if ( p_other.m_pDeclaration != m_pDeclaration || p_other.m_uiElementCount != m_uiElementCount || l_uiSize != m_uiSize )
			{
				_destroySlots();
			}

			// A borrowed slot is left as it is and keeps its values.
			_freeBlock();
			m_pDeclaration = p_other.m_pDeclaration;
			m_uiSize = l_uiSize;
			m_uiElementCount = p_other.m_uiElementCount;
			m_pBlock = _allocateBlock();
			m_bOwnsBlock = true;

			if ( l_pValues )
			{
				std::memcpy( m_pBlock, l_pValues, l_uiSize );
			}

			_link();
		}

		return *this;
	}

	BufferElement::~BufferElement()
	{
		_destroySlots();
		_freeBlock();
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

		_freeBlock();
		m_pBlock = l_pBlock;
		m_bOwnsBlock = false;
		_link();
	}

	void BufferElement::UnlinkCoords()
	{
		if ( !m_bOwnsBlock )
		{
			unsigned char * l_pBorrowed = m_pBlock;
			m_pBlock = _allocateBlock();
			m_bOwnsBlock = true;

			if ( m_pBlock && l_pBorrowed )
			{
				std::memcpy( m_pBlock, l_pBorrowed, m_uiSize );
			}

			_link();
		}
	}

	PointBase * BufferElement::GetElement( uint32_t p_uiIndex )
	{
		return p_uiIndex < m_uiElementCount ? _getSlots()[p_uiIndex].m_pPoint : nullptr;
	}

	PointBase const * BufferElement::GetElement( uint32_t p_uiIndex )const
	{
		return p_uiIndex < m_uiElementCount ? _getSlots()[p_uiIndex].m_pPoint : nullptr;
	}

	void BufferElement::_link()
	{
		if ( ElementSlot * l_pSlots = m_pSlots.load( std::memory_order_acquire ) )
		{
			uint32_t l_uiOffset = 0;

			for ( uint32_t i = 0; i < m_uiElementCount; ++i )
			{
				if ( PointBase * l_pPoint = l_pSlots[i].m_pPoint )
				{
					uint32_t l_uiBytes = GetByteSize( *l_pPoint );

					if ( m_pBlock && l_uiOffset + l_uiBytes <= m_uiSize )
					{
						l_pPoint->LinkCoords( m_pBlock + l_uiOffset );
					}

					l_uiOffset += l_uiBytes;
				}
			}
		}
	}

	BufferElement::ElementSlot * BufferElement::_getSlots()const
	{
		ElementSlot * l_pReturn = m_pSlots.load( std::memory_order_acquire );
		return l_pReturn ? l_pReturn : _createSlots();
	}

	BufferElement::ElementSlot * BufferElement::_createSlots()const
	{
		std::unique_ptr< ElementSlot[] > l_pSlots = std::make_unique< ElementSlot[] >( m_uiElementCount );
		uint32_t l_uiIndex = 0;
		uint32_t l_uiOffset = 0;

		for ( auto l_it = m_pDeclaration->begin(); l_it != m_pDeclaration->end() && l_uiIndex < m_uiElementCount; ++l_it )
		{
			ElementSlot & l_slot = l_pSlots[l_uiIndex];

			if ( ( l_slot.m_pPoint = CreatePoint( l_it->m_eDataType, l_slot.m_storage ) ) )
			{
				uint32_t l_uiBytes = GetByteSize( *l_slot.m_pPoint );

				if ( m_pBlock && l_uiOffset + l_uiBytes <= m_uiSize )
				{
					l_slot.m_pPoint->LinkCoords( m_pBlock + l_uiOffset );
				}

				l_uiOffset += l_uiBytes;
				++l_uiIndex;
			}
		}

		// Two threads reading the same record may get here together: one set of points wins.
		ElementSlot * l_pExpected = nullptr;
		ElementSlot * l_pReturn = l_pSlots.get();

		if ( m_pSlots.compare_exchange_strong( l_pExpected, l_pReturn, std::memory_order_acq_rel, std::memory_order_acquire ) )
		{
			l_pSlots.release();
		}
		else
		{
			for ( uint32_t i = 0; i < m_uiElementCount; ++i )
			{
				if ( l_pSlots[i].m_pPoint )
				{
					l_pSlots[i].m_pPoint->~PointBase();
				}
			}

			l_pReturn = l_pExpected;
		}

		return l_pReturn;
	}

	void BufferElement::_destroySlots()
	{
		if ( ElementSlot * l_pSlots = m_pSlots.exchange( nullptr, std::memory_order_acq_rel ) )
		{
			for ( uint32_t i = 0; i < m_uiElementCount; ++i )
			{
				if ( l_pSlots[i].m_pPoint )
				{
					l_pSlots[i].m_pPoint->~PointBase();
				}
			}

			delete [] l_pSlots;
		}
	}

	unsigned char * BufferElement::_allocateBlock()
	{
		unsigned char * l_pReturn = nullptr;

		if ( m_uiSize > InlineBlockSize )
		{
			l_pReturn = new unsigned char[m_uiSize]();
		}
		else if ( m_uiSize )
		{
			std::memset( m_inlineBlock, 0, m_uiSize );
			l_pReturn = m_inlineBlock;
		}

		return l_pReturn;
	}

	void BufferElement::_freeBlock()
	{
		if ( m_bOwnsBlock && m_pBlock != m_inlineBlock )
		{
			delete [] m_pBlock;
		}

		m_pBlock = nullptr;
		m_bOwnsBlock = false;
	}
}

/*
 * Keeps the values of one vertex record in a single block of bytes and hands out typed points that
 * view it. Flags tell whether the current block is borrowed and whether the home came from the
 * heap; a side block, made when needed, holds the home's address during a link and the points made
 * so far. Calls that move the record to another block copy the values, switch block and flags, and
 * finish with _link, which repoints the existing points. Readers may create points concurrently
 * through atomic exchanges, but linking, assigning and destroying need the owner alone.
 */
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

	struct BufferElement::Extra
	{
		//! The home while the record is linked; written by the owner only.
		unsigned char * m_pHome = nullptr;
		//! A slot per element, each null until its point is asked for; null until the first is.
		std::atomic< ElementSlot * > m_pSlots{ nullptr };
	};

	BufferElement::BufferElement( BufferDeclaration const & p_declaration )
		: BufferElement( p_declaration, nullptr )
	{
	}

	BufferElement::BufferElement( BufferDeclaration const & p_declaration, void * p_pHome )
		: m_pDeclaration( &p_declaration )
		, m_pBlock( nullptr )
		, m_pExtra( nullptr )
		, m_uiFlags( 0 )
	{
		// A stride of 0 sends even a given block to _allocateHome, which then leaves m_pBlock
		// null.
		if ( p_pHome && GetSize() )
		{
			m_pBlock = static_cast< unsigned char * >( p_pHome );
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
		, m_pExtra( nullptr )
		, m_uiFlags( 0 )
	{
		// The flags started at 0 instead of being copied, because the source's describe its own
		// block; this call sets the ones that hold here.
		_allocateHome();

		if ( m_pBlock && p_other.m_pBlock )
		{
			std::memcpy( m_pBlock, p_other.m_pBlock, GetSize() );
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
			uint32_t const l_uiSize = p_other.GetSize();
			uint32_t const l_uiOldSize = GetSize();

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
			if ( p_other.m_pDeclaration != m_pDeclaration )
			{
				// Has to run before m_pDeclaration is replaced, since the slots are counted
				// through the old declaration. Layouts are compared by address, so an equal
				// declaration elsewhere also drops the points.
				_destroySlots();
			}

			// A borrowed slot is left as it is and keeps its values; the home serves while the size holds.
			m_pDeclaration = p_other.m_pDeclaration;
			unsigned char * l_pHome = _getHome();

			// A home of another size cannot be reused, and after ForgetHome there is none: both
			// cases end with a fresh heap block.
			if ( l_uiSize != l_uiOldSize || !l_pHome )
			{
				_freeHome();
				_allocateHome();
			}
			else
			{
				_setUnlinked( l_pHome );
			}

			if ( l_pValues )
			{
				std::memcpy( m_pBlock, l_pValues, l_uiSize );
			}
			else if ( m_pBlock )
			{
				std::memset( m_pBlock, 0, l_uiSize );
			}

			_link();
		}

		return *this;
	}

	BufferElement::~BufferElement()
	{
		// Read before the side block is deleted, because a linked record keeps its home's address
		// only there. A container's block gives null here, and is not deleted.
		unsigned char * l_pHome = ( m_uiFlags & HeapHomeFlag ) ? _getHome() : nullptr;

		// Most records go without a point made, a link or a heap block: the checks spare the calls.
		if ( Extra * l_pExtra = m_pExtra.load( std::memory_order_relaxed ) )
		{
			_destroySlots();
			delete l_pExtra;
		}

		delete [] l_pHome;
	}

	void BufferElement::LinkCoords( void * p_pBlock )
	{
		unsigned char * l_pBlock = static_cast< unsigned char * >( p_pBlock );

		if ( !l_pBlock || l_pBlock == m_pBlock )
		{
			return;
		}

		uint32_t const l_uiSize = GetSize();

		if ( m_pBlock && l_uiSize )
		{
			// memmove: a new slot may overlap the one viewed so far.
			std::memmove( l_pBlock, m_pBlock, l_uiSize );
		}

		// Fetched before m_pBlock changes: for an unlinked record the home is m_pBlock itself.
		unsigned char * l_pHome = _getHome();

		// Being linked to its own home is the same as being unlinked, so the flag is cleared
		// rather than the home kept aside.
		if ( l_pBlock == l_pHome )
		{
			_setUnlinked( l_pHome );
		}
		else
		{
			// Does nothing when already linked, so moving from one borrowed slot to another keeps
			// the first home.
			_setLinked( l_pHome );
			m_pBlock = l_pBlock;
		}

		_link();
	}

	void BufferElement::UnlinkCoords()
	{
		if ( !OwnsBlock() )
		{
			// Kept because both branches below overwrite m_pBlock, and the values still have to be
			// copied from the borrowed block.
			unsigned char * l_pBorrowed = m_pBlock;

			if ( unsigned char * l_pHome = _getHome() )
			{
				_setUnlinked( l_pHome );
			}
			else
			{
				_allocateHome();
			}

			if ( m_pBlock && l_pBorrowed )
			{
				std::memmove( m_pBlock, l_pBorrowed, GetSize() );
			}

			_link();
		}
	}

	bool BufferElement::LinkLeavingHome( void * p_pBlock )
	{
		unsigned char * l_pBlock = static_cast< unsigned char * >( p_pBlock );

		// The short path below serves a record viewing a container's block as its home. The other
		// cases take the two calls, so even a null p_pBlock lets go of a container's home kept
		// aside by an earlier link.
		if ( !l_pBlock || l_pBlock == m_pBlock || !OwnsBlock() || !m_pBlock || ( m_uiFlags & HeapHomeFlag ) )
		{
			LinkCoords( p_pBlock );
			return ForgetHome();
		}

		// memmove: the slot may overlap the home.
		std::memmove( l_pBlock, m_pBlock, GetSize() );
		m_pBlock = l_pBlock;
		// The flag is set without storing the home, so _getHome now gives null and a later
		// UnlinkCoords allocates a block.
		m_uiFlags = uint8_t( m_uiFlags | LinkedFlag );
		_link();
		return true;
	}

	bool BufferElement::ForgetHome()
	{
		// A heap home is refused because the record must still free it; dropping its address would
		// leak it.
		bool l_bReturn = !OwnsBlock() && _getHome() && !( m_uiFlags & HeapHomeFlag );

		if ( l_bReturn )
		{
			_getExtra().m_pHome = nullptr;
			_trimExtra();
		}

		return l_bReturn;
	}

	PointBase * BufferElement::GetElement( uint32_t p_uiIndex )
	{
		// The bound is checked here because _getPoint indexes the slots without a check.
		return p_uiIndex < GetElementCount() ? _getPoint( p_uiIndex ) : nullptr;
	}

	PointBase const * BufferElement::GetElement( uint32_t p_uiIndex )const
	{
		return p_uiIndex < GetElementCount() ? _getPoint( p_uiIndex ) : nullptr;
	}

	void BufferElement::_link()
	{
		Extra * l_pExtra = m_pExtra.load( std::memory_order_acquire );

		// Points not made yet need nothing: _getPoint links each one to the block current at that
		// time.
		if ( ElementSlot * l_pSlots = l_pExtra ? l_pExtra->m_pSlots.load( std::memory_order_acquire ) : nullptr )
		{
			uint32_t const l_uiCount = GetElementCount();

			for ( uint32_t i = 0; i < l_uiCount; ++i )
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
		uint32_t const l_uiSize = GetSize();
		// An index past the end takes the stride as its offset, so the test below fails and the
		// point is left unlinked. In a stride of 20, two 4-byte floats at offset 12 end at 20 and
		// still fit.
		uint32_t const l_uiOffset = p_uiIndex < GetElementCount() ? ( *m_pDeclaration )[p_uiIndex].m_uiOffset : l_uiSize;

		if ( m_pBlock && l_uiOffset + p_point.GetElementCount() * p_point.GetElementSize() <= l_uiSize )
		{
			p_point.LinkCoords( m_pBlock + l_uiOffset );
		}
	}

	PointBase * BufferElement::_getPoint( uint32_t p_uiIndex )const
	{
		// Two threads reading the same record may get here together: one of what they make wins.
		Extra * l_pExtra = m_pExtra.load( std::memory_order_acquire );

		if ( !l_pExtra )
		{
			std::unique_ptr< Extra > l_pNew = std::make_unique< Extra >();

			// When another thread was first, the exchange puts its pointer in l_pExtra and l_pNew
			// frees the unused one; otherwise release hands ownership to the record. The slots and
			// the point below follow the same pattern.
			if ( m_pExtra.compare_exchange_strong( l_pExtra, l_pNew.get(), std::memory_order_acq_rel, std::memory_order_acquire ) )
			{
				l_pExtra = l_pNew.release();
			}
		}

		ElementSlot * l_pSlots = l_pExtra->m_pSlots.load( std::memory_order_acquire );

		if ( !l_pSlots )
		{
			std::unique_ptr< ElementSlot[] > l_pNew = std::make_unique< ElementSlot[] >( GetElementCount() );

			if ( l_pExtra->m_pSlots.compare_exchange_strong( l_pSlots, l_pNew.get(), std::memory_order_acq_rel, std::memory_order_acquire ) )
			{
				l_pSlots = l_pNew.release();
			}
		}

		std::atomic< PointBase * > & l_slot = l_pSlots[p_uiIndex].m_pPoint;
		PointBase * l_pReturn = l_slot.load( std::memory_order_acquire );

		if ( !l_pReturn )
		{
			// An unknown type gives no point: the slot stays null and so does the result.
			std::unique_ptr< PointBase > l_pNew( CreatePoint( ( *m_pDeclaration )[p_uiIndex].m_eDataType ) );

			if ( l_pNew )
			{
				// Linked before it is published, so a thread that finds the point in the slot sees
				// it already viewing the block.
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
		Extra * l_pExtra = m_pExtra.load( std::memory_order_acquire );

		if ( ElementSlot * l_pSlots = l_pExtra ? l_pExtra->m_pSlots.load( std::memory_order_acquire ) : nullptr )
		{
			uint32_t const l_uiCount = GetElementCount();

			for ( uint32_t i = 0; i < l_uiCount; ++i )
			{
				delete l_pSlots[i].m_pPoint.load( std::memory_order_relaxed );
			}

			delete [] l_pSlots;
			// The side block itself stays, as it may still hold the home; the destructor deletes
			// it, and an assignment trims it on its way back to a home.
			l_pExtra->m_pSlots.store( nullptr, std::memory_order_release );
		}
	}

	unsigned char * BufferElement::_getHome()const
	{
		if ( !( m_uiFlags & LinkedFlag ) )
		{
			return m_pBlock;
		}

		Extra const * l_pExtra = m_pExtra.load( std::memory_order_acquire );
		return l_pExtra ? l_pExtra->m_pHome : nullptr;
	}

	void BufferElement::_setLinked( unsigned char * p_pHome )
	{
		if ( !( m_uiFlags & LinkedFlag ) )
		{
			// Without a home there is nothing to keep aside, so no side block is made.
			if ( p_pHome )
			{
				_getExtra().m_pHome = p_pHome;
			}

			m_uiFlags = uint8_t( m_uiFlags | LinkedFlag );
		}
	}

	void BufferElement::_setUnlinked( unsigned char * p_pHome )
	{
		m_pBlock = p_pHome;
		m_uiFlags = uint8_t( m_uiFlags & ~LinkedFlag );

		// Once unlinked, the home is m_pBlock, so the copy kept aside is cleared; the side block
		// survives only if it has slots.
		if ( Extra * l_pExtra = m_pExtra.load( std::memory_order_relaxed ) )
		{
			l_pExtra->m_pHome = nullptr;
			_trimExtra();
		}
	}

	BufferElement::Extra & BufferElement::_getExtra()
	{
		Extra * l_pExtra = m_pExtra.load( std::memory_order_acquire );

		if ( !l_pExtra )
		{
			l_pExtra = new Extra;
			m_pExtra.store( l_pExtra, std::memory_order_release );
		}

		return *l_pExtra;
	}

	void BufferElement::_trimExtra()
	{
		Extra * l_pExtra = m_pExtra.load( std::memory_order_acquire );

		if ( l_pExtra && !l_pExtra->m_pHome && !l_pExtra->m_pSlots.load( std::memory_order_acquire ) )
		{
			delete l_pExtra;
			m_pExtra.store( nullptr, std::memory_order_release );
		}
	}

	void BufferElement::_allocateHome()
	{
		uint32_t const l_uiSize = GetSize();
		// The trailing parentheses zero the bytes. A former heap home is not freed here, so an
		// assignment calls _freeHome first.
		unsigned char * l_pHome = l_uiSize ? new unsigned char[l_uiSize]() : nullptr;
		m_uiFlags = uint8_t( l_pHome ? m_uiFlags | HeapHomeFlag : m_uiFlags & ~HeapHomeFlag );
		_setUnlinked( l_pHome );
	}

	void BufferElement::_freeHome()
	{
		unsigned char * l_pHome = _getHome();

		if ( m_uiFlags & HeapHomeFlag )
		{
			delete [] l_pHome;
		}

		// An unlinked record was viewing the home just given up, so its block becomes null; a
		// linked one still views the borrowed block and only forgets the address kept aside.
		if ( OwnsBlock() )
		{
			m_pBlock = nullptr;
		}
		else if ( Extra * l_pExtra = m_pExtra.load( std::memory_order_relaxed ) )
		{
			l_pExtra->m_pHome = nullptr;
			_trimExtra();
		}

		// Cleared so that the destructor does not delete the same block again.
		m_uiFlags = uint8_t( m_uiFlags & ~HeapHomeFlag );
	}
}

#pragma once

#include "Trivet3D/render_system/BufferDeclaration.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"

#include <atomic>
#include <cstdint>

namespace Trivet3D
{
	//! One record of a vertex layout: one Point per declared element, all viewing one block of bytes.
	/*!
	The block is the record's own (its home), or borrowed from the outside (a slot of a vertex buffer) after
	LinkCoords. Element i views the block at the declaration's offset of element i, and the block is one
	stride long: one float gives Point< float, 1 >, two Point< float, 2 >, three Point< float, 3 >, four
	Point< float, 4 > and a colour Point< unsigned char, 4 >.
	The home is a heap block of the record, or a block its container provides (one slot of a contiguous
	store of records) and keeps for as long as the record lives. A linked record keeps its home, and
	unlinking copies the values back there. Each element point is made the first time it is asked for
	and lives until the record goes (or takes another layout), following the block wherever it moves:
	records read and written through their block alone cost no point at all.
	The declaration is not owned and must outlive the record.
	*/
	class BufferElement : public MemoryTraced< BufferElement >
	{
	public:
		//! Every element 0, in a block of its own.
		explicit BufferElement( BufferDeclaration const & p_declaration );
		//! Owns the container's block at p_pHome from the start, with the values it holds.
		/*!
		The block holds one stride of the declaration and outlives the record; a null block gives a block
		of the record's own, every element 0.
		*/
		BufferElement( BufferDeclaration const & p_declaration, void * p_pHome );
		//! The source's values in a block of its own, even when the source is linked.
		BufferElement( BufferElement const & p_other );
		//! Takes the other's layout and values into a block of its own (its home, when the layout keeps
		//! the size): a linked record is detached and the slot it viewed keeps its values.
		BufferElement & operator=( BufferElement const & p_other );
		virtual ~BufferElement();

		//! Views the block at p_pBlock from now on, with the current values copied into it.
		/*!
		The block must hold at least GetSize() bytes; a null block is ignored. The previous block, when it
		was borrowed, is left as it is.
		*/
		void LinkCoords( void * p_pBlock );
		//! Views its own block again from now on, with the current values.
		void UnlinkCoords();
		//! A linked record whose home is a container's block lets it go (the container frees it): a later
		//! unlink gives the record a block of its own. False, with nothing changed, for a record viewing its
		//! home, one without a home or one whose home is its own heap block.
		bool ForgetHome();
		//! LinkCoords, letting go at once of a container's block the record views as its home (as ForgetHome
		//! after LinkCoords, without keeping the home aside in between): true when it let one go.
		bool LinkLeavingHome( void * p_pBlock );

		BufferDeclaration const * GetDeclaration()const { return m_pDeclaration; }
		//! Bytes of the block: the declaration's stride.
		uint32_t GetSize()const { return m_pDeclaration->GetStride(); }
		bool OwnsBlock()const { return !( m_uiFlags & LinkedFlag ); }
		unsigned char * GetBlock() { return m_pBlock; }
		unsigned char const * GetBlock()const { return m_pBlock; }
		uint32_t GetElementCount()const { return m_pDeclaration->GetSize(); }
		//! Element i, or null past the end.
		Trivet::Math::PointBase * GetElement( uint32_t p_uiIndex );
		Trivet::Math::PointBase const * GetElement( uint32_t p_uiIndex )const;

		//! Element i as the point it is, or null when it is another kind or past the end.
		template< typename T, uint32_t N >
		Trivet::Math::Point< T, N > * GetPoint( uint32_t p_uiIndex )
		{
			return dynamic_cast< Trivet::Math::Point< T, N > * >( GetElement( p_uiIndex ) );
		}

		template< typename T, uint32_t N >
		Trivet::Math::Point< T, N > const * GetPoint( uint32_t p_uiIndex )const
		{
			return dynamic_cast< Trivet::Math::Point< T, N > const * >( GetElement( p_uiIndex ) );
		}

	protected:
		//! Points every element at its place in the current block.
		void _link();

	private:
		struct ElementSlot;
		struct Extra;

		//! Bytes of values an assignment keeps aside without a heap block.
		static constexpr uint32_t ValuesOnStack = 64;

		//! The point of element i (below the element count), made on the first call.
		Trivet::Math::PointBase * _getPoint( uint32_t p_uiIndex )const;
		//! Points the element at its place in the current block.
		void _linkPoint( Trivet::Math::PointBase & p_point, uint32_t p_uiIndex )const;
		void _destroySlots();
		//! The record's own block: the block itself unless linked; null when the size is 0 or after ForgetHome.
		unsigned char * _getHome()const;
		//! Keeps the home aside while the record views a borrowed block.
		void _setLinked( unsigned char * p_pHome );
		//! Views the home again: the block becomes p_pHome.
		void _setUnlinked( unsigned char * p_pHome );
		//! The side block, made on the first call; the owner's form, with no reader about.
		Extra & _getExtra();
		//! Frees the side block once it holds nothing.
		void _trimExtra();
		//! A zeroed heap home of GetSize() bytes (none for size 0), viewed from now on.
		void _allocateHome();
		//! Frees a heap home; a container's block is left as it is.
		void _freeHome();

	protected:
		//! Not owned; the size and the element count are read from it.
		BufferDeclaration const * m_pDeclaration;
		//! The home, else borrowed; null only when the size is 0.
		unsigned char * m_pBlock;

	private:
		//! What few records need: the element points made so far, and the home while a borrowed block is
		//! viewed. Null until one of them is.
		mutable std::atomic< Extra * > m_pExtra;

	protected:
		//! The home was allocated by the record.
		static constexpr uint8_t HeapHomeFlag = 1;
		//! The block is borrowed, not the home.
		static constexpr uint8_t LinkedFlag = 2;
		//! HeapHomeFlag, LinkedFlag, and bits a derived record keeps there (every bit above them); derived
		//! members fit in the padding after it.
		uint8_t m_uiFlags;
	};
}

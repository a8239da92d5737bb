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
	The block is the record's own, or borrowed from the outside (a slot of a vertex buffer) after
	LinkCoords. Element i views the block at the declaration's offset of element i, and the block is one
	stride long: one float gives Point< float, 1 >, two Point< float, 2 >, three Point< float, 3 >, four
	Point< float, 4 > and a colour Point< unsigned char, 4 >.
	An owned block of up to InlineBlockSize bytes lives inside the record. Each element point is made the
	first time it is asked for and lives until the record goes (or takes another layout), following the
	block wherever it moves: records read and written through their block alone cost no point at all.
	The declaration is not owned and must outlive the record.
	*/
	class BufferElement : public MemoryTraced< BufferElement >
	{
	public:
		//! Bytes of an owned block kept inside the record: the largest layout of the engine (11 floats).
		static constexpr uint32_t InlineBlockSize = 44;

	public:
		//! Every element 0, in a block of its own.
		explicit BufferElement( BufferDeclaration const & p_declaration );
		//! The source's values in a block of its own, even when the source is linked.
		BufferElement( BufferElement const & p_other );
		//! Takes the other's layout and values into a fresh block of its own: a linked record is detached
		//! and the slot it viewed keeps its values.
		BufferElement & operator=( BufferElement const & p_other );
		virtual ~BufferElement();

		//! Views the block at p_pBlock from now on, with the current values copied into it.
		/*!
		The block must hold at least GetSize() bytes; a null block is ignored. The previous block, when it
		was borrowed, is left as it is.
		*/
		void LinkCoords( void * p_pBlock );
		//! Owns a block from now on, with the current values.
		void UnlinkCoords();

		BufferDeclaration const * GetDeclaration()const { return m_pDeclaration; }
		//! Bytes of the block: the declaration's stride.
		uint32_t GetSize()const { return m_uiSize; }
		bool OwnsBlock()const { return m_bOwnsBlock; }
		unsigned char * GetBlock() { return m_pBlock; }
		unsigned char const * GetBlock()const { return m_pBlock; }
		uint32_t GetElementCount()const { return m_uiElementCount; }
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

		//! The point of element i (below the element count), made on the first call.
		Trivet::Math::PointBase * _getPoint( uint32_t p_uiIndex )const;
		//! Points the element at its place in the current block.
		void _linkPoint( Trivet::Math::PointBase & p_point, uint32_t p_uiIndex )const;
		void _destroySlots();
		//! A block of m_uiSize bytes of its own: inside the record when it fits, else on the heap.
		unsigned char * _allocateBlock();
		void _freeBlock();

	protected:
		//! Not owned.
		BufferDeclaration const * m_pDeclaration;
		//! Owned when m_bOwnsBlock, else borrowed; null only when the size is 0.
		unsigned char * m_pBlock;
		uint32_t m_uiSize;

	private:
		uint32_t m_uiElementCount;
		//! A slot per element, each null until its point is asked for; null until the first is.
		mutable std::atomic< ElementSlot * > m_pSlots;

	protected:
		bool m_bOwnsBlock;

	private:
		//! The owned block when it fits.
		alignas( float ) unsigned char m_inlineBlock[InlineBlockSize];
	};
}

#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>

namespace Trivet3D
{
	//! The memory of one Loop pass: pools of blocks by size, reused as the pass drops what it divided, and
	//! handed back at once when the last object made in them goes. One pass uses it at a time.
	typedef std::pmr::unsynchronized_pool_resource PassArena;
	typedef std::shared_ptr< PassArena > PassArenaPtr;

	//! Allocates from a pass arena that it keeps alive.
	/*!
	A pass makes and drops millions of small vertices, edges and faces: taken one by one from the heap,
	their allocation and release cost more than the pass itself.
	*/
	template< typename T >
	class PassAllocator
	{
	public:
		typedef T value_type;

		template< typename U > friend class PassAllocator;

	public:
		explicit PassAllocator( PassArenaPtr const & p_pArena )noexcept
			: m_pArena( p_pArena )
		{
		}

		template< typename U >
		PassAllocator( PassAllocator< U > const & p_other )noexcept
			: m_pArena( p_other.m_pArena )
		{
		}

		T * allocate( std::size_t p_uiCount )
		{
			return static_cast< T * >( m_pArena->allocate( p_uiCount * sizeof( T ), alignof( T ) ) );
		}

		void deallocate( T * p_pBlock, std::size_t p_uiCount )noexcept
		{
			m_pArena->deallocate( p_pBlock, p_uiCount * sizeof( T ), alignof( T ) );
		}

		template< typename U >
		bool operator==( PassAllocator< U > const & p_other )const noexcept
		{
			return m_pArena == p_other.m_pArena;
		}

	private:
		PassArenaPtr m_pArena;
	};
}

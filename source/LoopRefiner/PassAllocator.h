#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>

namespace Trivet3D
{
	//! The memory of one Loop pass: a monotonic arena, freed at once when the last object made in it goes.
	typedef std::pmr::monotonic_buffer_resource PassArena;
	typedef std::shared_ptr< PassArena > PassArenaPtr;

	//! Allocates from a pass arena that it keeps alive; freeing is the arena's, at its end.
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

		void deallocate( T *, std::size_t )noexcept
		{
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

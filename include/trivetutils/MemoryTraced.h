#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

//! Root of the class-specific allocation hook; it holds nothing.
class MemoryTracedBase
{
protected:
	//! A block from the C run-time heap; throws std::bad_alloc when the heap cannot provide it.
	static void * _allocate( std::size_t p_size )
	{
		// malloc( 0 ) may return null: ask for one byte so that success always gives a block.
		void * l_block = std::malloc( p_size ? p_size : 1 );

		if ( !l_block )
		{
			throw std::bad_alloc();
		}

		return l_block;
	}

	//! A block aligned beyond what malloc guarantees, from the same heap.
	static void * _allocateAligned( std::size_t p_size, std::size_t p_alignment )
	{
		std::size_t l_size = p_size ? p_size : 1;

		if ( l_size > std::size_t( -1 ) - p_alignment )
		{
			throw std::bad_alloc();
		}

		// aligned_alloc wants a size that is a multiple of the alignment.
		l_size = ( l_size + p_alignment - 1 ) / p_alignment * p_alignment;
		void * l_block = std::aligned_alloc( p_alignment, l_size );

		if ( !l_block )
		{
			throw std::bad_alloc();
		}

		return l_block;
	}

	static void _deallocate( void * p_block )noexcept
	{
		std::free( p_block );
	}
};

//! The class-specific allocation hook: a class T listing MemoryTraced< T > among its bases has every
//! new and delete of T, single or array, served by the C run-time heap, which every library of the
//! process shares, so a block allocated by one library's instance may be freed by another's.
/*!
Put the hook only at the root of a hierarchy; a derived class that lists its own MemoryTraced as well
must bring its names in with using-declarations (using MemoryTraced< Derived >::operator new; and so on
for new[], delete, delete[]), or every new of it is ambiguous.
*/
template< class T >
class MemoryTraced : public MemoryTracedBase
{
public:
	static void * Alloc( std::size_t p_size ) { return _allocate( p_size ); }
	static void * AllocArray( std::size_t p_size ) { return _allocate( p_size ); }
	static void Dealloc( void * p_block )noexcept { _deallocate( p_block ); }
	static void DeallocArray( void * p_block )noexcept { _deallocate( p_block ); }

	static void * operator new( std::size_t p_size ) { return Alloc( p_size ); }
	static void * operator new[]( std::size_t p_size ) { return AllocArray( p_size ); }
	static void operator delete( void * p_block )noexcept { Dealloc( p_block ); }
	static void operator delete[]( void * p_block )noexcept { DeallocArray( p_block ); }

	// Over-aligned classes would otherwise get malloc's alignment only.
	static void * operator new( std::size_t p_size, std::align_val_t p_alignment ) { return _allocateAligned( p_size, std::size_t( p_alignment ) ); }
	static void * operator new[]( std::size_t p_size, std::align_val_t p_alignment ) { return _allocateAligned( p_size, std::size_t( p_alignment ) ); }
	static void operator delete( void * p_block, std::align_val_t )noexcept { _deallocate( p_block ); }
	static void operator delete[]( void * p_block, std::align_val_t )noexcept { _deallocate( p_block ); }

	// The class-specific forms hide the global placement forms; keep them reachable.
	static void * operator new( std::size_t, void * p_place )noexcept { return p_place; }
	static void * operator new[]( std::size_t, void * p_place )noexcept { return p_place; }
	static void operator delete( void *, void * )noexcept {}
	static void operator delete[]( void *, void * )noexcept {}

protected:
	MemoryTraced() = default;
	MemoryTraced( MemoryTraced const & ) = default;
	~MemoryTraced() = default;
	//! The hook carries no state: assignment does nothing.
	MemoryTraced & operator=( MemoryTraced const & ) { return *this; }
};

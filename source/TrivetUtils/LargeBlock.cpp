#include "trivetutils/LargeBlock.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace Trivet
{
	namespace Utils
	{
		void * LargeBlock::Allocate( std::size_t p_uiBytes )
		{
			void * l_pReturn = nullptr;

			if ( p_uiBytes > SIZE_MAX - LargePageSize )
			{
				// Rounded up to whole pages, the size would wrap.
				throw std::bad_alloc();
			}

			if ( p_uiBytes >= LargePageSize )
			{
				std::size_t const l_uiBytes = ( p_uiBytes + LargePageSize - 1 ) / LargePageSize * LargePageSize;

				if ( posix_memalign( &l_pReturn, LargePageSize, l_uiBytes ) == 0 )
				{
					// Only a hint: without large pages the block works the same.
					madvise( l_pReturn, l_uiBytes, MADV_HUGEPAGE );
				}
				else
				{
					l_pReturn = nullptr;
				}
			}
			else
			{
				l_pReturn = std::malloc( p_uiBytes ? p_uiBytes : 1 );
			}

			if ( !l_pReturn )
			{
				throw std::bad_alloc();
			}

			return l_pReturn;
		}

		void LargeBlock::Free( void * p_pBlock )noexcept
		{
			std::free( p_pBlock );
		}
	}
}

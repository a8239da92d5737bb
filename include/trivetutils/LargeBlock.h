#pragma once

#include <cstddef>

namespace Trivet
{
	namespace Utils
	{
		//! Raw blocks from the C heap, the large ones laid on large pages: a few page faults for a block
		//! of hundreds of megabytes instead of one per 4 KiB.
		class LargeBlock
		{
		public:
			//! Blocks from this size on are aligned on large pages and advised to use them.
			static constexpr std::size_t LargePageSize = std::size_t( 2 ) << 20;

			//! p_uiBytes uninitialised bytes, freed by Free; std::bad_alloc when the heap cannot give them.
			static void * Allocate( std::size_t p_uiBytes );
			//! Null is ignored.
			static void Free( void * p_pBlock )noexcept;
		};
	}
}

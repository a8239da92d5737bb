#pragma once

#include "trivetutils/LargeBlock.h"
#include "trivetutils/MemoryTraced.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace Trivet
{
	namespace Resources
	{
		//! A growable array of elements of one type with a filled count: the number of elements written so far.
		/*!
		The size is the number of elements the array holds; the filled count never exceeds it. Writes that do
		not fit the size are refused (they write nothing and return false), and a size that cannot be held in
		32 bits or allocated raises std::bad_alloc: a request never wraps to a smaller size.
		The GPU buffers derive from it and reach the array, the size and the filled count directly.
		*/
		template< typename T >
		class Buffer : public MemoryTraced< Buffer< T > >
		{
		public:
			Buffer()
				: m_buffer( nullptr )
				, m_uiSize( 0 )
				, m_uiFilled( 0 )
			{
			}

			//! The source's size, with its filled elements copied.
			Buffer( Buffer const & p_other )
				: m_buffer( nullptr )
				, m_uiSize( 0 )
				, m_uiFilled( 0 )
			{
				if ( p_other.m_uiSize )
				{
					m_buffer = _allocate( p_other.m_uiSize );
					_copy( m_buffer, p_other.m_buffer, p_other.m_uiFilled );
					m_uiSize = p_other.m_uiSize;
					m_uiFilled = p_other.m_uiFilled;
				}
			}

			//! Size and filled count p_uiCount, the elements copied (zeroed when p_buffer is null).
			Buffer( T const * p_buffer, uint32_t p_uiCount )
				: m_buffer( nullptr )
				, m_uiSize( 0 )
				, m_uiFilled( 0 )
			{
				if ( p_uiCount )
				{
					m_buffer = _allocate( p_uiCount );

					if ( p_buffer )
					{
						_copy( m_buffer, p_buffer, p_uiCount );
					}

					m_uiSize = p_uiCount;
					m_uiFilled = p_uiCount;
				}
			}

			//! Size p_uiCount, filled count 0, the elements zeroed.
			explicit Buffer( uint32_t p_uiCount )
				: m_buffer( nullptr )
				, m_uiSize( 0 )
				, m_uiFilled( 0 )
			{
				if ( p_uiCount )
				{
					m_buffer = _allocate( p_uiCount );
					m_uiSize = p_uiCount;
				}
			}

			virtual ~Buffer()
			{
				_free( m_buffer );
			}

			//! Frees the array; size and filled count 0.
			virtual void Cleanup()
			{
				_free( m_buffer );
				m_buffer = nullptr;
				m_uiSize = 0;
				m_uiFilled = 0;
			}

			//! The other's filled elements only: size and filled count both become its filled count.
			virtual void InitialiseBuffer( Buffer const & p_other )
			{
				if ( &p_other == this )
				{
					// Keep the filled elements, drop the spare room, without reading freed memory.
					Buffer l_copy( m_buffer, m_uiFilled );
					_swap( l_copy );
					return;
				}

				T * l_buffer = p_other.m_uiFilled ? _allocate( p_other.m_uiFilled ) : nullptr;
				_copy( l_buffer, p_other.m_buffer, p_other.m_uiFilled );
				_free( m_buffer );
				m_buffer = l_buffer;
				m_uiSize = p_other.m_uiFilled;
				m_uiFilled = p_other.m_uiFilled;
			}

			//! p_uiSize zeroed elements, of which the first p_uiFilled count as written (at most the size).
			virtual void InitialiseBuffer( uint32_t p_uiSize, uint32_t p_uiFilled )
			{
				T * l_buffer = p_uiSize ? _allocate( p_uiSize ) : nullptr;
				_free( m_buffer );
				m_buffer = l_buffer;
				m_uiSize = p_uiSize;
				m_uiFilled = p_uiFilled < p_uiSize ? p_uiFilled : p_uiSize;
			}

			Buffer & operator=( Buffer const & p_other )
			{
				InitialiseBuffer( p_other );
				return *this;
			}

			//! Writes the element at the filled position; false when the buffer is full.
			bool Add( T const & p_element )
			{
				if ( m_uiFilled >= m_uiSize )
				{
					return false;
				}

				m_buffer[m_uiFilled++] = p_element;
				return true;
			}

			//! Copies p_uiCount elements at the filled position (nothing is copied for a null array, the
			//! filled count still grows); false, with nothing changed, when they do not fit.
			bool AddArray( T const * p_array, uint32_t p_uiCount )
			{
				if ( p_uiCount > m_uiSize - m_uiFilled )
				{
					return false;
				}

				if ( p_array )
				{
					_copy( m_buffer + m_uiFilled, p_array, p_uiCount );
				}

				m_uiFilled += p_uiCount;
				return true;
			}

			//! Copies p_uiBytes bytes at the filled position; the filled count grows by whole elements.
			bool AddArray( void const * p_array, uint32_t p_uiBytes )
			{
				std::size_t l_room = std::size_t( m_uiSize - m_uiFilled ) * sizeof( T );

				if ( p_uiBytes > l_room )
				{
					return false;
				}

				if ( p_array && p_uiBytes )
				{
					std::memcpy( reinterpret_cast< unsigned char * >( m_buffer + m_uiFilled ), p_array, p_uiBytes );
				}

				m_uiFilled += uint32_t( p_uiBytes / sizeof( T ) );
				return true;
			}

			//! Grows the size by p_uiCount: a new array always holds the filled elements, the rest zeroed, since
			//! a size larger than the array would let later writes overflow it. The flag is kept for callers.
			bool IncreaseSize( uint32_t p_uiCount, bool /*p_bReallocate*/ )
			{
				if ( p_uiCount > UINT32_MAX - m_uiSize )
				{
					throw std::bad_alloc();
				}

				if ( !p_uiCount )
				{
					return true;
				}

				uint32_t l_uiSize = m_uiSize + p_uiCount;
				T * l_buffer = _allocate( l_uiSize );
				_copy( l_buffer, m_buffer, m_uiFilled );
				_free( m_buffer );
				m_buffer = l_buffer;
				m_uiSize = l_uiSize;
				return true;
			}

			//! Moves the filled count by p_iOffset, kept between 0 and the size.
			void Offset( int p_iOffset )
			{
				int64_t l_filled = int64_t( m_uiFilled ) + p_iOffset;

				if ( l_filled < 0 )
				{
					l_filled = 0;
				}
				else if ( l_filled > int64_t( m_uiSize ) )
				{
					l_filled = m_uiSize;
				}

				m_uiFilled = uint32_t( l_filled );
			}

			//! Sets the filled count, kept at most the size.
			void Seek( uint32_t p_uiIndex )
			{
				m_uiFilled = p_uiIndex < m_uiSize ? p_uiIndex : m_uiSize;
			}

			T * GetBuffer() { return m_buffer; }
			T const * GetBuffer()const { return m_buffer; }
			//! The address of the element at the filled position.
			T * GetCurrent() { return m_buffer + m_uiFilled; }
			T const * GetCurrent()const { return m_buffer + m_uiFilled; }
			uint32_t GetSize()const { return m_uiSize; }
			uint32_t GetFilled()const { return m_uiFilled; }

			//! Element access within the size; std::out_of_range beyond it.
			T & operator[]( uint32_t p_uiIndex )
			{
				_checkIndex( p_uiIndex );
				return m_buffer[p_uiIndex];
			}

			T const & operator[]( uint32_t p_uiIndex )const
			{
				_checkIndex( p_uiIndex );
				return m_buffer[p_uiIndex];
			}

		protected:
			void _checkIndex( uint32_t p_uiIndex )const
			{
				if ( p_uiIndex >= m_uiSize )
				{
					throw std::out_of_range( "Buffer index out of range" );
				}
			}

			//! p_uiCount zeroed elements; std::bad_alloc when they cannot be had. Plain values take a raw
			//! block: a large one lies on large pages.
			static T * _allocate( uint32_t p_uiCount )
			{
				if constexpr ( std::is_trivial_v< T > )
				{
					std::size_t const l_uiBytes = std::size_t( p_uiCount ) * sizeof( T );
					T * l_buffer = static_cast< T * >( Trivet::Utils::LargeBlock::Allocate( l_uiBytes ) );
					std::memset( static_cast< void * >( l_buffer ), 0, l_uiBytes );
					return l_buffer;
				}
				else
				{
					return new T[p_uiCount]();
				}
			}

			//! Frees what _allocate gave; null is ignored.
			static void _free( T * p_buffer )noexcept
			{
				if constexpr ( std::is_trivial_v< T > )
				{
					Trivet::Utils::LargeBlock::Free( p_buffer );
				}
				else
				{
					delete [] p_buffer;
				}
			}

			static void _copy( T * p_dst, T const * p_src, uint32_t p_uiCount )
			{
				if ( p_uiCount )
				{
					std::copy_n( p_src, p_uiCount, p_dst );
				}
			}

			void _swap( Buffer & p_other )noexcept
			{
				T * l_buffer = m_buffer;
				uint32_t l_uiSize = m_uiSize;
				uint32_t l_uiFilled = m_uiFilled;
				m_buffer = p_other.m_buffer;
				m_uiSize = p_other.m_uiSize;
				m_uiFilled = p_other.m_uiFilled;
				p_other.m_buffer = l_buffer;
				p_other.m_uiSize = l_uiSize;
				p_other.m_uiFilled = l_uiFilled;
			}

		protected:
			//! The elements; null when the size is 0.
			T * m_buffer;
			uint32_t m_uiSize;
			uint32_t m_uiFilled;
		};
	}
}

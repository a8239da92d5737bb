#pragma once

#include "Trivet3D/render_system/Buffer3D.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Trivet3D
{
	//! The registry of the GPU buffers of one element type; BufferManager holds one per type and locks it.
	/*!
	The live list keeps every registered buffer alive; the id map and the buffer map pair each assigned
	buffer with the id of its GPU object. A buffer handed back leaves the live list and both maps at once:
	when it holds a GPU object it waits in the to-delete list for Update, which cleans it on the thread
	that renders; otherwise it is simply released.
	*/
	template< typename T >
	class TBuffersManager
	{
	public:
		typedef Buffer3D< T > buffer_type;
		typedef std::shared_ptr< buffer_type > buffer_ptr;
		typedef std::vector< buffer_ptr > BufferArray;

	public:
		//! False for an empty pointer, a buffer already registered, or one handed back and not yet cleaned.
		bool AddBuffer( buffer_ptr const & p_pBuffer )
		{
			if ( !p_pBuffer || _find( m_arrayBuffers, p_pBuffer.get() ) != m_arrayBuffers.end() || _find( m_arrayToDelete, p_pBuffer.get() ) != m_arrayToDelete.end() )
			{
				return false;
			}

			m_arrayBuffers.push_back( p_pBuffer );
			return true;
		}

		//! Pairs a registered buffer with its GPU object id; false when the id is taken or the buffer unknown.
		/*!
		A buffer already paired with another id is paired with the new one instead.
		*/
		bool AssignBuffer( buffer_type * p_pBuffer, uint32_t p_uiId )
		{
			if ( !p_pBuffer || m_mapIds.count( p_uiId ) || _find( m_arrayBuffers, p_pBuffer ) == m_arrayBuffers.end() )
			{
				return false;
			}

			_forget( p_pBuffer );
			m_mapIds[p_uiId] = p_pBuffer;
			m_mapBuffers[p_pBuffer] = p_uiId;
			return true;
		}

		//! Forgets the pairing of the buffer with the id (GPU ids are reused once released).
		/*!
		False when the id is not paired with this buffer.
		*/
		bool UnassignBuffer( buffer_type * p_pBuffer, uint32_t p_uiId )
		{
			typename std::map< uint32_t, buffer_type * >::iterator l_it = m_mapIds.find( p_uiId );

			if ( l_it == m_mapIds.end() || l_it->second != p_pBuffer )
			{
				return false;
			}

			m_mapIds.erase( l_it );
			m_mapBuffers.erase( p_pBuffer );
			return true;
		}

		//! Takes a buffer back from its owner: it leaves the live list and both maps, and waits for Update
		//! when it is assigned (in the maps or by its own flag). False when it was not registered.
		bool DeleteBuffer( buffer_ptr const & p_pBuffer )
		{
			typename BufferArray::iterator l_it = p_pBuffer ? _find( m_arrayBuffers, p_pBuffer.get() ) : m_arrayBuffers.end();

			if ( l_it == m_arrayBuffers.end() )
			{
				return false;
			}

			buffer_ptr l_pBuffer = *l_it;
			m_arrayBuffers.erase( l_it );

			if ( _forget( l_pBuffer.get() ) || l_pBuffer->IsAssigned() )
			{
				m_arrayToDelete.push_back( l_pBuffer );
			}

			return true;
		}

		//! The buffers waiting for their Cleanup, taken out of the manager.
		BufferArray TakeBuffersToDelete()
		{
			BufferArray l_arrayReturn;
			l_arrayReturn.swap( m_arrayToDelete );
			return l_arrayReturn;
		}

		//! Hands every registered buffer back, then empties the live list and both maps.
		void Cleanup()
		{
			BufferArray l_arrayBuffers( m_arrayBuffers );

			for ( buffer_ptr const & l_pBuffer : l_arrayBuffers )
			{
				DeleteBuffer( l_pBuffer );
			}

			m_arrayBuffers.clear();
			m_mapIds.clear();
			m_mapBuffers.clear();
		}

		std::size_t GetBufferCount()const { return m_arrayBuffers.size(); }
		std::size_t GetToDeleteCount()const { return m_arrayToDelete.size(); }
		std::size_t GetAssignedCount()const { return m_mapBuffers.size(); }
		bool HasBuffer( buffer_type const * p_pBuffer )const { return _find( m_arrayBuffers, p_pBuffer ) != m_arrayBuffers.end(); }

		//! The id paired with the buffer; false when it has none.
		bool GetId( buffer_type const * p_pBuffer, uint32_t & p_uiId )const
		{
			typename std::map< buffer_type const *, uint32_t >::const_iterator l_it = m_mapBuffers.find( p_pBuffer );

			if ( l_it == m_mapBuffers.end() )
			{
				return false;
			}

			p_uiId = l_it->second;
			return true;
		}

		//! The buffer paired with the id, or null.
		buffer_type * GetBuffer( uint32_t p_uiId )const
		{
			typename std::map< uint32_t, buffer_type * >::const_iterator l_it = m_mapIds.find( p_uiId );
			return l_it == m_mapIds.end() ? nullptr : l_it->second;
		}

	private:
		template< class A >
		static auto _find( A & p_array, buffer_type const * p_pBuffer ) -> decltype( p_array.begin() )
		{
			return std::find_if( p_array.begin(), p_array.end(), [p_pBuffer]( buffer_ptr const & p_pEntry )
			{
				return p_pEntry.get() == p_pBuffer;
			} );
		}

		//! Drops both map entries of the buffer; true when it had them.
		bool _forget( buffer_type const * p_pBuffer )
		{
			typename std::map< buffer_type const *, uint32_t >::iterator l_it = m_mapBuffers.find( p_pBuffer );

			if ( l_it == m_mapBuffers.end() )
			{
				return false;
			}

			m_mapIds.erase( l_it->second );
			m_mapBuffers.erase( l_it );
			return true;
		}

	private:
		//! Waiting for Update.
		BufferArray m_arrayToDelete;
		//! Every registered buffer.
		BufferArray m_arrayBuffers;
		std::map< uint32_t, buffer_type * > m_mapIds;
		std::map< buffer_type const *, uint32_t > m_mapBuffers;
	};
}

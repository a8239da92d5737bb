#pragma once

#include "Trivet3D/render_system/Buffer3D.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Trivet3D
{
	//! The registry of the GPU buffers of one element type; BufferManager holds one per type and locks it.
	/*!
	The live list keeps every registered buffer alive, in registration order; the id map and the buffer
	map pair each assigned buffer with the id of its GPU object. A buffer handed back leaves the live list
	and both maps at once: when it holds a GPU object it waits in the to-delete list for Update, which
	cleans it on the thread that renders; otherwise it is simply released.
	Look-ups go through hash indices, so that registering and handing back many buffers stays linear: a
	buffer leaving the live list leaves an empty slot, and the list is compacted once half of it is empty.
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
			if ( !p_pBuffer || m_mapLive.count( p_pBuffer.get() ) || m_setToDelete.count( p_pBuffer.get() ) )
			{
				return false;
			}

			m_mapLive[p_pBuffer.get()] = m_arrayBuffers.size();
			m_arrayBuffers.push_back( p_pBuffer );
			return true;
		}

		//! Pairs a registered buffer with its GPU object id; false when the id is taken or the buffer unknown.
		/*!
		A buffer already paired with another id is paired with the new one instead.
		*/
		bool AssignBuffer( buffer_type * p_pBuffer, uint32_t p_uiId )
		{
			if ( !p_pBuffer || m_mapIds.count( p_uiId ) || !m_mapLive.count( p_pBuffer ) )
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
			typename std::unordered_map< buffer_type const *, std::size_t >::iterator l_it = p_pBuffer ? m_mapLive.find( p_pBuffer.get() ) : m_mapLive.end();

			if ( l_it == m_mapLive.end() )
			{
				return false;
			}

			buffer_ptr l_pBuffer;
			l_pBuffer.swap( m_arrayBuffers[l_it->second] );
			m_mapLive.erase( l_it );
			_compact();

			if ( _forget( l_pBuffer.get() ) || l_pBuffer->IsAssigned() )
			{
				m_setToDelete.insert( l_pBuffer.get() );
				m_arrayToDelete.push_back( l_pBuffer );
			}

			return true;
		}

		//! The buffers waiting for their Cleanup, taken out of the manager.
		BufferArray TakeBuffersToDelete()
		{
			BufferArray l_arrayReturn;
			l_arrayReturn.swap( m_arrayToDelete );
			m_setToDelete.clear();
			return l_arrayReturn;
		}

		//! Hands every registered buffer back, then empties the live list and both maps.
		void Cleanup()
		{
			BufferArray l_arrayBuffers( m_arrayBuffers );

			for ( buffer_ptr const & l_pBuffer : l_arrayBuffers )
			{
				if ( l_pBuffer )
				{
					DeleteBuffer( l_pBuffer );
				}
			}

			m_arrayBuffers.clear();
			m_mapLive.clear();
			m_mapIds.clear();
			m_mapBuffers.clear();
		}

		std::size_t GetBufferCount()const { return m_mapLive.size(); }
		std::size_t GetToDeleteCount()const { return m_arrayToDelete.size(); }
		std::size_t GetAssignedCount()const { return m_mapBuffers.size(); }
		bool HasBuffer( buffer_type const * p_pBuffer )const { return m_mapLive.count( p_pBuffer ) != 0; }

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
		//! Drops the empty slots of the live list once they are half of it (order kept).
		void _compact()
		{
			if ( m_arrayBuffers.size() < 16 || m_mapLive.size() * 2 > m_arrayBuffers.size() )
			{
				return;
			}

			std::size_t l_uiNext = 0;

			for ( buffer_ptr & l_pBuffer : m_arrayBuffers )
			{
				if ( l_pBuffer )
				{
					m_mapLive[l_pBuffer.get()] = l_uiNext;
					m_arrayBuffers[l_uiNext++].swap( l_pBuffer );
				}
			}

			m_arrayBuffers.resize( l_uiNext );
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
		std::unordered_set< buffer_type const * > m_setToDelete;
		//! Every registered buffer, with empty slots where buffers left.
		BufferArray m_arrayBuffers;
		//! Slot of each registered buffer in the live list.
		std::unordered_map< buffer_type const *, std::size_t > m_mapLive;
		std::map< uint32_t, buffer_type * > m_mapIds;
		std::map< buffer_type const *, uint32_t > m_mapBuffers;
	};
}

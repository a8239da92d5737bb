#pragma once

#include "Trivet3D/render_system/TBuffersManager.h"

#include "trivetutils/AutoSingleton.h"
#include "trivetutils/RecursiveMutex.h"
#include "trivetutils/ScopedLock.h"

#include <tuple>

namespace Trivet3D
{
	//! The registry of every GPU buffer, one part per element type, created on first use.
	/*!
	Buffers are registered by the render system's factories and handed back by their owners on any
	thread; Update, once per frame on the thread that renders, cleans the handed-back buffers that hold a
	GPU object and drops the manager's references to them. Back-ends pair each buffer with its GPU object
	id when they create the object (AssignBuffer) and forget the pairing when they release it
	(UnassignBuffer). Every operation takes the manager's one lock; the buffers' Cleanup calls made by
	Update run outside it, so that they may call back into the manager.
	The element types are bool, char, unsigned char, int, unsigned int, float and double; a buffer class
	B is handled by the part of B::value_type.
	Default visibility: back-ends built with hidden visibility reach the engine's one manager through the
	inline templates below, not a copy of their own.
	*/
	class __attribute__( ( visibility( "default" ) ) ) BufferManager : public Trivet::Theory::AutoSingleton< BufferManager >
	{
		friend class Trivet::Theory::AutoSingleton< BufferManager >;

	public:
		//! False for an empty pointer or a buffer already registered.
		template< class B >
		static bool AddBuffer( std::shared_ptr< B > const & p_pBuffer )
		{
			typedef typename B::value_type T;
			BufferManager & l_manager = GetSingleton();
			Trivet::MultiThreading::ScopedLock l_lock( l_manager.m_mutex );
			return l_manager._getPart< T >().AddBuffer( std::shared_ptr< Buffer3D< T > >( p_pBuffer ) );
		}

		//! Hands a buffer back; see TBuffersManager::DeleteBuffer.
		template< class B >
		static bool DeleteBuffer( std::shared_ptr< B > const & p_pBuffer )
		{
			typedef typename B::value_type T;
			BufferManager & l_manager = GetSingleton();
			Trivet::MultiThreading::ScopedLock l_lock( l_manager.m_mutex );
			return l_manager._getPart< T >().DeleteBuffer( std::shared_ptr< Buffer3D< T > >( p_pBuffer ) );
		}

		//! Pairs a registered buffer with the id of its GPU object; false when the id is taken or the
		//! buffer is not registered.
		template< class B >
		static bool AssignBuffer( B * p_pBuffer, uint32_t p_uiId )
		{
			typedef typename B::value_type T;
			BufferManager & l_manager = GetSingleton();
			Trivet::MultiThreading::ScopedLock l_lock( l_manager.m_mutex );
			return l_manager._getPart< T >().AssignBuffer( p_pBuffer, p_uiId );
		}

		//! Forgets the pairing; false when the id is not paired with this buffer.
		template< class B >
		static bool UnassignBuffer( B * p_pBuffer, uint32_t p_uiId )
		{
			typedef typename B::value_type T;
			BufferManager & l_manager = GetSingleton();
			Trivet::MultiThreading::ScopedLock l_lock( l_manager.m_mutex );
			return l_manager._getPart< T >().UnassignBuffer( p_pBuffer, p_uiId );
		}

		//! Cleans the handed-back buffers of every part (float, double, int, bool, char, unsigned char,
		//! unsigned int) in the order they were handed back, and releases them.
		static void Update();
		//! Hands back every registered buffer of every part (same order); assigned ones wait for Update.
		static void Cleanup();

		//! Registered (live) buffers of element type T.
		template< typename T >
		static std::size_t GetBufferCount()
		{
			return _read< T >( []( TBuffersManager< T > const & p_part ) { return p_part.GetBufferCount(); } );
		}

		//! Handed-back buffers of element type T waiting for Update.
		template< typename T >
		static std::size_t GetToDeleteCount()
		{
			return _read< T >( []( TBuffersManager< T > const & p_part ) { return p_part.GetToDeleteCount(); } );
		}

		//! Buffers of element type T paired with a GPU object id.
		template< typename T >
		static std::size_t GetAssignedCount()
		{
			return _read< T >( []( TBuffersManager< T > const & p_part ) { return p_part.GetAssignedCount(); } );
		}

		template< class B >
		static bool HasBuffer( B const * p_pBuffer )
		{
			typedef typename B::value_type T;
			return _read< T >( [p_pBuffer]( TBuffersManager< T > const & p_part ) { return p_part.HasBuffer( p_pBuffer ); } );
		}

		//! The id paired with the buffer; false when it has none.
		template< class B >
		static bool GetBufferId( B const * p_pBuffer, uint32_t & p_uiId )
		{
			typedef typename B::value_type T;
			return _read< T >( [p_pBuffer, &p_uiId]( TBuffersManager< T > const & p_part ) { return p_part.GetId( p_pBuffer, p_uiId ); } );
		}

		//! The buffer of element type T paired with the id, or null.
		template< typename T >
		static Buffer3D< T > * GetBuffer( uint32_t p_uiId )
		{
			return _read< T >( [p_uiId]( TBuffersManager< T > const & p_part ) { return p_part.GetBuffer( p_uiId ); } );
		}

	private:
		BufferManager();
		~BufferManager();

		template< typename T >
		TBuffersManager< T > & _getPart()
		{
			return std::get< TBuffersManager< T > >( m_parts );
		}

		template< typename T, class F >
		static auto _read( F const & p_function )
		{
			BufferManager & l_manager = GetSingleton();
			Trivet::MultiThreading::ScopedLock l_lock( l_manager.m_mutex );
			return p_function( l_manager._getPart< T >() );
		}

	private:
		//! Recursive: a buffer's Cleanup may unassign itself while the manager works.
		Trivet::MultiThreading::RecursiveMutex m_mutex;
		std::tuple< TBuffersManager< bool >
			, TBuffersManager< char >
			, TBuffersManager< unsigned char >
			, TBuffersManager< int >
			, TBuffersManager< unsigned int >
			, TBuffersManager< float >
			, TBuffersManager< double > > m_parts;
	};
}

#pragma once

#include "trivetutils/Manager.h"
#include "trivetutils/String.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Trivet
{
	namespace Resources
	{
		//! The base of a named element registered in a Manager of T, with a use count shared by its copies.
		/*!
		The use count is atomic, so Ref and Release may come from any thread. When Release brings it to
		0 the resource's entry leaves the manager (the resource itself goes with its last shared pointer).
		The name is read and written under a small lock of its own, never held while taking another lock.
		*/
		template< class T >
		class Resource
		{
			friend class Templates::Manager< T >;

		public:
			typedef Templates::Manager< T > ManagerType;

		protected:
			Resource( ManagerType * p_pManager, String const & p_strName )
				: m_pUseCount( std::make_shared< std::atomic< int > >( 1 ) )
				, m_pManager( p_pManager )
				, m_strName( p_strName )
			{
			}

			//! The copy shares the use count and has the same manager and name.
			Resource( Resource const & p_other )
				: m_pUseCount( p_other.m_pUseCount )
				, m_pManager( p_other.m_pManager )
				, m_strName( p_other.GetName() )
			{
			}

			Resource & operator=( Resource const & p_other )
			{
				if ( this != &p_other )
				{
					String l_strName = p_other.GetName();
					m_pUseCount = p_other.m_pUseCount;
					m_pManager = p_other.m_pManager;
					_setName( l_strName );
				}

				return *this;
			}

		public:
			virtual ~Resource()
			{
			}

			String GetName()const
			{
				std::lock_guard< std::mutex > l_lock( m_nameMutex );
				return m_strName;
			}

			//! Renames the resource, moving its registry entry when it is registered.
			/*!
			When the manager already has an entry of the new name nothing changes and the result is false.
			A resource not registered under its old name only takes the new name; the caller adds it later.
			The check and the move happen under the manager's lock, so no other thread comes in between.
			*/
			bool SetName( String const & p_strName )
			{
				bool l_bReturn = true;

				if ( m_pManager )
				{
					l_bReturn = m_pManager->_renameElement( *this, p_strName );
				}
				else
				{
					_setName( p_strName );
				}

				return l_bReturn;
			}

			void Ref()
			{
				m_pUseCount->fetch_add( 1 );
			}

			//! Drops one use; at 0 the resource leaves its manager. The resource may be destroyed by this call.
			void Release()
			{
				if ( m_pUseCount->fetch_sub( 1 ) == 1 && m_pManager )
				{
					m_pManager->_releaseElement( *this );
				}
			}

			int GetRefCount()const
			{
				return m_pUseCount->load();
			}

			ManagerType * GetManager()const
			{
				return m_pManager;
			}

		private:
			void _setName( String const & p_strName )
			{
				std::lock_guard< std::mutex > l_lock( m_nameMutex );
				m_strName = p_strName;
			}

		protected:
			std::shared_ptr< std::atomic< int > > m_pUseCount;
			ManagerType * m_pManager;

		private:
			String m_strName;
			mutable std::mutex m_nameMutex;
		};
	}

	namespace Templates
	{
		template< class T >
		bool Manager< T >::_renameElement( Resources::Resource< T > & p_resource, String const & p_strName )
		{
			MultiThreading::ScopedLock l_lock( m_mutex );
			String l_strOldName = p_resource.GetName();
			bool l_bReturn = l_strOldName == p_strName;

			if ( !l_bReturn && m_mapElements.find( p_strName ) == m_mapElements.end() )
			{
				typename ElementPtrMap::iterator l_it = m_mapElements.find( l_strOldName );
				ElementPtr l_pRegistered;

				if ( l_it != m_mapElements.end() && l_it->second && static_cast< Resources::Resource< T > * >( l_it->second.get() ) == &p_resource )
				{
					l_pRegistered = std::move( l_it->second );
					m_mapElements.erase( l_it );
				}

				p_resource._setName( p_strName );

				if ( l_pRegistered )
				{
					m_mapElements.insert( std::make_pair( p_strName, std::move( l_pRegistered ) ) );
				}

				l_bReturn = true;
			}

			return l_bReturn;
		}

		template< class T >
		void Manager< T >::_releaseElement( Resources::Resource< T > & p_resource )
		{
			ElementPtr l_pReleased;
			{
				MultiThreading::ScopedLock l_lock( m_mutex );
				typename ElementPtrMap::iterator l_it = m_mapElements.find( p_resource.GetName() );

				// Another element may now hold the name: only this resource, or a copy sharing its count, leaves.
				if ( l_it != m_mapElements.end() && l_it->second && static_cast< Resources::Resource< T > * >( l_it->second.get() )->m_pUseCount == p_resource.m_pUseCount )
				{
					l_pReleased = std::move( l_it->second );
					m_mapElements.erase( l_it );
				}
			}
		}
	}
}

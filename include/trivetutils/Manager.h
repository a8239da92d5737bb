#pragma once

#include "trivetutils/RecursiveMutex.h"
#include "trivetutils/ScopedLock.h"
#include "trivetutils/String.h"

#include <map>
#include <memory>

namespace Trivet
{
	namespace Resources
	{
		template< class T > class Resource;
	}

	namespace Templates
	{
		//! A registry of shared elements by name, safe for use from several threads.
		/*!
		Every public operation holds the registry's recursive lock for its whole duration; derived
		registries take the same lock (m_mutex) around their own operations and may call these while
		holding it. The element's name is read with T::GetName. Elements are released outside the lock.
		No two entries share a name; an element stays keyed by the name it had when it was added,
		except when a registered Resource renames itself, which re-keys its entry under the lock.
		*/
		template< class T >
		class Manager
		{
			friend class Resources::Resource< T >;

		public:
			typedef std::shared_ptr< T > ElementPtr;
			typedef std::map< String, ElementPtr > ElementPtrMap;

		public:
			Manager()
			{
			}

			~Manager()
			{
				ElementPtrMap l_mapReleased;
				{
					MultiThreading::ScopedLock l_lock( m_mutex );
					l_mapReleased.swap( m_mapElements );
				}
			}

			//! Registers the element under its name; false, with the registry unchanged, when the name is taken.
			bool AddElement( ElementPtr const & p_element )
			{
				MultiThreading::ScopedLock l_lock( m_mutex );
				return m_mapElements.insert( std::make_pair( String( p_element->GetName() ), p_element ) ).second;
			}

			bool HasElement( String const & p_strName )const
			{
				MultiThreading::ScopedLock l_lock( m_mutex );
				return m_mapElements.find( p_strName ) != m_mapElements.end();
			}

			//! Whether an entry has the element's name; that entry need not hold this very element.
			bool HasElement( ElementPtr const & p_element )const
			{
				MultiThreading::ScopedLock l_lock( m_mutex );
				return HasElement( p_element->GetName() );
			}

			//! The element registered under the name, or an empty pointer.
			ElementPtr GetElementByName( String const & p_strName )const
			{
				MultiThreading::ScopedLock l_lock( m_mutex );
				ElementPtr l_pReturn;
				typename ElementPtrMap::const_iterator l_it = m_mapElements.find( p_strName );

				if ( l_it != m_mapElements.end() )
				{
					l_pReturn = l_it->second;
				}

				return l_pReturn;
			}

			//! Same result as GetElementByName.
			ElementPtr GetElement( String const & p_strName )const
			{
				MultiThreading::ScopedLock l_lock( m_mutex );
				ElementPtr l_pReturn;

				if ( HasElement( p_strName ) )
				{
					l_pReturn = GetElementByName( p_strName );
				}

				return l_pReturn;
			}

			//! Erases the entry of that name and returns the element it held, or an empty pointer.
			ElementPtr RemoveElement( String const & p_strName )
			{
				MultiThreading::ScopedLock l_lock( m_mutex );
				ElementPtr l_pReturn;
				typename ElementPtrMap::iterator l_it = m_mapElements.find( p_strName );

				if ( l_it != m_mapElements.end() )
				{
					l_pReturn = std::move( l_it->second );
					m_mapElements.erase( l_it );
				}

				return l_pReturn;
			}

			//! Removes the entry of the element's name, whatever element that entry holds.
			ElementPtr RemoveElement( ElementPtr const & p_element )
			{
				MultiThreading::ScopedLock l_lock( m_mutex );
				return RemoveElement( p_element->GetName() );
			}

			//! Unregisters the element; the caller's pointer is left as it is.
			void DestroyElement( ElementPtr & p_element )
			{
				ElementPtr l_pRemoved;
				{
					MultiThreading::ScopedLock l_lock( m_mutex );
					l_pRemoved = RemoveElement( p_element );
				}
			}

			//! Empties the registry: every element loses the registry's reference at once.
			void Clear()
			{
				ElementPtrMap l_mapReleased;
				{
					MultiThreading::ScopedLock l_lock( m_mutex );
					l_mapReleased.swap( m_mapElements );
				}
			}

			size_t GetElementCount()const
			{
				MultiThreading::ScopedLock l_lock( m_mutex );
				return m_mapElements.size();
			}

		private:
			//! Not meant to be copied: a copy is an empty registry with a lock of its own.
			Manager( Manager const & )
			{
			}

			//! Not meant to be assigned: changes nothing.
			Manager & operator=( Manager const & )
			{
				return *this;
			}

			//! Renames the resource unless the new name is taken, re-keying its entry when it is registered.
			bool _renameElement( Resources::Resource< T > & p_resource, String const & p_strName );
			//! Erases the resource's entry when that entry is the resource or one of its copies.
			void _releaseElement( Resources::Resource< T > & p_resource );

		protected:
			ElementPtrMap m_mapElements;
			mutable MultiThreading::RecursiveMutex m_mutex;
		};
	}
}

#pragma once

#include "trivetutils/Lockable.h"

namespace Trivet
{
	namespace MultiThreading
	{
		//! Holds a lock for the length of a scope, released on every way out, exceptions included.
		/*!
		The lock class is deduced: `ScopedLock l_lock( m_mutex );`.
		*/
		template< class T >
		class ScopedLock
		{
		public:
			explicit ScopedLock( Lockable< T > & p_lockable )
				: m_pLockable( &p_lockable )
				, m_bOwned( false )
			{
				m_pLockable->Lock();
				m_bOwned = true;
			}

			~ScopedLock()
			{
				if ( m_bOwned )
				{
					m_bOwned = false;
					m_pLockable->Unlock();
				}
			}

			ScopedLock( ScopedLock const & ) = delete;
			ScopedLock & operator=( ScopedLock const & ) = delete;

		private:
			Lockable< T > * m_pLockable;
			bool m_bOwned;
		};

		template< class T > ScopedLock( T & ) -> ScopedLock< T >;
	}
}

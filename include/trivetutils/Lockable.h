#pragma once

namespace Trivet
{
	namespace MultiThreading
	{
		//! The common interface of the lock classes; T is the lock class itself.
		/*!
		TimedLock counts milliseconds. No operation throws: a lock not taken is reported as false.
		The destructor is protected and not virtual: locks are never deleted through this interface.
		*/
		template< class T >
		class Lockable
		{
		public:
			virtual void Lock() = 0;
			virtual bool TryLock() = 0;
			virtual bool TimedLock( unsigned int p_uiMilliseconds ) = 0;
			virtual void Unlock() = 0;

		protected:
			Lockable() = default;
			Lockable( Lockable const & ) = default;
			Lockable & operator=( Lockable const & ) = default;
			~Lockable() = default;
		};
	}
}

#pragma once

#include "trivetutils/NonCopyable.h"

namespace Trivet
{
	namespace Theory
	{
		//! The one object of T, built with T's default constructor on first use and destroyed at process exit.
		/*!
		The first call builds the object exactly once, also when several threads make it together; when T's
		constructor throws, the object stays unbuilt and the next call tries again. T keeps its constructor
		and destructor private and declares friend class AutoSingleton< T >. With default symbol visibility
		every library of the process shares the one object; GetSingleton keeps default visibility also in
		libraries built with hidden visibility, whose inline calls would otherwise make an object of their own.
		*/
		template< class T >
		class AutoSingleton : public NonCopyable
		{
		public:
			__attribute__( ( visibility( "default" ) ) ) static T & GetSingleton()
			{
				// A function-local static gives the once-only, retry-after-throw and destroy-at-exit rules.
				static T s_singleton;
				return s_singleton;
			}

			static T * GetSingletonPtr()
			{
				return &GetSingleton();
			}

		protected:
			AutoSingleton() = default;
			~AutoSingleton() = default;
		};
	}
}

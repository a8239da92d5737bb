#pragma once

namespace Trivet
{
	namespace MultiThreading
	{
		//! What a Thread runs: one function of two possible kinds, with its untyped parameter.
		class ThreadFunctor
		{
		public:
			typedef void ( * VoidFunction )( void * );
			typedef unsigned int ( * UIntFunction )( void * );

		public:
			ThreadFunctor( VoidFunction p_pfnFunction, void * p_pParam );
			ThreadFunctor( UIntFunction p_pfnFunction, void * p_pParam );

			//! Calls the first slot when it is set, otherwise the second (its result is dropped).
			void operator()()const;

		private:
			VoidFunction m_pfnFirst;
			UIntFunction m_pfnSecond;
			void * m_pParam;
		};
	}
}

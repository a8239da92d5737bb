/*
 * Holds a function of one of two signatures with its parameter, so that one call runs whichever
 * was stored. Its result is dropped, and a null function makes the call do nothing.
 */
#include "trivetutils/ThreadFunctor.h"

namespace Trivet
{
	namespace MultiThreading
	{
		ThreadFunctor::ThreadFunctor( VoidFunction p_pfnFunction, void * p_pParam )
			: m_pfnFirst( p_pfnFunction )
			, m_pfnSecond( nullptr )
			, m_pParam( p_pParam )
		{
		}

		ThreadFunctor::ThreadFunctor( UIntFunction p_pfnFunction, void * p_pParam )
			: m_pfnFirst( nullptr )
			, m_pfnSecond( p_pfnFunction )
			, m_pParam( p_pParam )
		{
		}

		void ThreadFunctor::operator()()const
		{
			if ( m_pfnFirst )
			{
				m_pfnFirst( m_pParam );
			}
			else if ( m_pfnSecond )
			{
				m_pfnSecond( m_pParam );
			}
		}
	}
}

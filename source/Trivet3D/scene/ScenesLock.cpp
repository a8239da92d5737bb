/*
 * Gathers the distinct mutexes of the given scenes, sorts them and locks them in ascending order;
 * the destructor unlocks in reverse. Slots from m_uiCount on stay null and are not touched.
 */
#include "Trivet3D/scene/ScenesLock.h"

#include "Trivet3D/scene/Scene.h"

#include "trivetutils/RecursiveMutex.h"

#include <algorithm>
#include <functional>

using Trivet::MultiThreading::RecursiveMutex;

namespace Trivet3D
{
	ScenesLock::ScenesLock( Scene const * p_pFirst, Scene const * p_pSecond, Scene const * p_pThird )
		: m_mutexes{}
		, m_uiCount( 0 )
	{
		for ( Scene const * l_pScene : { p_pFirst, p_pSecond, p_pThird } )
		{
			if ( l_pScene )
			{
				RecursiveMutex * l_pMutex = &l_pScene->GetMutex();

				if ( std::find( m_mutexes.begin(), m_mutexes.begin() + m_uiCount, l_pMutex ) == m_mutexes.begin() + m_uiCount )
				{
					m_mutexes[m_uiCount++] = l_pMutex;
				}
			}
		}

		// std::less orders unrelated pointers consistently, which the built-in comparison does not
		// promise.
		std::sort( m_mutexes.begin(), m_mutexes.begin() + m_uiCount, std::less< RecursiveMutex * >() );

		for ( std::size_t i = 0; i < m_uiCount; ++i )
		{
			m_mutexes[i]->Lock();
		}
	}

	ScenesLock::~ScenesLock()
	{
		for ( std::size_t i = m_uiCount; i > 0; --i )
		{
			m_mutexes[i - 1]->Unlock();
		}
	}
}

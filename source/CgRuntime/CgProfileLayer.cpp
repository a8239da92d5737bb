/*
 * Keeps one process-wide list of layers in order of registration; when two accept the same
 * profile, Find returns the earlier one.
 */
#include "CgRuntime/CgProfileLayer.h"

#include <algorithm>

namespace Trivet
{
	namespace Cg
	{
		namespace
		{
			std::vector< CgProfileLayer * > & Layers()
			{
				// Built on first use, so a layer may register during another source's static
				// initialization.
				static std::vector< CgProfileLayer * > s_layers;
				return s_layers;
			}
		}

		void CgProfileLayer::Register( CgProfileLayer * p_pLayer )
		{
			auto l_lock = CgRegistry::Lock();
			auto & l_layers = Layers();

			if ( p_pLayer && std::find( l_layers.begin(), l_layers.end(), p_pLayer ) == l_layers.end() )
			{
				l_layers.push_back( p_pLayer );
			}
		}

		CgProfileLayer * CgProfileLayer::Find( CGprofile p_eProfile )
		{
			for ( CgProfileLayer * l_pLayer : Layers() )
			{
				if ( l_pLayer->Accepts( p_eProfile ) )
				{
					return l_pLayer;
				}
			}

			return nullptr;
		}
	}
}

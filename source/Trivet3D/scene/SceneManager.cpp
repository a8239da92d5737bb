/*
 * Ties the lifetimes of the four resource managers to that of the scene registry, and hands out
 * scenes by name. At destruction the registry is emptied first, while the managers still exist.
 * Lookup, creation and clearing share one lock.
 */
#include "Trivet3D/scene/SceneManager.h"

#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/MeshManager.h"

#include "trivetutils/FontManager.h"
#include "trivetutils/ImageManager.h"
#include "trivetutils/ScopedLock.h"

#include <vector>

using namespace Trivet;
using namespace Trivet::MultiThreading;
using namespace Trivet::Resources;

namespace Trivet3D
{
	SceneManager::SceneManager()
	{
		// The material manager is handed the image registry, which therefore exists before it.
		std::unique_ptr< ImageManager > l_pImageManager = std::make_unique< ImageManager >();
		m_pMeshManager = std::make_unique< MeshManager >( this );
		m_pMaterialManager = std::make_unique< MaterialManager >( this, l_pImageManager.get() );
		m_pImageManager = std::move( l_pImageManager );
		m_pFontManager = std::make_unique< FontManager >();
	}

	SceneManager::~SceneManager()
	{
		Clear();
		// Reset by hand, since members left to themselves would go in reverse order of
		// declaration, fonts first and meshes last.
		m_pMeshManager.reset();
		m_pMaterialManager.reset();
		m_pImageManager.reset();
		m_pFontManager.reset();
	}

	ScenePtr SceneManager::CreateScene( String const & p_strName )
	{
		// Held over both lookup and insertion, so two threads asking for one name get the same
		// scene.
		ScopedLock l_lock( m_mutex );
		ScenePtr l_pReturn = GetElementByName( p_strName );

		if ( !l_pReturn )
		{
			l_pReturn.reset( new Scene( this, p_strName ) );
			AddElement( l_pReturn );
		}

		return l_pReturn;
	}

	void SceneManager::ClearScenes()
	{
		ScopedLock l_lock( m_mutex );

		for ( ElementPtrMap::value_type const & l_pair : m_mapElements )
		{
			l_pair.second->ClearScene();
		}
	}
}

/*
 * Keeps the materials by name and carries new and discarded ones to the render thread.
 * CreateMaterial and SetToInitialise fill m_mapToInitialise, DeleteAll fills m_arrayToDelete, and
 * Update empties both. One mutex guards these containers, the registry and the default material;
 * several methods move shared pointers into locals under it so that materials can be destroyed
 * after unlocking. Initialise must run before GetDefaultMaterial has anything to give. Text files
 * go to the scene-script parser, binary ones through Load.
 */
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "Trivet3D/material/MaterialLoader.h"
#include "Trivet3D/material/ShaderManager.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/File.h"
#include "trivetutils/ImageManager.h"
#include "trivetutils/Path.h"
#include "trivetutils/ScopedLock.h"

using namespace Trivet;
using namespace Trivet::MultiThreading;
using namespace Trivet::Resources;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		// Gives 0 at or past the end of the file instead of letting the unsigned difference wrap.
		uint64_t RemainingBytes( File & p_file )
		{
			uint64_t l_uiLength = p_file.GetLength();
			uint64_t l_uiPosition = p_file.Tell();
			return l_uiLength > l_uiPosition ? l_uiLength - l_uiPosition : 0;
		}

		//! The smallest stored material: the name's length and the pass count.
		uint64_t const cuMinMaterialBytes = 4 + 4;
	}

	MaterialManager::MaterialManager( SceneManager * p_pSceneManager, ImageManager * p_pImageManager )
		: m_pSceneManager( p_pSceneManager )
		, m_pImageManager( p_pImageManager )
		, m_pShaderManager( std::make_unique< ShaderManager >() )
	{
	}

	MaterialManager::~MaterialManager()
	{
		m_pShaderManager.reset();
		Clear();
		MaterialPtr l_pDefault;
		MaterialPtrArray l_arrayToDelete;
		{
			// The remaining references move to locals declared outside this block, so they are
			// released after unlocking but while the manager's members still exist.
			ScopedLock l_lock( m_mutex );
			l_pDefault.swap( m_pDefaultMaterial );
			l_arrayToDelete.swap( m_arrayToDelete );
		}
	}

	void MaterialManager::Initialise()
	{
		// Declared before the lock, so it is destroyed after it: an earlier default material is
		// released with the mutex free.
		MaterialPtr l_pPrevious;
		ScopedLock l_lock( m_mutex );
		MaterialPtr l_pDefault = std::make_shared< Material >( this, "DefaultMaterial", 1 );
		l_pDefault->Initialise();
		// Index 0 is valid because the material was just built with one pass.
		l_pDefault->GetPass( 0 )->SetDoubleFace( true );
		l_pPrevious.swap( m_pDefaultMaterial );
		m_pDefaultMaterial = l_pDefault;
	}

	MaterialPtr MaterialManager::GetDefaultMaterial()const
	{
		ScopedLock l_lock( m_mutex );
		return m_pDefaultMaterial;
	}

	MaterialPtr MaterialManager::CreateMaterial( String const & p_strName, int p_iNbPasses )
	{
		// Lookup and registration share one lock, so two threads asking for the same new name get
		// the same material.
		ScopedLock l_lock( m_mutex );
		MaterialPtr l_pReturn = GetElementByName( p_strName );

		if ( !l_pReturn )
		{
			l_pReturn = std::make_shared< Material >( this, p_strName, p_iNbPasses );
			AddElement( l_pReturn );
			Logger::LogMessage( "Material %s created", p_strName.c_str() );
			// Assignment replaces an entry still queued under this name, for instance one whose
			// material DeleteAll took out of the registry; insert would keep the old one.
			m_mapToInitialise[p_strName] = l_pReturn;
		}
		else
		{
			Logger::LogMessage( "Can't create Material %s, already exists", p_strName.c_str() );
			l_pReturn->Ref();
		}

		return l_pReturn;
	}

	std::shared_ptr< Image > MaterialManager::CreateImage( String const & p_strPath )
	{
		ScopedLock l_lock( m_mutex );
		std::shared_ptr< Image > l_pReturn;

		if ( m_pImageManager )
		{
			// The path serves both as the name in the image registry and as the file's location.
			l_pReturn = m_pImageManager->LoadImage( p_strPath, Path( p_strPath ) );
		}
		else
		{
			Logger::LogError( "MaterialManager :: CreateImage - No image registry to load %s", p_strPath.c_str() );
		}

		return l_pReturn;
	}

	// A material that no shared pointer owns, such as the staging one in MaterialLoader, gives an
	// empty pointer here, which the other overload ignores.
	void MaterialManager::SetToInitialise( Material * p_pMaterial )
	{
		if ( p_pMaterial )
		{
			// Only materials held by shared pointers can wait in the queue.
			SetToInitialise( p_pMaterial->weak_from_this().lock() );
		}
	}

	void MaterialManager::SetToInitialise( MaterialPtr const & p_pMaterial )
	{
		if ( p_pMaterial )
		{
			ScopedLock l_lock( m_mutex );
			// The insert does nothing if the name is queued already, so queueing one material
			// twice initialises it once. The key is the name at this moment; a later rename does
			// not move the entry.
			m_mapToInitialise.insert( std::make_pair( p_pMaterial->GetName(), p_pMaterial ) );
		}
	}

	void MaterialManager::Update()
	{
		MaterialPtrArray l_arrayToDelete;
		{
			ScopedLock l_lock( m_mutex );
			MaterialPtrStrMap l_mapToInitialise;
			// The loop runs over a local map, so an entry added to the queue meanwhile cannot
			// disturb it and waits for the next Update.
			l_mapToInitialise.swap( m_mapToInitialise );

			for ( MaterialPtrStrMap::value_type const & l_pair : l_mapToInitialise )
			{
				l_pair.second->Initialise();
			}

			// A material both queued and deleted keeps this reference when the local queue goes at
			// the end of the block, so it is destroyed after unlocking.
			l_arrayToDelete.swap( m_arrayToDelete );
		}

		// The deleted materials, their passes and the passes' renderers go here, on the render thread.
		l_arrayToDelete.clear();
	}

	// The initialisation queue is left as it is, so a material waiting there is still initialised
	// by the next Update before that call drops its deletion reference. Three registered materials
	// and a default one add 4 entries to the deletion list.
	void MaterialManager::DeleteAll()
	{
		ElementPtrMap l_mapElements;
		ScopedLock l_lock( m_mutex );
		l_mapElements.swap( m_mapElements );

		for ( ElementPtrMap::value_type const & l_pair : l_mapElements )
		{
			m_arrayToDelete.push_back( l_pair.second );
		}

		// The default material is not in the registry and needs its own step; GetDefaultMaterial
		// then gives an empty pointer until Initialise runs again.
		if ( m_pDefaultMaterial )
		{
			m_arrayToDelete.push_back( m_pDefaultMaterial );
			m_pDefaultMaterial.reset();
		}
	}

	void MaterialManager::Clear()
	{
		// Released outside the lock.
		MaterialPtrStrMap l_mapToInitialise;
		ElementPtrMap l_mapElements;
		{
			ScopedLock l_lock( m_mutex );
			// Both containers are emptied under one lock, so no other thread sees a cleared
			// registry with the old queue. The deletion list is not touched.
			l_mapToInitialise.swap( m_mapToInitialise );
			l_mapElements.swap( m_mapElements );
		}
	}

	void MaterialManager::GetMaterialNames( std::vector< String > & p_arrayNames )const
	{
		ScopedLock l_lock( m_mutex );
		// Earlier contents of the caller's vector are dropped, so an empty registry gives an empty
		// list.
		p_arrayNames.clear();

		for ( ElementPtrMap::value_type const & l_pair : m_mapElements )
		{
			p_arrayNames.push_back( l_pair.first );
		}
	}

	// Searches the queue's keys, not the registry: a registered material that Update has
	// initialised gives false.
	bool MaterialManager::IsQueued( String const & p_strName )const
	{
		ScopedLock l_lock( m_mutex );
		return m_mapToInitialise.find( p_strName ) != m_mapToInitialise.end();
	}

	std::size_t MaterialManager::GetQueuedCount()const
	{
		ScopedLock l_lock( m_mutex );
		return m_mapToInitialise.size();
	}

	std::size_t MaterialManager::GetDeletionCount()const
	{
		ScopedLock l_lock( m_mutex );
		return m_arrayToDelete.size();
	}

	bool MaterialManager::Write( File & p_file )const
	{
		// Held for the whole write, so the registry cannot change under the iterator. An empty
		// registry writes nothing and succeeds; the first failed write ends the loop.
		ScopedLock l_lock( m_mutex );
		bool l_bReturn = true;
		MaterialLoader l_loader;

		for ( ElementPtrMap::const_iterator l_it = m_mapElements.begin(); l_it != m_mapElements.end() && l_bReturn; ++l_it )
		{
			if ( l_it != m_mapElements.begin() )
			{
				l_bReturn = p_file.WriteText( "\n" ) > 0;
			}

			l_bReturn = l_bReturn && l_loader.SaveToFile( p_file, l_it->second );
		}

		return l_bReturn;
	}

	bool MaterialManager::Read( File & p_file )
	{
		return _parseFile( p_file );
	}

	bool MaterialManager::Save( File & p_file )const
	{
		// The lock spans the count and the materials, so the stored count matches what follows. An
		// empty registry stores a count of 0.
		ScopedLock l_lock( m_mutex );
		uint32_t const l_uiCount = uint32_t( m_mapElements.size() );
		bool l_bReturn = p_file.Write( l_uiCount );

		for ( ElementPtrMap::const_iterator l_it = m_mapElements.begin(); l_it != m_mapElements.end() && l_bReturn; ++l_it )
		{
			l_bReturn = l_it->second->Save( p_file );
		}

		return l_bReturn;
	}

	bool MaterialManager::Load( File & p_file )
	{
		ScopedLock l_lock( m_mutex );
		uint32_t l_uiCount = 0;
		bool l_bReturn = p_file.Read( l_uiCount );

		// Refuses an impossible count before creating a material: 20 bytes left give 20 / 8 = 2,
		// so a count of 3 fails.
		if ( l_bReturn && l_uiCount > RemainingBytes( p_file ) / cuMinMaterialBytes )
		{
			Logger::LogError( "MaterialManager :: Load - %u materials announced, the file holds fewer in %s", l_uiCount, p_file.GetPath().c_str() );
			l_bReturn = false;
		}

		for ( uint32_t i = 0; i < l_uiCount && l_bReturn; ++i )
		{
			// Starts with an empty name so that the test below can tell whether Load gave it one;
			// a stored empty name is dropped as well.
			MaterialPtr l_pMaterial = std::make_shared< Material >( this, String(), 0 );
			l_bReturn = l_pMaterial->Load( p_file );

			// A name that another material holds was not taken by the loaded one, whose name stays empty:
			// the registered material stays and the loaded one is dropped.
			if ( l_bReturn && !l_pMaterial->GetName().empty() )
			{
				// Registered one by one, so materials read before a later failure stay in the
				// registry.
				AddElement( l_pMaterial );
			}
		}

		if ( !l_bReturn )
		{
			Logger::LogError( "MaterialManager :: Load - Can't read the materials of %s", p_file.GetPath().c_str() );
		}

		return l_bReturn;
	}

	bool MaterialManager::_parseFile( File & p_file )
	{
		// Each call uses a new parser, so no parser state passes from one file to the next, and
		// gives it an empty scene node.
		SceneFileParser l_parser( m_pSceneManager );
		return l_parser.ParseFile( p_file, std::shared_ptr< SceneNode >() );
	}
}

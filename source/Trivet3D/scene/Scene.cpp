/*
 * Keeps name-keyed registries of nodes, lights, cameras and geometries around one root node, and
 * draws, merges, renames and clears them. Removed objects leave their registry at once but wait in
 * queues that Render empties first. New geometries also go into a pending map, which the next
 * CreateList turns into buffers. The registries, queues and counters are shared under the scene
 * mutex; work that touches a second scene takes a ScenesLock on both. Clearing must start without
 * the scene lock, because it first posts an event to the root.
 */
#include "Trivet3D/scene/Scene.h"

#include "Trivet3D/main/FrameEvent.h"
#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/AnimationManager.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/PointLight.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/ScenesLock.h"
#include "Trivet3D/scene/SpotLight.h"

#include "trivetutils/ScopedLock.h"

#include <algorithm>
#include <functional>
#include <set>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::MultiThreading;

namespace Trivet3D
{
	namespace
	{
		// Reserved name. CreateSceneNode and _renameNode refuse it for other nodes, and
		// _mergeNodes prefixes a node that carries it.
		char const * const RootNodeName = "RootNode";

		//! Resets the render system's current shader program on the thread that fires it.
		class ResetShaderProgramEvent : public FrameEvent
		{
		public:
			ResetShaderProgramEvent()
				: FrameEvent( FrameEvent::ePreRender )
			{
			}

			bool Apply()override
			{
				// Looked up when the event fires, not when it is posted, so an event that outlives
				// the render system does nothing.
				if ( RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr() )
				{
					l_pRenderSystem->SetCurrentShaderProgram( nullptr );
				}

				return true;
			}
		};

		// Finds an entry by object address instead of by key, and returns end() when the object is
		// absent. The key is not enough: another object may hold that name, and _mergeObjects can
		// register an object under a longer key than its own name. The search is linear.
		template< class T >
		typename std::map< String, std::shared_ptr< T > >::iterator FindByObject( std::map< String, std::shared_ptr< T > > & p_map, void const * p_pObject )
		{
			return std::find_if( p_map.begin(), p_map.end(), [p_pObject]( typename std::map< String, std::shared_ptr< T > >::value_type const & p_pair )
			{
				return static_cast< void const * >( p_pair.second.get() ) == p_pObject;
			} );
		}

		//! The object as the registries hold it (its complete object).
		void const * RegisteredAddress( MovableObject const & p_object )
		{
			void const * l_pReturn = &p_object;

			// The cast to the registry's own pointer type comes before the conversion to void. A
			// base subobject may lie at another address than the derived object, and FindByObject
			// compares raw addresses. A new object type with its own registry needs a case here.
			switch ( p_object.GetType() )
			{
			case MovableObject::eCamera:
				l_pReturn = static_cast< Camera const * >( &p_object );
				break;

			case MovableObject::eGeometry:
				l_pReturn = static_cast< Geometry const * >( &p_object );
				break;

			case MovableObject::eLight:
				l_pReturn = static_cast< Light const * >( &p_object );
				break;
			}

			return l_pReturn;
		}
	}

	Scene::Scene( SceneManager * p_pManager, String const & p_strName )
		: m_strName( p_strName )
		, m_nbFaces( 0 )
		, m_nbVertex( 0 )
		, m_bChanged( false )
		, m_eNormalsMode( eNORMALS_MODE( 0 ) )
		, m_clAmbientLight( 0.0f, 0.0f, 0.0f, 0.0f )
		, m_pManager( p_pManager )
	{
		// The root node is not entered in m_mapNodes, so code that looks nodes up by name has to
		// test for it separately.
		m_pRootNode = std::make_shared< SceneNode >( this, RootNodeName );
		m_pAnimationManager = std::make_unique< AnimationManager >( this );
	}

	// Tears down in three steps: the back pointers to this scene are cut under the lock,
	// ClearScene runs with the lock released because it posts to the root first, then the
	// remaining references are dropped under the lock again.
	Scene::~Scene()
	{
		{
			// Whatever outlives the scene must not reach it any more.
			ScopedLock l_lock( m_mutex );
			_forgetOwnership();
		}
		ClearScene();
		// As a local, this lock is released at the end of the body, before the members and the
		// mutex itself are destroyed.
		ScopedLock l_lock( m_mutex );
		m_pRootCamera.reset();
		m_pRootNode.reset();
		m_pAnimationManager.reset();
		m_mapCameras.clear();
		m_mapNodes.clear();
		m_arrayLightsToDelete.clear();
		m_arrayGeometriesToDelete.clear();
		m_arrayNodesToDelete.clear();
		m_arrayCamerasToDelete.clear();
		m_mapNewGeometries.clear();
	}

	// Returns null for an unknown name. The shared pointer is copied while the lock is held, so
	// the node stays alive for the caller even if another thread removes it right after.
	Scene::SceneNodePtr Scene::GetNode( String const & p_strName )const
	{
		ScopedLock l_lock( m_mutex );
		SceneNodePtr l_pReturn;

		if ( p_strName == RootNodeName )
		{
			l_pReturn = m_pRootNode;
		}
		else
		{
			SceneNodePtrStrMap::const_iterator l_it = m_mapNodes.find( p_strName );

			if ( l_it != m_mapNodes.end() )
			{
				l_pReturn = l_it->second;
			}
		}

		return l_pReturn;
	}

	Scene::GeometryPtr Scene::GetGeometry( String const & p_strName )const
	{
		ScopedLock l_lock( m_mutex );
		GeometryPtr l_pReturn;
		GeometryPtrStrMap::const_iterator l_it = m_mapGeometries.find( p_strName );

		if ( l_it != m_mapGeometries.end() )
		{
			l_pReturn = l_it->second;
		}

		return l_pReturn;
	}

	// Creates a node under the given parent, or under the root when the parent is null. If the
	// name is taken, the existing node is returned with a warning and stays under its present
	// parent; p_pParent is then ignored.
	Scene::SceneNodePtr Scene::CreateSceneNode( String const & p_strName, SceneNode * p_pParent )
	{
		// The parent may belong to another scene, and attaching changes it, so that scene is
		// locked too.
		ScenesLock l_lock( this, p_pParent ? p_pParent->GetScene() : nullptr );
		SceneNodePtr l_pReturn;

		if ( p_strName != RootNodeName && m_mapNodes.find( p_strName ) == m_mapNodes.end() )
		{
			l_pReturn = std::make_shared< SceneNode >( this, p_strName );
			l_pReturn->AttachTo( p_pParent ? p_pParent : m_pRootNode.get() );
			m_mapNodes.insert( std::make_pair( p_strName, l_pReturn ) );
		}
		else
		{
			Logger::LogWarning( "CreateSceneNode - Can't create scene node %s - Another scene node with the same name already exists", p_strName.c_str() );
			l_pReturn = p_strName == RootNodeName ? m_pRootNode : m_mapNodes.find( p_strName )->second;
		}

		return l_pReturn;
	}

	// On a duplicate name this returns null, unlike CreateSceneNode and CreateLight, which look
	// for the existing object to return.
	Scene::CameraPtr Scene::CreateCamera( String const & p_strName, int p_iWidth, int p_iHeight, SceneNodePtr p_pNode, Viewport::eTYPE p_eType )
	{
		ScenesLock l_lock( this, p_pNode ? p_pNode->GetScene() : nullptr );
		CameraPtr l_pReturn;

		if ( m_mapCameras.find( p_strName ) == m_mapCameras.end() )
		{
			Logger::LogMessage( "CreateCamera - Creating Camera %s", p_strName.c_str() );
			// Negative sizes become 0. A plain conversion to unsigned would turn -1 into a huge
			// width.
			unsigned int l_uiWidth = p_iWidth > 0 ? unsigned( p_iWidth ) : 0u;
			unsigned int l_uiHeight = p_iHeight > 0 ? unsigned( p_iHeight ) : 0u;
			l_pReturn.reset( new Camera( this, p_strName, l_uiWidth, l_uiHeight, p_pNode, p_eType ) );

			// The first camera created becomes the root camera; later ones leave it alone.
			if ( !m_pRootCamera )
			{
				m_pRootCamera = l_pReturn;
			}

			m_mapCameras.insert( std::make_pair( p_strName, l_pReturn ) );
		}
		else
		{
			Logger::LogMessage( "CreateCamera - Can't create camera %s - A camera with that name already exists", p_strName.c_str() );
		}

		return l_pReturn;
	}

	// Creates a light of type T, or on a duplicate name returns the existing one if it is a T.
	// Asking for a PointLight under a name held by a DirectionalLight gives null, so callers must
	// check the result.
	template< class T >
	std::shared_ptr< T > Scene::CreateLight( String const & p_strName, SceneNodePtr p_pNode )
	{
		ScenesLock l_lock( this, p_pNode ? p_pNode->GetScene() : nullptr );
		std::shared_ptr< T > l_pReturn;
		LightPtrStrMap::iterator l_it = m_mapLights.find( p_strName );

		if ( l_it == m_mapLights.end() )
		{
			// Plain new is needed: PointLight's constructor is protected and open to Scene as a
			// friend, which std::make_shared is not.
			l_pReturn.reset( new T( this, p_pNode, p_strName ) );
			m_mapLights.insert( std::make_pair( p_strName, l_pReturn ) );
		}
		else
		{
			Logger::LogWarning( "CreateLight - Can't create light %s - A light with that name already exists", p_strName.c_str() );
			l_pReturn = std::dynamic_pointer_cast< T >( l_it->second );
		}

		return l_pReturn;
	}

	// The template body lives in this source file, so other source files can link only to the
	// light types instantiated here. A new light type needs its own line.
	template std::shared_ptr< DirectionalLight > Scene::CreateLight< DirectionalLight >( String const & p_strName, SceneNodePtr p_pNode );
	template std::shared_ptr< PointLight > Scene::CreateLight< PointLight >( String const & p_strName, SceneNodePtr p_pNode );
	template std::shared_ptr< SpotLight > Scene::CreateLight< SpotLight >( String const & p_strName, SceneNodePtr p_pNode );

	// Makes a geometry without mesh or parent node. It is not registered here and does not set
	// m_bChanged; AddGeometry does both once the caller passes it in. A name already registered
	// returns the existing geometry.
	Scene::GeometryPtr Scene::CreatePrimitive( String const & p_strName )
	{
		ScopedLock l_lock( m_mutex );
		GeometryPtr l_pReturn;
		GeometryPtrStrMap::iterator l_it = m_mapGeometries.find( p_strName );

		if ( l_it == m_mapGeometries.end() )
		{
			l_pReturn.reset( new Geometry( this, std::shared_ptr< Mesh >(), SceneNodePtr(), p_strName ) );
		}
		else
		{
			Logger::LogWarning( "CreatePrimitive - Can't create primitive %s - Another primitive with the same name already exists", p_strName.c_str() );
			l_pReturn = l_it->second;
		}

		return l_pReturn;
	}

	// Makes a geometry from a named mesh and registers it. A duplicate geometry name returns null,
	// unlike the overload above, and so does a missing mesh manager or a failed mesh creation.
	Scene::GeometryPtr Scene::CreatePrimitive( String const & p_strName, eMESH_TYPE p_eMeshType, String const & p_strMeshName, std::vector< unsigned int > const & p_arrayFaces, std::vector< float > const & p_arraySizes )
	{
		ScopedLock l_lock( m_mutex );
		GeometryPtr l_pReturn;

		if ( m_mapGeometries.find( p_strName ) != m_mapGeometries.end() )
		{
			Logger::LogMessage( "CreatePrimitive - Can't create primitive %s - Another primitive with the same name already exists", p_strName.c_str() );
			return l_pReturn;
		}

		std::shared_ptr< Mesh > l_pMesh;
		MeshManager * l_pMeshManager = m_pManager ? m_pManager->GetMeshManager() : nullptr;

		if ( l_pMeshManager )
		{
			// A mesh that already has this name is shared as it is: the type, face counts and
			// sizes passed in are then ignored, and its normals are not computed again.
			if ( l_pMeshManager->HasElement( p_strMeshName ) )
			{
				l_pMesh = l_pMeshManager->GetElementByName( p_strMeshName );
			}
			else
			{
				l_pMesh = l_pMeshManager->CreateMesh( p_strMeshName, p_arrayFaces, p_arraySizes, p_eMeshType );
				Logger::LogMessage( "CreatePrimitive - Mesh %s created", p_strMeshName.c_str() );

				if ( l_pMesh )
				{
					l_pMesh->ComputeNormals( false );
					Logger::LogMessage( "CreatePrimitive - Normals setting finished" );
				}
			}
		}

		if ( l_pMesh )
		{
			l_pReturn.reset( new Geometry( this, l_pMesh, SceneNodePtr(), p_strName ) );
			Logger::LogMessage( "CreatePrimitive - Geometry %s created", p_strName.c_str() );
			m_mapGeometries.insert( std::make_pair( p_strName, l_pReturn ) );
			// Entered in both maps: the registry owns it for lookup, the pending map makes the
			// next CreateList build its buffers.
			m_mapNewGeometries[p_strName] = l_pReturn;
			m_bChanged = true;
		}
		else
		{
			Logger::LogMessage( "CreatePrimitive - Can't create primitive %s - Mesh creation failed", p_strName.c_str() );
		}

		return l_pReturn;
	}

	// Registers a node under its own name and leaves its parent untouched. The first holder of a
	// name keeps it; a later node is only reported in the log.
	void Scene::AddNode( SceneNodePtr p_pNode )
	{
		if ( !p_pNode )
		{
			return;
		}

		ScopedLock l_lock( m_mutex );

		if ( !m_mapNodes.insert( std::make_pair( p_pNode->GetName(), p_pNode ) ).second )
		{
			Logger::LogMessage( "AddNode - Can't add node %s - A node with that name already exists", p_pNode->GetName().c_str() );
		}
	}

	void Scene::AddLight( LightPtr p_pLight )
	{
		if ( !p_pLight )
		{
			return;
		}

		ScopedLock l_lock( m_mutex );

		if ( !m_mapLights.insert( std::make_pair( p_pLight->GetName(), p_pLight ) ).second )
		{
			Logger::LogMessage( "AddLight - Can't add light %s - A light with that name already exists", p_pLight->GetName().c_str() );
		}
	}

	void Scene::AddGeometry( GeometryPtr p_pGeometry )
	{
		if ( !p_pGeometry )
		{
			return;
		}

		ScopedLock l_lock( m_mutex );

		// Only a geometry that was really inserted is queued for buffer creation, so a rejected
		// duplicate leaves the pending map and the changed flag as they were.
		if ( m_mapGeometries.insert( std::make_pair( p_pGeometry->GetName(), p_pGeometry ) ).second )
		{
			m_mapNewGeometries[p_pGeometry->GetName()] = p_pGeometry;
			m_bChanged = true;
		}
		else
		{
			Logger::LogMessage( "AddGeometry - Can't add geometry %s - A geometry with that name already exists", p_pGeometry->GetName().c_str() );
		}
	}

	// Takes the node out of the registry and holds a reference to it until the next Render.
	void Scene::RemoveNode( SceneNodePtr p_pNode )
	{
		if ( !p_pNode )
		{
			return;
		}

		ScopedLock l_lock( m_mutex );
		// Searched by address, so a node that merely shares the name of a registered one does not
		// evict it.
		SceneNodePtrStrMap::iterator l_it = FindByObject( m_mapNodes, p_pNode.get() );

		if ( l_it != m_mapNodes.end() )
		{
			m_mapNodes.erase( l_it );
		}

		// Queued even when it was not registered. The queue's reference puts off its release to
		// _deleteToDelete.
		m_arrayNodesToDelete.push_back( p_pNode );
	}

	void Scene::RemoveLight( LightPtr p_pLight )
	{
		if ( !p_pLight )
		{
			return;
		}

		ScopedLock l_lock( m_mutex );
		LightPtrStrMap::iterator l_it = FindByObject( m_mapLights, p_pLight.get() );

		if ( l_it != m_mapLights.end() )
		{
			m_mapLights.erase( l_it );
		}

		m_arrayLightsToDelete.push_back( p_pLight );
	}

	void Scene::RemoveGeometry( GeometryPtr p_pGeometry )
	{
		if ( !p_pGeometry )
		{
			return;
		}

		ScopedLock l_lock( m_mutex );
		GeometryPtrStrMap::iterator l_it = FindByObject( m_mapGeometries, p_pGeometry.get() );

		if ( l_it != m_mapGeometries.end() )
		{
			m_mapGeometries.erase( l_it );
		}

		m_arrayGeometriesToDelete.push_back( p_pGeometry );
	}

	void Scene::RemoveCamera( CameraPtr p_pCamera )
	{
		if ( !p_pCamera )
		{
			return;
		}

		ScopedLock l_lock( m_mutex );
		CameraPtrStrMap::iterator l_it = FindByObject( m_mapCameras, p_pCamera.get() );

		if ( l_it != m_mapCameras.end() )
		{
			m_mapCameras.erase( l_it );
		}

		m_arrayCamerasToDelete.push_back( p_pCamera );
	}

	// Empties the registry into the deletion queue, detaching each node on the way. The root node
	// is not in the map and stays.
	void Scene::RemoveAllNodes()
	{
		ScopedLock l_lock( m_mutex );

		while ( !m_mapNodes.empty() )
		{
			// The local copy keeps the node alive once its entry is erased, so Detach still has an
			// object to work on. The entry goes first, and the loop restarts from begin(), so no
			// iterator is held across Detach.
			SceneNodePtr l_pNode = m_mapNodes.begin()->second;
			m_mapNodes.erase( m_mapNodes.begin() );
			l_pNode->Detach();
			m_arrayNodesToDelete.push_back( l_pNode );
		}
	}

	void Scene::RemoveAllLights()
	{
		ScopedLock l_lock( m_mutex );

		while ( !m_mapLights.empty() )
		{
			LightPtr l_pLight = m_mapLights.begin()->second;
			m_mapLights.erase( m_mapLights.begin() );
			l_pLight->Detach();
			m_arrayLightsToDelete.push_back( l_pLight );
		}
	}

	void Scene::RemoveAllGeometries()
	{
		ScopedLock l_lock( m_mutex );

		while ( !m_mapGeometries.empty() )
		{
			GeometryPtr l_pGeometry = m_mapGeometries.begin()->second;
			m_mapGeometries.erase( m_mapGeometries.begin() );
			l_pGeometry->Detach();
			m_arrayGeometriesToDelete.push_back( l_pGeometry );
		}
	}

	void Scene::RemoveAllCameras()
	{
		ScopedLock l_lock( m_mutex );

		while ( !m_mapCameras.empty() )
		{
			CameraPtr l_pCamera = m_mapCameras.begin()->second;
			m_mapCameras.erase( m_mapCameras.begin() );
			l_pCamera->Detach();
			m_arrayCamerasToDelete.push_back( l_pCamera );
		}
	}

	// Releases lights and geometries at once instead of queueing them, then the nodes, but spares
	// cameras that have a parent together with that parent node. The deletion queues are not
	// touched.
	void Scene::ClearScene()
	{
		// Before the scene lock: posting takes the root's lock, which the render thread holds before this one.
		_resetShaderProgram();
		ScopedLock l_lock( m_mutex );

		while ( !m_mapLights.empty() )
		{
			LightPtr l_pLight = m_mapLights.begin()->second;
			m_mapLights.erase( m_mapLights.begin() );
			l_pLight->Detach();
			l_pLight.reset();
		}

		while ( !m_mapGeometries.empty() )
		{
			GeometryPtr l_pGeometry = m_mapGeometries.begin()->second;
			m_mapGeometries.erase( m_mapGeometries.begin() );
			l_pGeometry->Detach();
			l_pGeometry.reset();
		}

		// The direct parents of cameras are collected before any node is detached, since detaching
		// may change what GetParent returns.
		std::set< SceneNode const * > l_setCameraNodes;

		for ( CameraPtrStrMap::value_type const & l_pair : m_mapCameras )
		{
			if ( l_pair.second->GetParent() )
			{
				l_setCameraNodes.insert( l_pair.second->GetParent() );
			}
		}

		for ( SceneNodePtrStrMap::iterator l_it = m_mapNodes.begin(); l_it != m_mapNodes.end(); )
		{
			if ( l_setCameraNodes.find( l_it->second.get() ) == l_setCameraNodes.end() )
			{
				SceneNodePtr l_pNode = l_it->second;
				// erase returns the next valid iterator, taken before Detach runs. The local copy
				// holds the node until then.
				l_it = m_mapNodes.erase( l_it );
				l_pNode->Detach();
				l_pNode.reset();
			}
			else
			{
				++l_it;
			}
		}

		for ( CameraPtrStrMap::iterator l_it = m_mapCameras.begin(); l_it != m_mapCameras.end(); )
		{
			// Runs after the node pass, so a camera that lost its parent there is dropped as well.
			if ( !l_it->second->GetParent() )
			{
				l_it = m_mapCameras.erase( l_it );
			}
			else
			{
				++l_it;
			}
		}
	}

	std::map< String, bool > Scene::GetGeometriesVisibility()const
	{
		ScopedLock l_lock( m_mutex );
		std::map< String, bool > l_mapReturn;

		for ( GeometryPtrStrMap::value_type const & l_pair : m_mapGeometries )
		{
			// The parent node's visibility decides when there is one; the geometry's own flag
			// counts only while it is unattached. A visible geometry on a hidden node is reported
			// as false.
			SceneNode const * l_pNode = l_pair.second->GetParent();
			l_mapReturn.insert( std::make_pair( l_pair.first, l_pNode ? l_pNode->IsVisible() : l_pair.second->IsVisible() ) );
		}

		return l_mapReturn;
	}

	// With pending geometries, only those get buffers and the counters cover just them. Without
	// any, the whole tree is walked from the root. Both paths add to the counters by reference, so
	// they are set to zero first.
	void Scene::CreateList( eNORMALS_MODE p_eNormalsMode, bool p_bShowNormals )
	{
		ScopedLock l_lock( m_mutex );
		m_nbFaces = 0;
		m_nbVertex = 0;
		m_eNormalsMode = p_eNormalsMode;

		if ( !m_mapNewGeometries.empty() )
		{
			for ( GeometryPtrStrMap::value_type const & l_pair : m_mapNewGeometries )
			{
				l_pair.second->CreateBuffers( p_eNormalsMode, m_nbFaces, m_nbVertex );
			}

			// Once emptied, the next call takes the tree path unless new geometries arrive.
			m_mapNewGeometries.clear();
		}
		else
		{
			m_pRootNode->CreateList( p_eNormalsMode, p_bShowNormals, m_nbFaces, m_nbVertex );
		}

		Logger::LogMessage( "CreateList - %s - NbVertex : %u - NbFaces : %u", m_strName.c_str(), m_nbVertex, m_nbFaces );
		m_bChanged = false;
	}

	// Draws one frame in a fixed order: queued removals, animations, ambient light, lights, node
	// tree, end of lights. The lights have to be set up before the tree is drawn and ended after
	// it.
	void Scene::Render( ePRIMITIVE_TYPE p_eDisplayMode, float )
	{
		// Runs before the frame's lock is taken and uses its own, so removed objects are released
		// before anything is drawn.
		_deleteToDelete();
		ScopedLock l_lock( m_mutex );
		m_pAnimationManager->Update();

		if ( RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr() )
		{
			l_pRenderSystem->RenderAmbientLight( m_clAmbientLight );
		}

		for ( LightPtrStrMap::value_type const & l_pair : m_mapLights )
		{
			l_pair.second->Render( p_eDisplayMode );
		}

		m_pRootNode->Render( p_eDisplayMode );

		for ( LightPtrStrMap::value_type const & l_pair : m_mapLights )
		{
			l_pair.second->EndRender();
		}
	}

	// Moves the content of another scene into this one and then clears the other. A null scene or
	// this scene itself is ignored. The ambient light is replaced by the other scene's.
	void Scene::Merge( std::shared_ptr< Scene > p_pScene )
	{
		if ( !p_pScene || p_pScene.get() == this )
		{
			return;
		}

		{
			ScenesLock l_lock( this, p_pScene.get() );
			std::set< void const * > l_setMoved;
			// Nodes go first: _mergedName treats the names in m_mapNodes as taken, so the objects
			// must see the final node names.
			_mergeNodes( *p_pScene );
			_mergeObjects( *p_pScene, p_pScene->m_mapLights, m_mapLights, l_setMoved );
			_mergeObjects( *p_pScene, p_pScene->m_mapCameras, m_mapCameras, l_setMoved );
			_mergeObjects( *p_pScene, p_pScene->m_mapGeometries, m_mapGeometries, l_setMoved );
			// The pending map comes after the geometry registry and shares l_setMoved with it, so
			// a geometry found in both is renamed and moved once.
			_mergeObjects( *p_pScene, p_pScene->m_mapNewGeometries, m_mapNewGeometries, l_setMoved );
			// Nodes and objects that came along without being registered.
			_adopt( *m_pRootNode, *p_pScene );
			m_bChanged = true;
			m_clAmbientLight = p_pScene->m_clAmbientLight;

			// The other scene's root camera came along: it is this scene's first camera when there was none.
			if ( p_pScene->m_pRootCamera && p_pScene->m_pRootCamera->GetScene() == this )
			{
				if ( !m_pRootCamera )
				{
					m_pRootCamera = p_pScene->m_pRootCamera;
				}

				p_pScene->m_pRootCamera.reset();
			}
		}

		// Called after the block has released both locks, as ClearScene posts to the root before
		// it locks its scene.
		p_pScene->ClearScene();
	}

	void Scene::SetAmbientLight( Colour const & p_clColour )
	{
		ScopedLock l_lock( m_mutex );
		m_clAmbientLight = p_clColour;
	}

	Colour Scene::GetAmbientLight()const
	{
		ScopedLock l_lock( m_mutex );
		return m_clAmbientLight;
	}

	unsigned int Scene::GetNbFaces()const
	{
		ScopedLock l_lock( m_mutex );
		return m_nbFaces;
	}

	unsigned int Scene::GetNbVertex()const
	{
		ScopedLock l_lock( m_mutex );
		return m_nbVertex;
	}

	eNORMALS_MODE Scene::GetNormalsMode()const
	{
		ScopedLock l_lock( m_mutex );
		return m_eNormalsMode;
	}

	std::size_t Scene::GetNbNodesToDelete()const
	{
		ScopedLock l_lock( m_mutex );
		return m_arrayNodesToDelete.size();
	}

	std::size_t Scene::GetNbObjectsToDelete()const
	{
		ScopedLock l_lock( m_mutex );
		return m_arrayLightsToDelete.size() + m_arrayGeometriesToDelete.size() + m_arrayCamerasToDelete.size();
	}

	std::size_t Scene::GetNbNewGeometries()const
	{
		ScopedLock l_lock( m_mutex );
		return m_mapNewGeometries.size();
	}

	// Drops the queues' references. Geometries are detached explicitly first; an object that
	// others still share lives on.
	void Scene::_deleteToDelete()
	{
		ScopedLock l_lock( m_mutex );
		m_arrayLightsToDelete.clear();

		for ( GeometryPtr const & l_pGeometry : m_arrayGeometriesToDelete )
		{
			l_pGeometry->Detach();
		}

		m_arrayGeometriesToDelete.clear();
		m_arrayNodesToDelete.clear();
		m_arrayCamerasToDelete.clear();
	}

	// Moves the registered nodes over, renaming those whose name is taken. Children of the other
	// root go under this root, while deeper nodes keep their parent, so the shape of each subtree
	// is preserved.
	void Scene::_mergeNodes( Scene & p_other )
	{
		for ( SceneNodePtrStrMap::value_type const & l_pair : p_other.m_mapNodes )
		{
			SceneNodePtr const & l_pNode = l_pair.second;
			String l_strName = l_pNode->GetName();

			// Free in the registry, and among the children of the node's future parent.
			SceneNode * l_pParent = l_pNode->GetParent() == p_other.m_pRootNode.get() ? m_pRootNode.get() : l_pNode->GetParent();

			// Prefixes until the name is free. From a scene called B, a node Box becomes B_Box,
			// and B_B_Box if that is taken too. The prefix always adds at least the underscore, so
			// the name changes on each turn.
			while ( m_mapNodes.find( l_strName ) != m_mapNodes.end() || ( l_pParent && !l_pParent->_isChildNameFree( l_strName, l_pNode.get() ) ) || l_strName == RootNodeName )
			{
				l_strName = p_other.m_strName + "_" + l_strName;
			}

			if ( l_pNode->GetParent() == p_other.m_pRootNode.get() )
			{
				l_pNode->Detach();
				l_pNode->_setName( l_strName );
				l_pNode->_setScene( this );
				l_pNode->AttachTo( m_pRootNode.get() );
			}
			else
			{
				if ( SceneNode * l_pParentNode = l_pNode->GetParent() )
				{
					// The parent keeps its children by name, so its key has to follow the new
					// name.
					l_pParentNode->_rekeyChild( l_pNode.get(), l_strName );
				}

				l_pNode->_setName( l_strName );
				l_pNode->_setScene( this );
			}

			m_mapNodes.insert( std::make_pair( l_strName, l_pNode ) );
		}

		// Cleared only after the loop, which iterates over this map and holds references to its
		// pointers.
		p_other.m_mapNodes.clear();
	}

	// Finds a free name for an object about to move, without changing anything. A name is taken if
	// a node of this scene has it, if another object has it in the destination registry, or if the
	// future parent holds another object under it. The object itself never blocks its own name.
	template< class T >
	String Scene::_mergedName( Scene const & p_other, MovableObject const & p_object, std::map< String, std::shared_ptr< T > > const & p_destination )const
	{
		String l_strName = p_object.GetName();
		void const * l_pAddress = RegisteredAddress( p_object );
		SceneNode const * l_pParent = p_object.GetParent() == p_other.m_pRootNode.get() ? m_pRootNode.get() : p_object.GetParent();
		auto l_isTaken = [&]( String const & p_strName )
		{
			typename std::map< String, std::shared_ptr< T > >::const_iterator l_it = p_destination.find( p_strName );
			return m_mapNodes.find( p_strName ) != m_mapNodes.end()
				|| ( l_it != p_destination.end() && static_cast< void const * >( l_it->second.get() ) != l_pAddress )
				|| ( l_pParent && !l_pParent->_isObjectNameFree( p_strName, &p_object ) );
		};

		while ( l_isTaken( l_strName ) )
		{
			l_strName = p_other.m_strName + "_" + l_strName;
		}

		return l_strName;
	}

	// Moves one registry into its counterpart. The node pass must have run before, and p_setMoved
	// must be the same set for each call of one merge.
	template< class T >
	void Scene::_mergeObjects( Scene & p_other, std::map< String, std::shared_ptr< T > > & p_source, std::map< String, std::shared_ptr< T > > & p_destination, std::set< void const * > & p_setMoved )
	{
		for ( typename std::map< String, std::shared_ptr< T > >::value_type const & l_pair : p_source )
		{
			std::shared_ptr< T > const & l_pObject = l_pair.second;

			// A pending geometry already moved with the geometry registry keeps the name it was given there.
			if ( p_setMoved.insert( l_pObject.get() ).second )
			{
				String l_strName = _mergedName( p_other, *l_pObject, p_destination );

				if ( l_pObject->GetParent() == p_other.m_pRootNode.get() )
				{
					l_pObject->Detach();
					l_pObject->_setName( l_strName );
					l_pObject->_setScene( this );
					m_pRootNode->AttachObject( l_pObject.get() );
				}
				else
				{
					if ( SceneNode * l_pNode = l_pObject->GetParent() )
					{
						l_pNode->_rekeyObject( l_pObject.get(), l_strName );
					}

					l_pObject->_setName( l_strName );
					l_pObject->_setScene( this );
				}
			}

			String l_strKey = l_pObject->GetName();

			// The key may still be held by a different object, as an already moved object was
			// checked against another map. The key is then prefixed, while the object's own name
			// stays. An entry that is this same object ends the loop, and the insert below changes
			// nothing.
			while ( p_destination.find( l_strKey ) != p_destination.end() && p_destination.find( l_strKey )->second != l_pObject )
			{
				l_strKey = p_other.m_strName + "_" + l_strKey;
			}

			p_destination.insert( std::make_pair( l_strKey, l_pObject ) );
		}

		p_source.clear();
	}

	// Walks the whole tree below p_node and hands over whatever still points to the other scene.
	// It goes on below nodes that already belong to this scene, since strangers can hang under
	// them.
	void Scene::_adopt( SceneNode & p_node, Scene const & p_other )
	{
		if ( p_node.GetScene() == &p_other )
		{
			p_node._setScene( this );
		}

		for ( SceneNode::MovableObjectStrMap::value_type const & l_pair : p_node.GetAttachedObjects() )
		{
			if ( l_pair.second->GetScene() == &p_other )
			{
				l_pair.second->_setScene( this );
			}
		}

		for ( SceneNode::SceneNodeStrMap::value_type const & l_pair : p_node.GetChilds() )
		{
			_adopt( *l_pair.second, p_other );
		}
	}

	// Renames a node in the registry, in its parent and in itself, or changes nothing and returns
	// false. All checks come before the first change, so the three never disagree. An unregistered
	// node may take a name that the registry holds, provided its parent has it free.
	bool Scene::_renameNode( SceneNode & p_node, String const & p_strName )
	{
		ScopedLock l_lock( m_mutex );
		SceneNodePtrStrMap::iterator l_it = FindByObject( m_mapNodes, &p_node );
		SceneNodePtrStrMap::iterator l_itTaken = m_mapNodes.find( p_strName );
		bool l_bReturn = true;

		if ( &p_node == m_pRootNode.get() || p_strName == RootNodeName )
		{
			Logger::LogWarning( "SceneNode :: SetName - Can't rename scene node %s to %s - The root node keeps its name", p_node.GetName().c_str(), p_strName.c_str() );
			l_bReturn = false;
		}
		else if ( l_it != m_mapNodes.end() && l_itTaken != m_mapNodes.end() && l_itTaken != l_it )
		{
			Logger::LogWarning( "SceneNode :: SetName - Can't rename scene node %s to %s - Another scene node with the same name already exists", p_node.GetName().c_str(), p_strName.c_str() );
			l_bReturn = false;
		}
		else if ( p_node.GetParent() && !p_node.GetParent()->_isChildNameFree( p_strName, &p_node ) )
		{
			Logger::LogWarning( "SceneNode :: SetName - Can't rename scene node %s to %s - Another child of %s has that name", p_node.GetName().c_str(), p_strName.c_str(), p_node.GetParent()->GetName().c_str() );
			l_bReturn = false;
		}
		else
		{
			if ( l_it != m_mapNodes.end() )
			{
				// Keeps the node alive between erasing the old key and inserting the new one.
				SceneNodePtr l_pNode = l_it->second;
				m_mapNodes.erase( l_it );
				m_mapNodes.insert( std::make_pair( p_strName, l_pNode ) );
			}

			if ( p_node.GetParent() )
			{
				p_node.GetParent()->_rekeyChild( &p_node, p_strName );
			}

			p_node._setName( p_strName );
		}

		return l_bReturn;
	}

	// Checks, and with p_bApply also performs, the change of one key. It returns false only when
	// the object is registered here and a different object holds the new name. An object absent
	// from the map counts as success, as there is nothing to change.
	template< class T >
	bool Scene::_rekey( std::map< String, std::shared_ptr< T > > & p_map, MovableObject const & p_object, String const & p_strName, bool p_bApply )
	{
		void const * l_pAddress = RegisteredAddress( p_object );
		typename std::map< String, std::shared_ptr< T > >::iterator l_it = FindByObject( p_map, l_pAddress );
		typename std::map< String, std::shared_ptr< T > >::iterator l_itTaken = p_map.find( p_strName );
		bool l_bReturn = l_it == p_map.end() || l_itTaken == p_map.end() || l_itTaken == l_it;

		if ( l_bReturn && p_bApply && l_it != p_map.end() )
		{
			std::shared_ptr< T > l_pObject = l_it->second;
			p_map.erase( l_it );
			p_map.insert( std::make_pair( p_strName, l_pObject ) );
		}

		return l_bReturn;
	}

	// Renames a camera, light or geometry in two passes, so that a refusal by any registry or by
	// the parent node comes before the first change.
	bool Scene::_renameObject( MovableObject & p_object, String const & p_strName )
	{
		ScopedLock l_lock( m_mutex );
		bool l_bReturn = false;

		for ( int l_iPass = 0; l_iPass < 2; ++l_iPass )
		{
			// The first pass checks every registry, the second applies.
			bool l_bApply = l_iPass == 1;

			switch ( p_object.GetType() )
			{
			case MovableObject::eCamera:
				l_bReturn = _rekey( m_mapCameras, p_object, p_strName, l_bApply );
				break;

			case MovableObject::eGeometry:
				// A geometry can sit in both maps, and both must accept the name. If only the
				// registry did, changing it straight away would leave the pending map with the old
				// key.
				l_bReturn = _rekey( m_mapGeometries, p_object, p_strName, l_bApply ) && _rekey( m_mapNewGeometries, p_object, p_strName, l_bApply );
				break;

			case MovableObject::eLight:
				l_bReturn = _rekey( m_mapLights, p_object, p_strName, l_bApply );
				break;
			}

			if ( !l_bApply )
			{
				if ( !l_bReturn )
				{
					Logger::LogWarning( "MovableObject :: SetName - Can't rename %s to %s - Another object of that kind has that name", p_object.GetName().c_str(), p_strName.c_str() );
					// Leaves the pass loop, so the applying pass is not reached and l_bReturn
					// stays false.
					break;
				}

				if ( p_object.GetParent() && !p_object.GetParent()->_isObjectNameFree( p_strName, &p_object ) )
				{
					Logger::LogWarning( "MovableObject :: SetName - Can't rename %s to %s - Node %s holds another object of that name", p_object.GetName().c_str(), p_strName.c_str(), p_object.GetParent()->GetName().c_str() );
					l_bReturn = false;
					break;
				}
			}
		}

		if ( l_bReturn )
		{
			// Reached only when both passes succeeded. The parent's key and the object's own name
			// follow the registries.
			if ( p_object.GetParent() )
			{
				p_object.GetParent()->_rekeyObject( &p_object, p_strName );
			}

			p_object._setName( p_strName );
		}

		return l_bReturn;
	}

	// Sets the scene pointer to null in whatever still refers to this scene: the tree, the
	// registries, the pending map and the deletion queues. The caller must hold the scene lock.
	void Scene::_forgetOwnership()
	{
		auto l_forgetObject = [this]( MovableObject * p_pObject )
		{
			// Objects that have moved to another scene, for instance by a merge, keep their new
			// owner.
			if ( p_pObject && p_pObject->GetScene() == this )
			{
				p_pObject->_setScene( nullptr );
			}
		};
		// The node, its objects and its whole subtree.
		std::function< void( SceneNode * ) > l_forgetNode = [this, &l_forgetObject, &l_forgetNode]( SceneNode * p_pNode )
		{
			if ( p_pNode && p_pNode->GetScene() == this )
			{
				// Cleared before descending. A node reached again through m_mapNodes or the
				// deletion queue then fails the test above, so its subtree is not walked twice.
				p_pNode->_setScene( nullptr );

				for ( SceneNode::MovableObjectStrMap::value_type const & l_pair : p_pNode->GetAttachedObjects() )
				{
					l_forgetObject( l_pair.second );
				}

				for ( SceneNode::SceneNodeStrMap::value_type const & l_pair : p_pNode->GetChilds() )
				{
					l_forgetNode( l_pair.second );
				}
			}
		};

		l_forgetNode( m_pRootNode.get() );
		l_forgetObject( m_pRootCamera.get() );

		// Registered nodes may hang outside the root's tree, so they are visited on their own as
		// well.
		for ( SceneNodePtrStrMap::value_type const & l_pair : m_mapNodes )
		{
			l_forgetNode( l_pair.second.get() );
		}

		for ( SceneNodePtr const & l_pNode : m_arrayNodesToDelete )
		{
			l_forgetNode( l_pNode.get() );
		}

		for ( CameraPtrStrMap::value_type const & l_pair : m_mapCameras )
		{
			l_forgetObject( l_pair.second.get() );
		}

		for ( CameraPtr const & l_pCamera : m_arrayCamerasToDelete )
		{
			l_forgetObject( l_pCamera.get() );
		}

		for ( LightPtr const & l_pLight : m_arrayLightsToDelete )
		{
			l_forgetObject( l_pLight.get() );
		}

		for ( GeometryPtr const & l_pGeometry : m_arrayGeometriesToDelete )
		{
			l_forgetObject( l_pGeometry.get() );
		}

		for ( GeometryPtrStrMap::value_type const & l_pair : m_mapNewGeometries )
		{
			l_forgetObject( l_pair.second.get() );
		}

		for ( LightPtrStrMap::value_type const & l_pair : m_mapLights )
		{
			l_forgetObject( l_pair.second.get() );
		}

		for ( GeometryPtrStrMap::value_type const & l_pair : m_mapGeometries )
		{
			l_forgetObject( l_pair.second.get() );
		}
	}

	// With a root, the reset is posted as a pre-render event and happens on the thread that fires
	// it. Without one there is nobody to post to, so the program is reset directly on the calling
	// thread; with no render system either, nothing happens.
	void Scene::_resetShaderProgram()
	{
		if ( Root * l_pRoot = Root::GetSingletonPtr() )
		{
			l_pRoot->PostEvent( std::make_shared< ResetShaderProgramEvent >() );
		}
		else if ( RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr() )
		{
			l_pRenderSystem->SetCurrentShaderProgram( nullptr );
		}
	}
}

#pragma once

#include "Trivet3D/render_system/PrimitiveType.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Viewport.h"

#include "trivetutils/Colour.h"
#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/RecursiveMutex.h"
#include "trivetutils/String.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Trivet3D
{
	class AnimationManager;
	class Camera;
	class Geometry;
	class Light;
	class MovableObject;
	class SceneManager;
	class SceneNode;
	class Ray;
	class Submesh;
	class Face;
	class Vertex;
	class Importer;

	//! One named world: the node tree under "RootNode", and the registries of its nodes, cameras, lights
	//! and geometries.
	/*!
	Every registry operation holds the scene's recursive lock, which Render holds for the whole drawing,
	so the host may edit the scene while the render thread draws it. Removed objects stay alive until the
	start of the next Render, on the render thread.
	Registries are ordered by name. Removing and renaming find an object by its own pointer, so an entry
	never names another object than the one it holds; a node created with an empty name is registered under
	the empty name although it is named "SceneNode_<n>".
	*/
	class Scene : public Trivet::Utils::Serialisable, public Trivet::Utils::Textable, public MemoryTraced< Scene >
	{
		friend class MovableObject;
		friend class SceneNode;

	public:
		typedef std::shared_ptr< SceneNode > SceneNodePtr;
		typedef std::shared_ptr< Camera > CameraPtr;
		typedef std::shared_ptr< Light > LightPtr;
		typedef std::shared_ptr< Geometry > GeometryPtr;
		typedef std::map< Trivet::String, SceneNodePtr > SceneNodePtrStrMap;
		typedef std::map< Trivet::String, CameraPtr > CameraPtrStrMap;
		typedef std::map< Trivet::String, LightPtr > LightPtrStrMap;
		typedef std::map< Trivet::String, GeometryPtr > GeometryPtrStrMap;

	public:
		Scene( SceneManager * p_pManager, Trivet::String const & p_strName );
		virtual ~Scene();
		Scene( Scene const & ) = delete;
		Scene & operator=( Scene const & ) = delete;

		//! The root node for "RootNode", else the registered node, else empty.
		SceneNodePtr GetNode( Trivet::String const & p_strName )const;
		GeometryPtr GetGeometry( Trivet::String const & p_strName )const;
		//! A new node under the parent (the root node when null), registered; the registered node (the root
		//! node for "RootNode") with a warning when the name is taken.
		SceneNodePtr CreateSceneNode( Trivet::String const & p_strName, SceneNode * p_pParent = nullptr );
		//! A new camera on the node, registered; the first one becomes the root camera. Empty, with a message,
		//! when the name is taken.
		CameraPtr CreateCamera( Trivet::String const & p_strName, int p_iWidth, int p_iHeight, SceneNodePtr p_pNode, Viewport::eTYPE p_eType );
		//! A new light of kind T (DirectionalLight, PointLight or SpotLight) on the node, registered.
		/*!
		When the name is taken it logs a warning and gives the registered light, or an empty pointer when
		that light is of another kind.
		*/
		template< class T > std::shared_ptr< T > CreateLight( Trivet::String const & p_strName, SceneNodePtr p_pNode );
		//! A geometry without mesh nor node, not registered; the registered one, with a warning, when the
		//! name is taken.
		GeometryPtr CreatePrimitive( Trivet::String const & p_strName );
		//! A geometry of the mesh of that name (created with the type, face counts and sizes when the mesh
		//! manager has none), registered and queued for its buffers; empty when the name is taken or no
		//! mesh could be had.
		GeometryPtr CreatePrimitive( Trivet::String const & p_strName, eMESH_TYPE p_eMeshType, Trivet::String const & p_strMeshName, std::vector< unsigned int > const & p_arrayFaces, std::vector< float > const & p_arraySizes );
		//! Register the object under its name; a taken name is logged and the registry kept. Nothing is attached.
		void AddNode( SceneNodePtr p_pNode );
		void AddLight( LightPtr p_pLight );
		//! Also queues the geometry for its buffers and marks the scene changed.
		void AddGeometry( GeometryPtr p_pGeometry );
		//! Unregister the object and keep it until the next Render; it stays attached until then.
		void RemoveNode( SceneNodePtr p_pNode );
		void RemoveLight( LightPtr p_pLight );
		void RemoveGeometry( GeometryPtr p_pGeometry );
		void RemoveCamera( CameraPtr p_pCamera );
		//! Detach and unregister every object of the kind, kept until the next Render.
		void RemoveAllNodes();
		void RemoveAllLights();
		void RemoveAllGeometries();
		void RemoveAllCameras();
		//! Releases every light and geometry, every node that carries no camera, and every camera on no node.
		void ClearScene();
		//! Geometry name to the visibility of its node (its own flag when it hangs on no node).
		std::map< Trivet::String, bool > GetGeometriesVisibility()const;
		//! Builds the buffers of the queued geometries, or of every geometry of the tree when none is queued.
		void CreateList( eNORMALS_MODE p_eNormalsMode, bool p_bShowNormals );
		//! Releases the removed objects, then draws: animations, ambient light, lights, node tree, end of the lights.
		void Render( ePRIMITIVE_TYPE p_eDisplayMode, float p_fFrameTime );
		//! Moves every node and object of the other scene into this one, then clears the other.
		/*!
		An incoming object whose name is taken in this scene's node registry, in the registry of its own kind,
		or on its node, is renamed "<other scene>_<name>" (as often as needed). Nodes and objects under the
		other scene's root node move under this one's; every moved object then belongs to this scene. The other
		scene's root camera becomes this one's when this one has none.
		Both scenes are locked in the one order every multi-scene lock follows (ScenesLock).
		*/
		void Merge( std::shared_ptr< Scene > p_pScene );
		bool Write( Trivet::Utils::File & p_file )const override;
		bool Read( Trivet::Utils::File & p_file ) override;
		bool Save( Trivet::Utils::File & p_file )const override;
		bool Load( Trivet::Utils::File & p_file ) override;
		void Select( Ray * p_pRay, GeometryPtr & p_pGeometry, std::shared_ptr< Submesh > & p_pSubmesh, std::shared_ptr< Face > * p_ppFace, Vertex * p_pVertex );
		bool ImportExternal( Trivet::String const & p_strPath, Importer * p_pImporter );

		Trivet::String GetName()const { return m_strName; }
		SceneNodePtr GetRootNode()const { return m_pRootNode; }
		CameraPtr GetRootCamera()const { return m_pRootCamera; }
		unsigned int GetNbGeometries()const { return static_cast< unsigned int >( m_mapGeometries.size() ); }
		//! The counts and the normals mode of the last CreateList.
		unsigned int GetNbFaces()const;
		unsigned int GetNbVertex()const;
		eNORMALS_MODE GetNormalsMode()const;
		bool HasChanged()const { return m_bChanged; }
		void SetAmbientLight( Trivet::Math::Colour const & p_clColour );
		Trivet::Math::Colour GetAmbientLight()const;
		SceneManager * GetManager()const { return m_pManager; }
		//! The scene's animations, advanced by every Render.
		AnimationManager * GetAnimationManager()const { return m_pAnimationManager.get(); }
		//! The scene lock, for a host that walks the registries while the render thread draws.
		Trivet::MultiThreading::RecursiveMutex & GetMutex()const { return m_mutex; }

		//! The registries; no lock is taken.
		SceneNodePtrStrMap::const_iterator GetNodesIterator()const { return m_mapNodes.begin(); }
		SceneNodePtrStrMap::const_iterator GetNodesEnd()const { return m_mapNodes.end(); }
		LightPtrStrMap::const_iterator GetLightsIterator()const { return m_mapLights.begin(); }
		LightPtrStrMap::const_iterator GetLightsEnd()const { return m_mapLights.end(); }
		GeometryPtrStrMap::const_iterator GetGeometriesIterator()const { return m_mapGeometries.begin(); }
		GeometryPtrStrMap::const_iterator GetGeometriesEnd()const { return m_mapGeometries.end(); }
		CameraPtrStrMap::const_iterator GetCamerasIterator()const { return m_mapCameras.begin(); }
		CameraPtrStrMap::const_iterator GetCamerasEnd()const { return m_mapCameras.end(); }
		LightPtrStrMap GetLights()const { return m_mapLights; }
		//! The number of objects of each kind awaiting release.
		std::size_t GetNbNodesToDelete()const;
		std::size_t GetNbObjectsToDelete()const;
		std::size_t GetNbNewGeometries()const;

	private:
		void _deleteToDelete();
		bool _writeLights( Trivet::Utils::File & p_file )const;
		bool _writeGeometries( Trivet::Utils::File & p_file )const;
		bool _saveLights( Trivet::Utils::File & p_file )const;
		bool _saveGeometries( Trivet::Utils::File & p_file )const;
		bool _loadLights( Trivet::Utils::File & p_file );
		bool _loadGeometries( Trivet::Utils::File & p_file );
		void _mergeNodes( Scene & p_other );
		//! p_setMoved holds the objects already moved by this merge, which keep the name they were given.
		template< class T > void _mergeObjects( Scene & p_other, std::map< Trivet::String, std::shared_ptr< T > > & p_source, std::map< Trivet::String, std::shared_ptr< T > > & p_destination, std::set< void const * > & p_setMoved );
		//! Every node and attached object of the subtree that still belongs to the other scene now belongs to this one.
		void _adopt( SceneNode & p_node, Scene const & p_other );
		//! A name, prefixed by the other scene's name as often as needed, under which the object may enter.
		template< class T > Trivet::String _mergedName( Scene const & p_other, MovableObject const & p_object, std::map< Trivet::String, std::shared_ptr< T > > const & p_destination )const;
		//! Renames a node, re-keying its registry entry and its parent's children; false when either holds
		//! another node of that name.
		bool _renameNode( SceneNode & p_node, Trivet::String const & p_strName );
		bool _renameObject( MovableObject & p_object, Trivet::String const & p_strName );
		template< class T > bool _rekey( std::map< Trivet::String, std::shared_ptr< T > > & p_map, MovableObject const & p_object, Trivet::String const & p_strName, bool p_bApply );
		void _forgetOwnership();
		//! Resets the current shader program on the render thread.
		void _resetShaderProgram();

	private:
		Trivet::String m_strName;
		CameraPtr m_pRootCamera;
		SceneNodePtr m_pRootNode;
		SceneNodePtrStrMap m_mapNodes;
		CameraPtrStrMap m_mapCameras;
		LightPtrStrMap m_mapLights;
		GeometryPtrStrMap m_mapGeometries;
		std::vector< LightPtr > m_arrayLightsToDelete;
		std::vector< SceneNodePtr > m_arrayNodesToDelete;
		std::vector< GeometryPtr > m_arrayGeometriesToDelete;
		std::vector< CameraPtr > m_arrayCamerasToDelete;
		GeometryPtrStrMap m_mapNewGeometries;
		unsigned int m_nbFaces;
		unsigned int m_nbVertex;
		std::atomic< bool > m_bChanged;
		eNORMALS_MODE m_eNormalsMode;
		Trivet::Math::Colour m_clAmbientLight;
		mutable Trivet::MultiThreading::RecursiveMutex m_mutex;
		std::unique_ptr< AnimationManager > m_pAnimationManager;
		//! Not owned.
		SceneManager * m_pManager;
	};

	typedef std::shared_ptr< Scene > ScenePtr;
}

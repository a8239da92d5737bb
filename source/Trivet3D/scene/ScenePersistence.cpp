// The text and binary forms of scenes, scene nodes and geometries.

#include "Trivet3D/main/BinaryBounds.h"
#include "Trivet3D/main/Logger.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Light.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshLoader.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/PointLight.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/SpotLight.h"
#include "Trivet3D/scene/Viewport.h"

#include "trivetutils/File.h"
#include "trivetutils/Quaternion.h"
#include "trivetutils/ScopedLock.h"

#include <exception>

// Binary form of a scene: the root camera's record (name, node name, viewport) when the scene has one, the
// root node's record, "Lights", the light count and each light's record, "Geometries", the geometry count
// and each geometry's record (name, node name, mesh name). A node record is its name, orientation (x, y, z,
// w), position and scale (not for the root node), then its child count and each child's record.
// Text form: the ambient light, the node tree ("scene_node" sections, depth first), the root camera, the
// other cameras, the lights, the geometries ("object" sections, the mesh as a "mesh" section naming the tmsh file saved beside the text).

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;
using Trivet::MultiThreading::ScopedLock;

namespace Trivet3D
{
	namespace
	{
		// Save and Load both compare a node's name with this one to decide whether its record has
		// a name and transform. The two tests must agree: skipping or expecting those fields on
		// one side only would shift every read that follows.
		char const * const RootNodeName = "RootNode";
		// The loaders compare this label and the next with what they read, so changing either text
		// makes files already saved unloadable.
		char const * const LightsLabel = "Lights";
		char const * const GeometriesLabel = "Geometries";
		// Deepest node nesting a file may describe below the root node.
		constexpr unsigned int MaxNodeDepth = 256;
		// Name, orientation, position, scale and child count of a node record.
		constexpr uint64_t MinNodeRecordBytes = 4 + 16 + 12 + 12 + 4;
		// Type, name, node name and three colours of a light record.
		constexpr uint64_t MinLightRecordBytes = 4 + 4 + 4 + 3 * 16;
		// Name, node name and mesh name of a geometry record.
		constexpr uint64_t MinGeometryRecordBytes = 4 + 4 + 4;

		// True only when the returned count equals the text's size, so a partly written line
		// counts as a failure and stops the && chains of the callers.
		bool WriteText( File & p_file, String const & p_strText )
		{
			return p_file.WriteText( p_strText ) == p_strText.size();
		}

		// Climbs from p_pNode to the top of its tree, starting with the node itself. With A above
		// B above C, candidate A and node C gives true after visiting C, B and A; candidate C and
		// node A gives false. A null node gives false.
		bool IsSelfOrAncestor( SceneNode const * p_pCandidate, SceneNode const * p_pNode )
		{
			for ( ; p_pNode; p_pNode = p_pNode->GetParent() )
			{
				if ( p_pNode == p_pCandidate )
				{
					return true;
				}
			}

			return false;
		}

		//! The node's record after its name (which its parent read); nodes are created as they come.
		bool LoadNode( SceneNode & p_node, File & p_file, unsigned int p_uiDepth )
		{
			// The node that Load is called on enters at depth 0, so a node at depth 256 still
			// loads and one at 257 ends the load. The limit bounds the recursion, whose depth is
			// otherwise set by the file.
			if ( p_uiDepth > MaxNodeDepth )
			{
				Logger::LogError( "Scene :: Load - Node %s is nested deeper than %u levels", p_node.GetName().c_str(), MaxNodeDepth );
				return false;
			}

			// Mirrors SceneNode::Save, which leaves the transform out for the root node. The
			// fields come in the order orientation, position, scale, and the node is changed only
			// once all three are read, so a truncated transform leaves its old values in place.
			if ( p_node.GetName() != RootNodeName )
			{
				Quaternion l_orientation;
				Point< float, 3 > l_ptPosition;
				Point< float, 3 > l_ptScale;

				if ( !l_orientation.Load( p_file ) || !l_ptPosition.Load( p_file ) || !l_ptScale.Load( p_file ) )
				{
					Logger::LogError( "Scene :: Load - The record of node %s is truncated", p_node.GetName().c_str() );
					return false;
				}

				// Set before any child is loaded: derived values are composed on attaching and on
				// setting, and are not passed down, so children must find their parent's final
				// transform.
				p_node.SetOrientation( l_orientation );
				p_node.SetPosition( l_ptPosition );
				p_node.SetScale( l_ptScale );
			}

			uint32_t l_uiCount = 0;

			if ( !p_file.Read( l_uiCount ) )
			{
				Logger::LogError( "Scene :: Load - The child count of node %s is missing", p_node.GetName().c_str() );
				return false;
			}

			// Checked before the loop creates anything. The smallest node record takes 4 + 16 + 12
			// + 12 + 4 = 48 bytes, so 1000 children need at least 48000 bytes. Adding a field to
			// the record means raising that minimum too.
			if ( !BinaryBounds::CountFits( p_file, l_uiCount, MinNodeRecordBytes ) )
			{
				Logger::LogError( "Scene :: Load - Node %s announces %u children, more than the file holds", p_node.GetName().c_str(), l_uiCount );
				return false;
			}

			bool l_bReturn = true;

			for ( uint32_t i = 0; l_bReturn && i < l_uiCount; ++i )
			{
				String l_strName;

				if ( !p_file.Read( l_strName ) )
				{
					Logger::LogError( "Scene :: Load - The children of node %s are truncated", p_node.GetName().c_str() );
					return false;
				}

				std::shared_ptr< SceneNode > l_pChild = p_node.GetScene()->CreateSceneNode( l_strName, &p_node );

				// A registered node of that name is loaded over, once it hangs here; the node itself or one of
				// its ancestors cannot be its child.
				if ( !l_pChild || IsSelfOrAncestor( l_pChild.get(), &p_node ) )
				{
					Logger::LogError( "Scene :: Load - Node %s cannot be a child of node %s", l_strName.c_str(), p_node.GetName().c_str() );
					return false;
				}

				// A node found under another parent is moved here, taking its present children
				// with it.
				if ( l_pChild->GetParent() != &p_node )
				{
					l_pChild->AttachTo( &p_node );
				}

				// AttachTo returns nothing and refuses with only a warning, so comparing the
				// parent again is how a refusal is noticed.
				if ( l_pChild->GetParent() != &p_node )
				{
					Logger::LogError( "Scene :: Load - Node %s cannot be a child of node %s", l_strName.c_str(), p_node.GetName().c_str() );
					return false;
				}

				// Reads the child's record with all its descendants before the next sibling's
				// name. For a root with children A and C, and B under A, the file gives: 2, A, its
				// transform, 1, B, its transform, 0, C, its transform, 0.
				l_bReturn = LoadNode( *l_pChild, p_file, p_uiDepth + 1 );
			}

			return l_bReturn;
		}

		//! Hangs the object on the scene's node of that name, or on no node for an empty name.
		bool AttachToNamedNode( Scene & p_scene, MovableObject & p_object, String const & p_strNode, char const * p_szWhat )
		{
			std::shared_ptr< SceneNode > l_pNode;

			if ( !p_strNode.empty() )
			{
				l_pNode = p_scene.GetNode( p_strNode );

				if ( !l_pNode )
				{
					Logger::LogError( "Scene :: Load - %s %s names the unknown node %s", p_szWhat, p_object.GetName().c_str(), p_strNode.c_str() );
					return false;
				}
			}

			// An object already in the right place is left alone. For an empty node name l_pNode
			// is null, so the same comparison asks whether the object hangs nowhere.
			if ( p_object.GetParent() != l_pNode.get() )
			{
				p_object.Detach();

				if ( l_pNode )
				{
					l_pNode->AttachObject( &p_object );
				}
			}

			// AttachObject reports no result and refuses when another object on the node has the
			// same name. The object has left its former node by then, so a failure here does not
			// put it back.
			if ( p_object.GetParent() != l_pNode.get() )
			{
				Logger::LogError( "Scene :: Load - %s %s cannot hang on node %s", p_szWhat, p_object.GetName().c_str(), p_strNode.c_str() );
				return false;
			}

			return true;
		}

		// Gives the lights of every kind the same return type, so the switch in _loadLights
		// differs only in the class it names. The light is created with the root node; a null
		// result is tested after the switch.
		template< class T >
		std::shared_ptr< Light > NewLight( Scene & p_scene, String const & p_strName )
		{
			return p_scene.CreateLight< T >( p_strName, p_scene.GetRootNode() );
		}
	}

	//*************************************************************************************************
	// Scene

	bool Scene::Write( File & p_file )const
	{
		// _writeLights and _writeGeometries lock the same mutex again while this lock is held, so
		// it has to be one that a thread can take repeatedly. The same holds for Save and Load
		// with their helpers.
		ScopedLock l_lock( m_mutex );
		Logger::LogMessage( "Writing Scene Name" );
		// The nodes first: the camera's section names its node, which the script reader must know by then.
		Logger::LogMessage( "Writing Ambient Light" );
		bool l_bReturn = p_file.Print( 256, "ambient_light %f %f %f %f\n", m_clAmbientLight[0], m_clAmbientLight[1], m_clAmbientLight[2], m_clAmbientLight[3] ) > 0;
		Logger::LogMessage( "Writing Root Node" );
		l_bReturn = l_bReturn && m_pRootNode->Write( p_file );
		Logger::LogMessage( "Writing Root Camera" );

		if ( l_bReturn && m_pRootCamera )
		{
			l_bReturn = m_pRootCamera->Write( p_file );
		}

		// The other cameras after it, so that the root camera is the first one the reader creates.
		for ( CameraPtrStrMap::const_iterator l_it = m_mapCameras.begin(); l_bReturn && l_it != m_mapCameras.end(); ++l_it )
		{
			// Without this test a root camera that is also in the map would be written twice.
			if ( l_it->second != m_pRootCamera )
			{
				l_bReturn = l_it->second->Write( p_file );
			}
		}

		Logger::LogMessage( "Writing Lights" );
		l_bReturn = l_bReturn && _writeLights( p_file );
		Logger::LogMessage( "Writing Geometries" );
		return l_bReturn && _writeGeometries( p_file );
	}

	bool Scene::_writeLights( File & p_file )const
	{
		ScopedLock l_lock( m_mutex );
		bool l_bReturn = true;

		for ( LightPtrStrMap::const_iterator l_it = m_mapLights.begin(); l_bReturn && l_it != m_mapLights.end(); ++l_it )
		{
			l_bReturn = l_it->second->Write( p_file );
		}

		return l_bReturn;
	}

	bool Scene::_writeGeometries( File & p_file )const
	{
		ScopedLock l_lock( m_mutex );
		bool l_bReturn = true;

		for ( GeometryPtrStrMap::const_iterator l_it = m_mapGeometries.begin(); l_bReturn && l_it != m_mapGeometries.end(); ++l_it )
		{
			l_bReturn = l_it->second->Write( p_file );
		}

		return l_bReturn;
	}

	// Fails without touching the file, so the text form cannot be loaded through this method.
	bool Scene::Read( File & )
	{
		return false;
	}

	bool Scene::Save( File & p_file )const
	{
		ScopedLock l_lock( m_mutex );
		Logger::LogMessage( "Writing Scene Name" );
		Logger::LogMessage( "Writing Root Camera" );
		// No flag tells whether a camera record follows. Load expects one exactly when its own
		// scene has a root camera, so the saving and the loading scene must agree on having one.
		bool l_bReturn = !m_pRootCamera || m_pRootCamera->Save( p_file );
		Logger::LogMessage( "Writing Root Node" );
		l_bReturn = l_bReturn && m_pRootNode->Save( p_file );
		Logger::LogMessage( "Writing Lights" );
		l_bReturn = l_bReturn && _saveLights( p_file );
		Logger::LogMessage( "Writing Geometries" );
		return l_bReturn && _saveGeometries( p_file );
	}

	bool Scene::_saveLights( File & p_file )const
	{
		ScopedLock l_lock( m_mutex );
		// The count is cast to uint32_t because _loadLights reads that type; another width would
		// misalign everything after it.
		bool l_bReturn = p_file.Write( String( LightsLabel ) ) && p_file.Write( uint32_t( m_mapLights.size() ) );

		for ( LightPtrStrMap::const_iterator l_it = m_mapLights.begin(); l_bReturn && l_it != m_mapLights.end(); ++l_it )
		{
			l_bReturn = l_it->second->Save( p_file );
		}

		return l_bReturn;
	}

	bool Scene::_saveGeometries( File & p_file )const
	{
		ScopedLock l_lock( m_mutex );
		bool l_bReturn = p_file.Write( String( GeometriesLabel ) ) && p_file.Write( uint32_t( m_mapGeometries.size() ) );

		for ( GeometryPtrStrMap::const_iterator l_it = m_mapGeometries.begin(); l_bReturn && l_it != m_mapGeometries.end(); ++l_it )
		{
			l_bReturn = l_it->second->Save( p_file );
		}

		return l_bReturn;
	}

	bool Scene::Load( File & p_file )
	{
		// Nothing is rolled back on failure: nodes, lights and geometries loaded before the error
		// stay in the scene, and the file stays where reading stopped.
		ScopedLock l_lock( m_mutex );
		Logger::LogMessage( "Saving Scene Name" );
		Logger::LogMessage( "Saving Root Camera" );
		String l_strCameraName;
		String l_strCameraNode;

		// The camera's node may come with the nodes: it is looked up once they are loaded.
		if ( m_pRootCamera && ( !p_file.Read( l_strCameraName ) || !p_file.Read( l_strCameraNode ) || !m_pRootCamera->GetViewport()->Load( p_file ) ) )
		{
			Logger::LogError( "Scene :: Load - The root camera's record is truncated or corrupt" );
			return false;
		}

		Logger::LogMessage( "Saving Root Node" );

		if ( !m_pRootNode->Load( p_file ) )
		{
			return false;
		}

		if ( m_pRootCamera )
		{
			// Renamed before it is attached, so that the node's check for duplicate names sees the
			// loaded name.
			if ( !m_pRootCamera->SetName( l_strCameraName ) )
			{
				Logger::LogError( "Scene :: Load - The root camera cannot be named %s", l_strCameraName.c_str() );
				return false;
			}

			if ( !AttachToNamedNode( *this, *m_pRootCamera, l_strCameraNode, "Camera" ) )
			{
				return false;
			}
		}

		Logger::LogMessage( "Saving Lights" );

		if ( !_loadLights( p_file ) )
		{
			return false;
		}

		Logger::LogMessage( "Saving Geometries" );
		return _loadGeometries( p_file );
	}

	bool Scene::_loadLights( File & p_file )
	{
		ScopedLock l_lock( m_mutex );
		String l_strLabel;
		uint32_t l_uiCount = 0;

		// The label is checked before the count is read. It also shows that the node records ended
		// where expected: had they been read too short or too long, other bytes would stand here.
		if ( !p_file.Read( l_strLabel ) || l_strLabel != LightsLabel || !p_file.Read( l_uiCount ) )
		{
			Logger::LogError( "Scene :: Load - The lights do not start with their label and count" );
			return false;
		}

		if ( !BinaryBounds::CountFits( p_file, l_uiCount, MinLightRecordBytes ) )
		{
			Logger::LogError( "Scene :: Load - The file announces %u lights, more than it holds", l_uiCount );
			return false;
		}

		for ( uint32_t i = 0; i < l_uiCount; ++i )
		{
			uint32_t l_uiType = 0;
			String l_strName;

			// Type and name are read here because they are needed to create the light; its Load
			// then reads the rest of the record.
			if ( !p_file.Read( l_uiType ) || !p_file.Read( l_strName ) )
			{
				Logger::LogError( "Scene :: Load - The record of light %u is truncated", i );
				return false;
			}

			std::shared_ptr< Light > l_pLight;

			// The file stores the enumerators' numeric values, so renumbering them would change
			// the meaning of saved files. An unknown type ends the load, as a record carries no
			// length by which to skip it.
			switch ( l_uiType )
			{
			case Light::eDirectional:
				l_pLight = NewLight< DirectionalLight >( *this, l_strName );
				break;
			case Light::ePoint:
				l_pLight = NewLight< PointLight >( *this, l_strName );
				break;
			case Light::eSpot:
				l_pLight = NewLight< SpotLight >( *this, l_strName );
				break;
			default:
				Logger::LogError( "Scene :: Load - Light %s has the unknown type %u", l_strName.c_str(), l_uiType );
				return false;
			}

			if ( !l_pLight )
			{
				Logger::LogError( "Scene :: Load - Light %s cannot be created: a light of another kind has the name", l_strName.c_str() );
				return false;
			}

			if ( !l_pLight->Load( p_file ) )
			{
				Logger::LogError( "Scene :: Load - The record of light %s is truncated or names an unknown node", l_strName.c_str() );
				return false;
			}
		}

		return true;
	}

	bool Scene::_loadGeometries( File & p_file )
	{
		ScopedLock l_lock( m_mutex );
		String l_strLabel;
		uint32_t l_uiCount = 0;

		if ( !p_file.Read( l_strLabel ) || l_strLabel != GeometriesLabel || !p_file.Read( l_uiCount ) )
		{
			Logger::LogError( "Scene :: Load - The geometries do not start with their label and count" );
			return false;
		}

		if ( !BinaryBounds::CountFits( p_file, l_uiCount, MinGeometryRecordBytes ) )
		{
			Logger::LogError( "Scene :: Load - The file announces %u geometries, more than it holds", l_uiCount );
			return false;
		}

		for ( uint32_t i = 0; i < l_uiCount; ++i )
		{
			String l_strName;

			if ( !p_file.Read( l_strName ) )
			{
				Logger::LogError( "Scene :: Load - The record of geometry %u is truncated", i );
				return false;
			}

			// Asked before CreatePrimitive and remembered, so that only a geometry new to the
			// scene is added below, and only after its record has loaded.
			bool l_bRegistered = bool( GetGeometry( l_strName ) );
			GeometryPtr l_pGeometry = CreatePrimitive( l_strName );

			if ( !l_pGeometry || !l_pGeometry->Load( p_file ) )
			{
				return false;
			}

			if ( !l_bRegistered )
			{
				AddGeometry( l_pGeometry );
			}
		}

		return true;
	}

	//*************************************************************************************************
	// SceneNode

	bool SceneNode::Write( File & p_file )const
	{
		Logger::LogMessage( "Writing Node %s", m_strName.c_str() );
		bool l_bReturn = _writeOne( p_file );
		Logger::LogMessage( "Writing Childs" );

		// Each node's section is closed before its children's begin, so an attach_to line names a
		// parent already written. For A under the root and B under A, A's section comes first,
		// then B's with "attach_to A".
		for ( SceneNodeStrMap::const_iterator l_it = m_mapChildren.begin(); l_bReturn && l_it != m_mapChildren.end(); ++l_it )
		{
			l_bReturn = l_it->second->Write( p_file );
		}

		if ( l_bReturn )
		{
			Logger::LogMessage( "Childs Written" );
		}

		return l_bReturn;
	}

	bool SceneNode::_writeOne( File & p_file )const
	{
		// Success, not failure: the root gets no section, but Write must still go on to its
		// children.
		if ( m_strName == RootNodeName )
		{
			return true;
		}

		bool l_bReturn = WriteText( p_file, "scene_node " + m_strName + "\n{\n" );

		if ( l_bReturn && m_pParent )
		{
			l_bReturn = WriteText( p_file, "\tattach_to " + m_pParent->GetName() + "\n" );
		}

		// %f keeps six decimals, so the text form rounds: 0.1234567 is written as 0.123457. The
		// binary form does not pass through text.
		return l_bReturn
			&& p_file.Print( 256, "\torientation %f %f %f %f\n", double( m_qOrientation[0] ), double( m_qOrientation[1] ), double( m_qOrientation[2] ), double( m_qOrientation[3] ) ) > 0
			&& p_file.Print( 256, "\tposition %f %f %f\n", double( m_ptPosition[0] ), double( m_ptPosition[1] ), double( m_ptPosition[2] ) ) > 0
			&& p_file.Print( 256, "\tscale %f %f %f\n", double( m_ptScale[0] ), double( m_ptScale[1] ), double( m_ptScale[2] ) ) > 0
			&& WriteText( p_file, "}\n" );
	}

	bool SceneNode::Read( File & )
	{
		return false;
	}

	bool SceneNode::Save( File & p_file )const
	{
		bool l_bReturn = true;

		if ( m_strName != RootNodeName )
		{
			l_bReturn = p_file.Write( m_strName )
				&& m_qOrientation.Save( p_file )
				&& m_ptPosition.Save( p_file )
				&& m_ptScale.Save( p_file );
		}

		// Written for a leaf too, as 0, which is what ends the recursion in LoadNode.
		l_bReturn = l_bReturn && p_file.Write( uint32_t( m_mapChildren.size() ) );

		for ( SceneNodeStrMap::const_iterator l_it = m_mapChildren.begin(); l_bReturn && l_it != m_mapChildren.end(); ++l_it )
		{
			l_bReturn = l_it->second->Save( p_file );
		}

		return l_bReturn;
	}

	bool SceneNode::Load( File & p_file )
	{
		// LoadNode creates the children through the scene, so it cannot work without one. For a
		// node other than the root, the caller must have read the name already, since Save writes
		// it but this method does not read it.
		if ( !m_pScene )
		{
			Logger::LogError( "Scene :: Load - Node %s belongs to no scene", m_strName.c_str() );
			return false;
		}

		return LoadNode( *this, p_file, 0 );
	}

	//*************************************************************************************************
	// Geometry

	bool Geometry::Write( File & p_file )const
	{
		Logger::LogMessage( "Writing Geometry " + m_strName );
		bool l_bReturn = WriteText( p_file, "object " + m_strName + "\n{\n" ) && MovableObject::Write( p_file );

		if ( l_bReturn && m_pMesh )
		{
			// The mesh goes to its own file beside the text, which the mesh section names.
			Path l_folder = p_file.GetFilePath();

			// An exception from saving the mesh becomes a false return, like any other write
			// error. The section written below names the mesh's name plus ".tmsh", such as
			// cube.tmsh for a mesh named cube, so SaveToFile must use that file name.
			try
			{
				MeshLoader l_loader;
				l_bReturn = l_loader.SaveToFile( l_folder.empty() ? Path( "." ) : l_folder, m_pMesh );
			}
			catch ( std::exception const & p_exception )
			{
				Logger::LogError( "Geometry :: Write - The mesh of geometry %s cannot be saved: %s", m_strName.c_str(), p_exception.what() );
				l_bReturn = false;
			}

			String l_strMesh = m_pMesh->GetName();
			l_bReturn = l_bReturn && WriteText( p_file, "\tmesh " + l_strMesh + "\n\t{\n\t\tfile " + l_strMesh + ".tmsh\n\t}\n" );
		}

		return l_bReturn && WriteText( p_file, "}\n" );
	}

	bool Geometry::Save( File & p_file )const
	{
		// Only the mesh's name is stored, empty for none; its vertices and faces are not in the
		// scene file.
		return p_file.Write( m_strName )
			&& MovableObject::Save( p_file )
			&& p_file.Write( m_pMesh ? String( m_pMesh->GetName() ) : String() );
	}

	bool Geometry::Load( File & p_file )
	{
		String l_strNode;
		String l_strMesh;

		// The geometry's own name was read by _loadGeometries. Both strings are read before
		// anything changes, so a truncated record leaves node and mesh as they were.
		if ( !p_file.Read( l_strNode ) || !p_file.Read( l_strMesh ) )
		{
			Logger::LogError( "Scene :: Load - The record of geometry %s is truncated", m_strName.c_str() );
			return false;
		}

		if ( !m_pScene || !AttachToNamedNode( *m_pScene, *this, l_strNode, "Geometry" ) )
		{
			return false;
		}

		std::shared_ptr< Mesh > l_pMesh;
		// Without a scene manager or mesh manager, a named mesh is treated as one not found.
		MeshManager * l_pMeshes = m_pScene->GetManager() ? m_pScene->GetManager()->GetMeshManager() : nullptr;

		if ( !l_strMesh.empty() && l_pMeshes )
		{
			l_pMesh = l_pMeshes->GetElement( l_strMesh );
		}

		if ( !l_strMesh.empty() && !l_pMesh )
		{
			Logger::LogWarning( "Scene :: Load - Geometry %s names the mesh %s, which the mesh manager does not hold", m_strName.c_str(), l_strMesh.c_str() );
		}

		// A mesh that is not found costs a warning, not the load. Setting null also clears the
		// mesh of a geometry that was already registered, so it does not keep an outdated one.
		SetMesh( l_pMesh );
		return true;
	}
}

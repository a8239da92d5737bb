/*
 * Keeps a tree of placed nodes and walks it to draw, pick and build buffers. Parent and child
 * point at each other with raw pointers, and the link is always undone on both sides; no node owns
 * another. Each change of position, orientation or scale rebuilds the node's local matrix, and
 * Render multiplies these matrices down the tree. A node is displayable only through its parent,
 * the flag starting at "RootNode" and being handed down on attachment. Changes to the tree lock
 * the scenes concerned, whereas the walks take no lock and rely on the caller's.
 */
#include "Trivet3D/scene/SceneNode.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Ray.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/MovableObject.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/ScenesLock.h"

#include <cinttypes>
#include <cstdio>

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		//! Runs p_function under the locks of the node's scene, of its parent's and of p_pOther's, all taken at
		//! once in their one order; the parent is read again under the locks until it stayed the same.
		template< typename Function >
		void WithTreeLocks( SceneNode const & p_node, SceneNode const * p_pOther, Function const & p_function )
		{
			bool l_bDone = false;

			while ( !l_bDone )
			{
				// This first lock is let go before the full set is taken: adding locks on top of
				// it would break their common order and could deadlock. Another thread may move
				// the node in that gap, hence the second look at the parent below.
				SceneNode const * l_pParent = nullptr;
				{
					ScenesLock l_lock( p_node.GetScene() );
					l_pParent = p_node.GetParent();
				}
				ScenesLock l_lock( p_node.GetScene(), l_pParent ? l_pParent->GetScene() : nullptr, p_pOther ? p_pOther->GetScene() : nullptr );

				if ( p_node.GetParent() == l_pParent )
				{
					p_function();
					l_bDone = true;
				}
			}
		}

		String GeneratedName( uint64_t p_uiCount )
		{
			// Large enough: ten characters of prefix, at most twenty digits and the terminator
			// make 31.
			char l_szBuffer[64];
			std::snprintf( l_szBuffer, sizeof( l_szBuffer ), "SceneNode_%" PRIu64, p_uiCount );
			return String( l_szBuffer );
		}
	}

	std::atomic< uint64_t > SceneNode::Count{ 0 };

	SceneNode::SceneNode( Scene * p_pScene, String const & p_strName )
		: m_strName( p_strName )
		, m_bDisplayable( p_strName == "RootNode" )
		, m_bVisible( true )
		, m_ptPosition( 0.0f, 0.0f, 0.0f )
		, m_ptScale( 1.0f, 1.0f, 1.0f )
		, m_ptDerivedPosition( 0.0f, 0.0f, 0.0f )
		, m_ptDerivedScale( 1.0f, 1.0f, 1.0f )
		, m_pParent( nullptr )
		, m_pScene( p_pScene )
	{
		// The value before the addition, which counts named nodes too: with two nodes alive, an
		// unnamed third becomes "SceneNode_2".
		uint64_t l_uiCount = Count.fetch_add( 1 );

		if ( m_strName.empty() )
		{
			m_strName = GeneratedName( l_uiCount );
		}

		_updateMatrix();
	}

	SceneNode::~SceneNode()
	{
		// Nodes and objects around this one hold its bare address, so every link is cut before the
		// memory goes. The children and objects themselves live on, without a parent.
		WithTreeLocks( *this, nullptr, [this]()
		{
			if ( m_pParent )
			{
				m_pParent->DetachChild( this );
			}

			while ( !m_mapChildren.empty() )
			{
				// Taken from the beginning on each turn, because the release erases the entry and
				// invalidates its iterator.
				_releaseChild( m_mapChildren.begin() );
			}

			while ( !m_mapAttachedObjects.empty() )
			{
				// Copied out first, as the erasure destroys the entry that holds the pointer.
				MovableObject * l_pObject = m_mapAttachedObjects.begin()->second;
				m_mapAttachedObjects.erase( m_mapAttachedObjects.begin() );
				l_pObject->AttachTo( nullptr );
			}
		} );
		Count.fetch_sub( 1 );
	}

	bool SceneNode::SetName( String const & p_strName )
	{
		bool l_bReturn = true;

		if ( m_pScene )
		{
			// The scene's registry is keyed by the name as well, so the scene changes both maps
			// together. The branches below serve a node without a scene, which has only its
			// parent's map to keep in step.
			l_bReturn = m_pScene->_renameNode( *this, p_strName );
		}
		else if ( m_pParent && !m_pParent->_isChildNameFree( p_strName, this ) )
		{
			Logger::LogWarning( "SceneNode :: SetName - Can't rename scene node %s to %s - Another child of %s has that name", m_strName.c_str(), p_strName.c_str(), m_pParent->m_strName.c_str() );
			l_bReturn = false;
		}
		else
		{
			if ( m_pParent )
			{
				// The children are keyed by name; a key left behind would make GetChild answer to
				// the old name.
				m_pParent->_rekeyChild( this, p_strName );
			}

			m_strName = p_strName;
		}

		return l_bReturn;
	}

	void SceneNode::Translate( float p_fX, float p_fY, float p_fZ )
	{
		// Keeps the render thread from reading a half-built matrix, since Scene::Render holds the
		// same lock while it draws.
		ScenesLock l_lock( m_pScene );
		// The offset counts along the parent's axes: the node's own rotation and scale don't
		// affect it.
		m_ptPosition += Point< float, 3 >( p_fX, p_fY, p_fZ );
		_updateMatrix();
	}

	void SceneNode::Translate( Point< float, 3 > const & p_offset )
	{
		Translate( p_offset[0], p_offset[1], p_offset[2] );
	}

	void SceneNode::Translate( float const * p_pOffset )
	{
		Translate( p_pOffset[0], p_pOffset[1], p_pOffset[2] );
	}

	void SceneNode::Scale( float p_fX, float p_fY, float p_fZ )
	{
		ScenesLock l_lock( m_pScene );
		// The factors are added, not multiplied: a scale of 1 with 0.5 passed becomes 1.5, and 0
		// leaves an axis as it is.
		m_ptScale += Point< float, 3 >( p_fX, p_fY, p_fZ );
		_updateMatrix();
	}

	void SceneNode::Scale( Point< float, 3 > const & p_scale )
	{
		Scale( p_scale[0], p_scale[1], p_scale[2] );
	}

	void SceneNode::Scale( float const * p_pScale )
	{
		Scale( p_pScale[0], p_pScale[1], p_pScale[2] );
	}

	void SceneNode::Rotate( float p_fW, float p_fX, float p_fY, float p_fZ )
	{
		Rotate( Quaternion( p_fW, p_fX, p_fY, p_fZ ) );
	}

	void SceneNode::Rotate( Quaternion const & p_orientation )
	{
		ScenesLock l_lock( m_pScene );
		// The new turn is multiplied in on the right. Quaternion products don't commute, so the
		// order of successive Rotate, Yaw, Pitch and Roll calls matters.
		m_qOrientation *= p_orientation;
		_updateMatrix();
	}

	void SceneNode::Rotate( Point< float, 3 > const & p_axis, Angle const & p_angle )
	{
		Rotate( Quaternion( p_axis, p_angle ) );
	}

	void SceneNode::Rotate( float const * p_pQuaternion )
	{
		// Four floats are read, W first, then X, Y and Z.
		Rotate( p_pQuaternion[0], p_pQuaternion[1], p_pQuaternion[2], p_pQuaternion[3] );
	}

	void SceneNode::Yaw( Angle const & p_angle )
	{
		// Yaw turns about Y, Pitch about X and Roll about Z, each on top of the present
		// orientation.
		Rotate( Quaternion( Point< float, 3 >( 0.0f, 1.0f, 0.0f ), p_angle ) );
	}

	void SceneNode::Pitch( Angle const & p_angle )
	{
		Rotate( Quaternion( Point< float, 3 >( 1.0f, 0.0f, 0.0f ), p_angle ) );
	}

	void SceneNode::Roll( Angle const & p_angle )
	{
		Rotate( Quaternion( Point< float, 3 >( 0.0f, 0.0f, 1.0f ), p_angle ) );
	}

	void SceneNode::SetPosition( float p_fX, float p_fY, float p_fZ )
	{
		ScenesLock l_lock( m_pScene );
		m_ptPosition = Point< float, 3 >( p_fX, p_fY, p_fZ );

		if ( m_pParent )
		{
			// A sum of positions: under a parent derived at (1, 0, 0), a position of (0, 2, 0)
			// gives (1, 2, 0). Drawing doesn't read the derived values, it uses the matrices.
			m_ptDerivedPosition = m_pParent->m_ptDerivedPosition + m_ptPosition;
		}

		_updateMatrix();
	}

	void SceneNode::SetPosition( Point< float, 3 > const & p_position )
	{
		SetPosition( p_position[0], p_position[1], p_position[2] );
	}

	void SceneNode::SetPosition( float const * p_pPosition )
	{
		SetPosition( p_pPosition[0], p_pPosition[1], p_pPosition[2] );
	}

	void SceneNode::SetOrientation( float p_fW, float p_fX, float p_fY, float p_fZ )
	{
		SetOrientation( Quaternion( p_fW, p_fX, p_fY, p_fZ ) );
	}

	void SceneNode::SetOrientation( Quaternion const & p_orientation )
	{
		ScenesLock l_lock( m_pScene );
		// Through the point's assignment: the components are taken as they are.
		static_cast< Point< float, 4 > & >( m_qOrientation ) = p_orientation;

		if ( m_pParent )
		{
			// The parent stands on the left, as in _attachTo; swapping the factors would give
			// another orientation.
			static_cast< Point< float, 4 > & >( m_qDerivedOrientation ) = m_pParent->m_qDerivedOrientation * m_qOrientation;
		}

		_updateMatrix();
	}

	void SceneNode::SetOrientation( Point< float, 3 > const & p_axis, Angle const & p_angle )
	{
		SetOrientation( Quaternion( p_axis, p_angle ) );
	}

	void SceneNode::SetOrientation( float const * p_pQuaternion )
	{
		SetOrientation( p_pQuaternion[0], p_pQuaternion[1], p_pQuaternion[2], p_pQuaternion[3] );
	}

	void SceneNode::SetScale( float p_fX, float p_fY, float p_fZ )
	{
		ScenesLock l_lock( m_pScene );
		m_ptScale = Point< float, 3 >( p_fX, p_fY, p_fZ );

		if ( m_pParent )
		{
			m_ptDerivedScale = m_pParent->m_ptDerivedScale * m_ptScale;
		}

		_updateMatrix();
	}

	void SceneNode::SetScale( Point< float, 3 > const & p_scale )
	{
		SetScale( p_scale[0], p_scale[1], p_scale[2] );
	}

	void SceneNode::SetScale( float const * p_pScale )
	{
		SetScale( p_pScale[0], p_pScale[1], p_pScale[2] );
	}

	void SceneNode::AttachTo( SceneNode * p_pParent )
	{
		// The new parent's scene is locked along with those of the node and its old parent, as all
		// three may differ. A null parent just detaches.
		WithTreeLocks( *this, p_pParent, [this, p_pParent]()
		{
			_attachTo( p_pParent );
		} );
	}

	// Expects the tree locks to be held. Both refusals come before any change, so a refused node
	// stays where it was.
	void SceneNode::_attachTo( SceneNode * p_pParent )
	{
		if ( p_pParent )
		{
			// A cycle would make the recursive walks endless. With A above B, attaching A to B
			// climbs from B to A, meets the node itself and is refused.
			if ( p_pParent->_isAncestorOrSelf( this ) )
			{
				Logger::LogWarning( "SceneNode :: AttachTo - Can't attach scene node %s to %s - It would hang under itself", m_strName.c_str(), p_pParent->m_strName.c_str() );
				return;
			}

			// Insertion into the map doesn't replace a taken key, so the node would have a parent
			// that doesn't list it. The node's own entry is no obstacle, which allows attaching it
			// again to the same parent.
			if ( !p_pParent->_isChildNameFree( m_strName, this ) )
			{
				Logger::LogWarning( "SceneNode :: AttachTo - Can't attach scene node %s to %s - Another child has that name", m_strName.c_str(), p_pParent->m_strName.c_str() );
				return;
			}
		}

		if ( m_pParent )
		{
			// This also clears the parent pointer and the displayable flag of the whole subtree,
			// so with a null new parent nothing is left to do.
			m_pParent->DetachChild( this );
		}

		m_pParent = p_pParent;

		if ( m_pParent )
		{
			m_pParent->m_mapChildren.insert( std::make_pair( m_strName, this ) );
			// Gives the subtree back its flag if the new parent hangs under the root; otherwise it
			// stays undrawn.
			_setDisplayable( m_pParent->m_bDisplayable );
			static_cast< Point< float, 4 > & >( m_qDerivedOrientation ) = m_pParent->m_qDerivedOrientation * m_qOrientation;
			m_ptDerivedPosition = m_pParent->m_ptDerivedPosition + m_ptPosition;
			m_ptDerivedScale = m_pParent->m_ptDerivedScale * m_ptScale;
		}
	}

	void SceneNode::Detach()
	{
		WithTreeLocks( *this, nullptr, [this]()
		{
			if ( SceneNode * l_pParent = m_pParent )
			{
				// The flag and the pointer are settled here first. _releaseChild then finds that
				// the parent is no longer this one, and only the map entry is left to remove.
				_setDisplayable( false );
				m_pParent = nullptr;
				l_pParent->DetachChild( this );
			}
		} );
	}

	void SceneNode::AddChild( SceneNode * p_pChild )
	{
		if ( p_pChild )
		{
			p_pChild->AttachTo( this );
		}
	}

	void SceneNode::DetachChild( SceneNode * p_pChild )
	{
		// The child's scene is locked too, because the release writes to the child. A null
		// pointer, or a node that isn't a child, matches no entry and changes nothing.
		ScenesLock l_lock( m_pScene, p_pChild ? p_pChild->m_pScene : nullptr );
		SceneNodeStrMap::iterator l_it = _findChild( p_pChild );

		if ( l_it != m_mapChildren.end() )
		{
			_releaseChild( l_it );
		}
	}

	void SceneNode::DetachChild( String const & p_strName )
	{
		ScenesLock l_lock( m_pScene );
		SceneNodeStrMap::iterator l_it = m_mapChildren.find( p_strName );

		if ( l_it != m_mapChildren.end() )
		{
			_releaseChild( l_it );
		}
		else
		{
			Logger::LogMessage( m_strName + " - Can't remove SceneNode " + p_strName + " - Not in childs" );
		}
	}

	void SceneNode::DetachAllChilds()
	{
		ScenesLock l_lock( m_pScene );

		while ( !m_mapChildren.empty() )
		{
			_releaseChild( m_mapChildren.begin() );
		}
	}

	bool SceneNode::HasChild( String const & p_strName )const
	{
		// Direct children are tried first, then each subtree until one has the name. GetChild, in
		// contrast, looks no deeper than the direct children.
		bool l_bReturn = m_mapChildren.find( p_strName ) != m_mapChildren.end();

		for ( SceneNodeStrMap::const_iterator l_it = m_mapChildren.begin(); l_it != m_mapChildren.end() && !l_bReturn; ++l_it )
		{
			l_bReturn = l_it->second->HasChild( p_strName );
		}

		return l_bReturn;
	}

	SceneNode * SceneNode::GetChild( String const & p_strName )const
	{
		SceneNodeStrMap::const_iterator l_it = m_mapChildren.find( p_strName );
		return l_it != m_mapChildren.end() ? l_it->second : nullptr;
	}

	void SceneNode::AttachObject( MovableObject * p_pObject )
	{
		if ( !p_pObject )
		{
			return;
		}

		ScenesLock l_lock( m_pScene, p_pObject->GetScene() );

		// Both sides of the link must agree before the work is skipped; an object that merely
		// points here still has to enter the map.
		if ( p_pObject->GetParent() == this && _findObject( p_pObject ) != m_mapAttachedObjects.end() )
		{
			return;
		}

		// Tested before the object is detached, so a refused object keeps its present node.
		if ( !_isObjectNameFree( p_pObject->GetName(), p_pObject ) )
		{
			Logger::LogWarning( "SceneNode :: AttachObject - Can't attach object %s to %s - Another attached object has that name", p_pObject->GetName().c_str(), m_strName.c_str() );
			return;
		}

		p_pObject->Detach();
		m_mapAttachedObjects.insert( std::make_pair( p_pObject->GetName(), p_pObject ) );
		p_pObject->AttachTo( this );
	}

	void SceneNode::DetachObject( MovableObject * p_pObject )
	{
		ScenesLock l_lock( m_pScene );
		// Found by pointer, so an object of the same name on another node can't remove this node's
		// entry.
		MovableObjectStrMap::iterator l_it = _findObject( p_pObject );

		if ( l_it != m_mapAttachedObjects.end() )
		{
			m_mapAttachedObjects.erase( l_it );
			p_pObject->AttachTo( nullptr );
		}
	}

	void SceneNode::Render( ePRIMITIVE_TYPE p_eDisplayMode )
	{
		// Leaving before the recursion hides the whole subtree, and leaving before PushMatrix
		// keeps the matrix stack balanced.
		if ( !m_bVisible || !m_bDisplayable )
		{
			return;
		}

		// Push and pop enclose the children as well, so they inherit this node's placement while
		// its siblings don't.
		Pipeline::PushMatrix();
		Pipeline::MultMatrix( m_mtxMatrix );

		for ( MovableObjectStrMap::value_type const & l_pair : m_mapAttachedObjects )
		{
			// Other kinds of object are passed over here; EndRender below reaches every attached
			// object.
			if ( l_pair.second->GetType() == MovableObject::eGeometry )
			{
				l_pair.second->Render( p_eDisplayMode );
			}
		}

		for ( SceneNodeStrMap::value_type const & l_pair : m_mapChildren )
		{
			l_pair.second->Render( p_eDisplayMode );
		}

		Pipeline::PopMatrix();
	}

	void SceneNode::EndRender()
	{
		// The same test as in Render, so the same nodes are visited as long as the flags don't
		// change between the two.
		if ( !m_bVisible || !m_bDisplayable )
		{
			return;
		}

		for ( MovableObjectStrMap::value_type const & l_pair : m_mapAttachedObjects )
		{
			l_pair.second->EndRender();
		}

		for ( SceneNodeStrMap::value_type const & l_pair : m_mapChildren )
		{
			l_pair.second->EndRender();
		}
	}

	// p_fDistance is the limit on entry and the nearest distance on return. With a limit of 100
	// and hits at 40, 60 and 25, the first is taken, the second refused and the third taken.
	// Without an accepted hit the result is null and the outputs are untouched.
	Geometry * SceneNode::GetNearestGeometry( Ray const * p_pRay, float & p_fDistance, std::shared_ptr< Face > * p_ppFace, std::shared_ptr< Submesh > * p_ppSubmesh, bool p_bWithMaterial )const
	{
		Geometry * l_pReturn = nullptr;

		for ( MovableObjectStrMap::value_type const & l_pair : m_mapAttachedObjects )
		{
			if ( p_pRay && l_pair.second && l_pair.second->GetType() == MovableObject::eGeometry )
			{
				Geometry * l_pGeometry = static_cast< Geometry * >( l_pair.second );
				std::shared_ptr< Face > l_pFace;
				std::shared_ptr< Submesh > l_pSubmesh;
				float const l_fDistance = p_pRay->Intersects( l_pGeometry, &l_pFace, &l_pSubmesh );
				// A negative distance counts as a miss. The strict comparison lets the first of
				// two equally distant geometries win.
				bool l_bAccepted = l_fDistance >= 0.0f && l_fDistance < p_fDistance;

				if ( l_bAccepted && p_bWithMaterial )
				{
					std::shared_ptr< Material > l_pMaterial = l_pSubmesh ? l_pSubmesh->GetMaterial() : std::shared_ptr< Material >();
					// A hit without a material, or whose material has no first pass, is dropped
					// before the limit is lowered, so a geometry behind it can still be chosen.
					l_bAccepted = l_pMaterial && l_pMaterial->GetPass( 0 );
				}

				if ( l_bAccepted )
				{
					p_fDistance = l_fDistance;
					l_pReturn = l_pGeometry;

					if ( p_ppFace )
					{
						*p_ppFace = l_pFace;
					}

					if ( p_ppSubmesh )
					{
						*p_ppSubmesh = l_pSubmesh;
					}
				}
			}
		}

		for ( SceneNodeStrMap::value_type const & l_pair : m_mapChildren )
		{
			if ( l_pair.second )
			{
				// The child receives the distance already lowered, so whatever it returns is
				// nearer than the result so far and may replace it without comparison.
				if ( Geometry * l_pGeometry = l_pair.second->GetNearestGeometry( p_pRay, p_fDistance, p_ppFace, p_ppSubmesh, p_bWithMaterial ) )
				{
					l_pReturn = l_pGeometry;
				}
			}
		}

		return l_pReturn;
	}

	void SceneNode::CreateList( eNORMALS_MODE p_eNormalsMode, bool p_bShowNormals, unsigned int & p_uiNbFaces, unsigned int & p_uiNbVertex )const
	{
		// Neither flag is tested, so hidden geometries get their buffers too. The two counters
		// pass by reference through the whole subtree and aren't reset here; the caller sets their
		// starting values.
		for ( MovableObjectStrMap::value_type const & l_pair : m_mapAttachedObjects )
		{
			if ( l_pair.second->GetType() == MovableObject::eGeometry )
			{
				static_cast< Geometry * >( l_pair.second )->CreateBuffers( p_eNormalsMode, p_uiNbFaces, p_uiNbVertex );
			}
		}

		for ( SceneNodeStrMap::value_type const & l_pair : m_mapChildren )
		{
			l_pair.second->CreateList( p_eNormalsMode, p_bShowNormals, p_uiNbFaces, p_uiNbVertex );
		}
	}

	void SceneNode::GetAxisAngle( Point< float, 3 > & p_axis, Angle & p_angle )const
	{
		m_qOrientation.ToAxisAngle( p_axis, p_angle );
	}

	void SceneNode::_updateMatrix()
	{
		// Rebuilt from the rotation on each call, so scale factors don't pile up from one update
		// to the next.
		m_qOrientation.ToRotationMatrix( m_mtxMatrix );

		for ( uint32_t l_uiRow = 0; l_uiRow < 3; ++l_uiRow )
		{
			for ( uint32_t l_uiColumn = 0; l_uiColumn < 4; ++l_uiColumn )
			{
				// Each of the first three rows takes the factor of its own axis: a scale of (2, 1,
				// 1) doubles row 0 alone. Row 3 holds the position and is left out, so scaling
				// doesn't move the node.
				m_mtxMatrix[l_uiRow][l_uiColumn] *= m_ptScale[l_uiRow];
			}
		}

		m_mtxMatrix[3][0] = m_ptPosition[0];
		m_mtxMatrix[3][1] = m_ptPosition[1];
		m_mtxMatrix[3][2] = m_ptPosition[2];
		m_mtxMatrix[3][3] = 1.0f;
	}

	void SceneNode::_setDisplayable( bool p_bDisplayable )
	{
		// Kept apart from m_bVisible, so moving a node in or out of the root's tree doesn't
		// disturb its own visibility.
		m_bDisplayable = p_bDisplayable;

		for ( SceneNodeStrMap::value_type const & l_pair : m_mapChildren )
		{
			l_pair.second->_setDisplayable( p_bDisplayable );
		}
	}

	bool SceneNode::_isAncestorOrSelf( SceneNode const * p_pNode )const
	{
		bool l_bReturn = false;

		// The climb starts at this node, so attaching a node to itself is caught as well.
		for ( SceneNode const * l_pNode = this; l_pNode && !l_bReturn; l_pNode = l_pNode->m_pParent )
		{
			l_bReturn = l_pNode == p_pNode;
		}

		return l_bReturn;
	}

	bool SceneNode::_isChildNameFree( String const & p_strName, SceneNode const * p_pExcept )const
	{
		SceneNodeStrMap::const_iterator l_it = m_mapChildren.find( p_strName );
		// An entry held by p_pExcept counts as free, so a node may keep or be given again its own
		// name.
		return l_it == m_mapChildren.end() || l_it->second == p_pExcept;
	}

	bool SceneNode::_isObjectNameFree( String const & p_strName, MovableObject const * p_pExcept )const
	{
		MovableObjectStrMap::const_iterator l_it = m_mapAttachedObjects.find( p_strName );
		return l_it == m_mapAttachedObjects.end() || l_it->second == p_pExcept;
	}

	SceneNode::SceneNodeStrMap::iterator SceneNode::_findChild( SceneNode const * p_pChild )
	{
		SceneNodeStrMap::iterator l_it = m_mapChildren.begin();

		// Searched by pointer rather than by name, since an entry of that name may hold another
		// node.
		while ( l_it != m_mapChildren.end() && l_it->second != p_pChild )
		{
			++l_it;
		}

		return l_it;
	}

	SceneNode::MovableObjectStrMap::iterator SceneNode::_findObject( MovableObject const * p_pObject )
	{
		MovableObjectStrMap::iterator l_it = m_mapAttachedObjects.begin();

		while ( l_it != m_mapAttachedObjects.end() && l_it->second != p_pObject )
		{
			++l_it;
		}

		return l_it;
	}

	void SceneNode::_rekeyChild( SceneNode * p_pChild, String const & p_strName )
	{
		SceneNodeStrMap::iterator l_it = _findChild( p_pChild );

		if ( l_it != m_mapChildren.end() )
		{
			// A map key can't be changed in place, so the entry is removed and inserted anew. The
			// caller must have checked that the name is free, or the insertion would do nothing
			// and the child would be missing from the map.
			m_mapChildren.erase( l_it );
			m_mapChildren.insert( std::make_pair( p_strName, p_pChild ) );
		}
	}

	void SceneNode::_rekeyObject( MovableObject * p_pObject, String const & p_strName )
	{
		MovableObjectStrMap::iterator l_it = _findObject( p_pObject );

		if ( l_it != m_mapAttachedObjects.end() )
		{
			// The same replacement as for children, with the same need for a free name.
			m_mapAttachedObjects.erase( l_it );
			m_mapAttachedObjects.insert( std::make_pair( p_strName, p_pObject ) );
		}
	}

	void SceneNode::_releaseChild( SceneNodeStrMap::iterator p_it )
	{
		// Read before the erasure, which invalidates the iterator.
		SceneNode * l_pChild = p_it->second;
		m_mapChildren.erase( p_it );

		// Detach has already cleared the pointer when it comes here; a child that no longer names
		// this node as parent is left as it is.
		if ( l_pChild->m_pParent == this )
		{
			l_pChild->m_pParent = nullptr;
			l_pChild->_setDisplayable( false );
		}
	}
}

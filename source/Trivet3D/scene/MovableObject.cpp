/*
 * Ties a scene object to its node by a back pointer and moves that pointer together with the
 * node's own list. Load and _attachOnBuild call the node's AttachObject, Detach calls its
 * DetachObject, and the node answers through AttachTo. Save stores the parent by name alone, so
 * Load can restore the link only once the scene holds a node of that name.
 */
#include "Trivet3D/scene/MovableObject.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"

#include "trivetutils/File.h"
#include "trivetutils/ScopedLock.h"

using namespace Trivet;
using namespace Trivet::MultiThreading;
using namespace Trivet::Utils;

namespace Trivet3D
{
	MovableObject::MovableObject( Scene * p_pScene, String const & p_strName, eTYPE p_eType )
		: m_strName( p_strName )
		, m_pParent( nullptr )
		, m_pScene( p_pScene )
		, m_eType( p_eType )
	{
	}

	MovableObject::MovableObject( MovableObject const & p_other )
		: Serialisable( p_other )
		, Textable( p_other )
		, MemoryTraced< MovableObject >( p_other )
		, m_strName( p_other.m_strName )
		, m_pParent( nullptr )
		, m_pScene( p_other.m_pScene )
		, m_eType( p_other.m_eType )
	{
	}

	MovableObject & MovableObject::operator=( MovableObject const & p_other )
	{
		if ( this != &p_other )
		{
			m_strName = p_other.m_strName;
			m_pScene = p_other.m_pScene;
			m_eType = p_other.m_eType;
		}

		return *this;
	}

	MovableObject::~MovableObject()
	{
		// The node was handed a plain pointer to this object, so it has to drop it before the
		// memory goes. The derived part is already gone here: an AttachTo call coming back from
		// the node runs this class's version.
		Detach();
	}

	bool MovableObject::Save( File & p_file )const
	{
		return p_file.Write( m_pParent ? m_pParent->GetName() : String() );
	}

	bool MovableObject::Load( File & p_file )
	{
		String l_strName;
		bool l_bReturn = p_file.Read( l_strName );
		std::shared_ptr< SceneNode > l_pNode;

		if ( l_bReturn && m_pScene )
		{
			l_pNode = m_pScene->GetNode( l_strName );
		}

		if ( l_bReturn && l_strName.empty() )
		{
			// An empty name is what Save writes for an object on no node.
			Detach();
			l_bReturn = m_pParent == nullptr;
		}
		else if ( l_pNode )
		{
			l_pNode->AttachObject( this );
			// AttachObject's outcome is read from the back pointer: if the node did not take the
			// object, m_pParent is not that node and the load fails.
			l_bReturn = m_pParent == l_pNode.get();
		}
		else
		{
			l_bReturn = false;
		}

		return l_bReturn;
	}

	void MovableObject::AttachTo( SceneNode * p_pNode )
	{
		m_pParent = p_pNode;
	}

	bool MovableObject::Write( File & p_file )const
	{
		bool l_bReturn = true;

		if ( m_pParent )
		{
			l_bReturn = p_file.WriteText( "\tparent " + m_pParent->GetName() + "\n" ) > 0;
		}

		return l_bReturn;
	}

	bool MovableObject::Read( File & )
	{
		return false;
	}

	void MovableObject::Detach()
	{
		// The local copy keeps the node reachable while DetachObject clears m_pParent.
		if ( SceneNode * l_pParent = m_pParent )
		{
			// The node clears the back pointer through AttachTo( nullptr ).
			l_pParent->DetachObject( this );
			m_pParent = nullptr;
		}
	}

	bool MovableObject::SetName( String const & p_strName )
	{
		bool l_bReturn = true;

		if ( m_pScene )
		{
			// With a scene, the rename is left to it entirely; the node check and the re-keying
			// below serve objects without a scene.
			l_bReturn = m_pScene->_renameObject( *this, p_strName );
		}
		else if ( m_pParent && !m_pParent->_isObjectNameFree( p_strName, this ) )
		{
			Logger::LogWarning( "MovableObject :: SetName - Can't rename %s to %s - Node %s holds another object of that name", m_strName.c_str(), p_strName.c_str(), m_pParent->GetName().c_str() );
			l_bReturn = false;
		}
		else
		{
			if ( m_pParent )
			{
				// m_strName still holds the old name during this call and changes only afterwards.
				m_pParent->_rekeyObject( this, p_strName );
			}

			m_strName = p_strName;
		}

		return l_bReturn;
	}

	void MovableObject::Cleanup()
	{
	}

	void MovableObject::_attachOnBuild( SceneNode * p_pNode )
	{
		if ( p_pNode )
		{
			p_pNode->AttachObject( this );
		}
	}
}

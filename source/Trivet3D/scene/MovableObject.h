#pragma once

#include "Trivet3D/render_system/PrimitiveType.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/String.h"

namespace Trivet3D
{
	class Scene;
	class SceneNode;

	//! Base of what hangs on a scene node: cameras, geometries and lights.
	/*!
	The object knows its node (a back pointer) and its scene; the node lists it by name. Attaching goes
	through SceneNode::AttachObject, detaching through Detach or SceneNode::DetachObject, and both keep
	the node's list and the back pointer in step. A renamed object is re-keyed in its node's list and in
	its scene's registry.
	*/
	class MovableObject
		: public Trivet::Utils::Serialisable
		, public Trivet::Utils::Textable
		, public MemoryTraced< MovableObject >
	{
		friend class Scene;
		friend class SceneNode;

	public:
		typedef enum
		{
			eCamera = 0,
			eGeometry = 1,
			eLight = 2,
		} eTYPE;

	public:
		//! Hangs on no node yet: each concrete class attaches itself once it is built (_attachOnBuild), so that
		//! the render thread never meets a half-built object in a node.
		MovableObject( Scene * p_pScene, Trivet::String const & p_strName, eTYPE p_eType );
		//! Name, scene and type of the other; the copy hangs on no node.
		MovableObject( MovableObject const & p_other );
		//! Name, scene and type of the other; this object keeps its own node.
		MovableObject & operator=( MovableObject const & p_other );
		//! Detaches the object from its node.
		~MovableObject() override;

		//! The parent node's name (empty without a node).
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Reads a node name and attaches the object to the scene's node of that name; false when there is none.
		//! An empty name means no node: the object is detached.
		bool Load( Trivet::Utils::File & p_file ) override;
		virtual void Render( ePRIMITIVE_TYPE p_eDisplayMode ) = 0;
		virtual void EndRender() = 0;
		//! Records the node; called by the node as it lists or drops the object.
		virtual void AttachTo( SceneNode * p_pNode );
		//! "\tparent <node>\n"; nothing without a node.
		bool Write( Trivet::Utils::File & p_file )const override;
		bool Read( Trivet::Utils::File & p_file ) override;

		//! Leaves the node, which drops the object from its list.
		void Detach();
		//! Renames the object; false, with nothing changed, when its scene registry or its node already holds
		//! another object of that name.
		bool SetName( Trivet::String const & p_strName );
		void Cleanup();

		Trivet::String GetName()const { return m_strName; }
		eTYPE GetType()const { return m_eType; }
		SceneNode * GetParent()const { return m_pParent; }
		Scene * GetScene()const { return m_pScene; }

	protected:
		//! Attaches the object to the node when one is given; called at the end of the constructors.
		void _attachOnBuild( SceneNode * p_pNode );
		//! The name alone, for the scene and the node, which keep their keys in step themselves.
		void _setName( Trivet::String const & p_strName ) { m_strName = p_strName; }
		void _setScene( Scene * p_pScene ) { m_pScene = p_pScene; }

	protected:
		Trivet::String m_strName;
		//! Not owned.
		SceneNode * m_pParent;
		//! Not owned.
		Scene * m_pScene;
		eTYPE m_eType;
	};
}

#pragma once

#include "Trivet3D/render_system/PrimitiveType.h"
#include "Trivet3D/scene/SmoothingGroup.h"

#include "trivetutils/Angle.h"
#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/Point.h"
#include "trivetutils/Quaternion.h"
#include "trivetutils/SquareMatrix.h"
#include "trivetutils/String.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace Trivet3D
{
	class Face;
	class Geometry;
	class MovableObject;
	class Ray;
	class Scene;
	class Submesh;

	//! One node of a scene's transform hierarchy, with its children and attached objects.
	/*!
	The scene owns its nodes; a node holds plain pointers to its parent, its children and its attached
	objects, found by pointer whenever one leaves, and re-keyed whenever one is renamed. A name already
	used by another child, or by another attached object, is refused with a warning.
	A node is displayable while it hangs (through its parents) under a node named "RootNode"; attaching
	and detaching pass the flag down the whole subtree.
	The matrix is the transform of the local values: in the storage order of the pipeline, floats 0-2,
	4-6 and 8-10 are the rotation rows of the orientation times the scale's x, y and z, floats 12-14 the
	position. Derived values are composed when the node is attached and when a value is set, and are not
	passed on to the children.
	Mutating operations take the scene's lock, so a host may edit a node while the render thread draws.
	*/
	class SceneNode : public Trivet::Utils::Serialisable, public Trivet::Utils::Textable, public MemoryTraced< SceneNode >
	{
		friend class Scene;
		friend class MovableObject;

	public:
		typedef std::map< Trivet::String, SceneNode * > SceneNodeStrMap;
		typedef std::map< Trivet::String, MovableObject * > MovableObjectStrMap;

		//! The nodes alive; a node built with an empty name is named after it.
		static std::atomic< uint64_t > Count;

	public:
		SceneNode( Scene * p_pScene, Trivet::String const & p_strName );
		//! Leaves its parent, and detaches its children and its objects.
		virtual ~SceneNode();
		SceneNode( SceneNode const & ) = delete;
		SceneNode & operator=( SceneNode const & ) = delete;

		//! False, with nothing changed, when the scene's registry or the parent already holds another
		//! node of that name.
		bool SetName( Trivet::String const & p_strName );

		void Translate( float p_fX, float p_fY, float p_fZ );
		void Translate( Trivet::Math::Point< float, 3 > const & p_offset );
		void Translate( float const * p_pOffset );
		//! Adds to the scale, component by component.
		void Scale( float p_fX, float p_fY, float p_fZ );
		void Scale( Trivet::Math::Point< float, 3 > const & p_scale );
		void Scale( float const * p_pScale );
		//! orientation := orientation x q; the four floats are w, x, y, z.
		void Rotate( float p_fW, float p_fX, float p_fY, float p_fZ );
		void Rotate( Trivet::Math::Quaternion const & p_orientation );
		void Rotate( Trivet::Math::Point< float, 3 > const & p_axis, Trivet::Math::Angle const & p_angle );
		void Rotate( float const * p_pQuaternion );
		//! Turns about (0, 1, 0), (1, 0, 0) and (0, 0, 1) respectively.
		void Yaw( Trivet::Math::Angle const & p_angle );
		void Pitch( Trivet::Math::Angle const & p_angle );
		void Roll( Trivet::Math::Angle const & p_angle );
		void SetPosition( float p_fX, float p_fY, float p_fZ );
		void SetPosition( Trivet::Math::Point< float, 3 > const & p_position );
		void SetPosition( float const * p_pPosition );
		//! The four floats are w, x, y, z.
		void SetOrientation( float p_fW, float p_fX, float p_fY, float p_fZ );
		void SetOrientation( Trivet::Math::Quaternion const & p_orientation );
		void SetOrientation( Trivet::Math::Point< float, 3 > const & p_axis, Trivet::Math::Angle const & p_angle );
		void SetOrientation( float const * p_pQuaternion );
		void SetScale( float p_fX, float p_fY, float p_fZ );
		void SetScale( Trivet::Math::Point< float, 3 > const & p_scale );
		void SetScale( float const * p_pScale );

		//! Leaves the current parent and hangs under the new one (none for null).
		/*!
		Refused with a warning, the node staying where it was, when the new parent already has another
		child of this name, or is this node or one of its descendants.
		*/
		void AttachTo( SceneNode * p_pParent );
		void Detach();
		//! The same as p_pChild->AttachTo( this ).
		void AddChild( SceneNode * p_pChild );
		//! Drops that very child; nothing when it is not a child of this node.
		void DetachChild( SceneNode * p_pChild );
		//! Drops the child of that name; logs when there is none.
		void DetachChild( Trivet::String const & p_strName );
		void DetachAllChilds();
		//! Looks through the whole subtree.
		bool HasChild( Trivet::String const & p_strName )const;
		//! A direct child only, or null.
		SceneNode * GetChild( Trivet::String const & p_strName )const;
		//! Lists the object and tells it its node; it leaves a node it hung on before.
		/*!
		Refused with a warning when another attached object has the name.
		*/
		void AttachObject( MovableObject * p_pObject );
		//! Drops that very object; nothing when it is not attached here.
		void DetachObject( MovableObject * p_pObject );

		//! Pushes the matrix and draws the geometries, then the children; nothing unless visible and displayable.
		virtual void Render( ePRIMITIVE_TYPE p_eDisplayMode );
		//! EndRender on every attached object, then on the children.
		virtual void EndRender();
		bool Write( Trivet::Utils::File & p_file )const override;
		bool Read( Trivet::Utils::File & p_file ) override;
		bool Save( Trivet::Utils::File & p_file )const override;
		bool Load( Trivet::Utils::File & p_file ) override;
		//! Builds the buffers of every geometry of the subtree, adding their counts.
		void CreateList( eNORMALS_MODE p_eNormalsMode, bool p_bShowNormals, unsigned int & p_uiNbFaces, unsigned int & p_uiNbVertex )const;
		//! The nearest geometry of the subtree (this node's geometries in name order, then the children's) that
		//! the ray hits at a distance of 0 or more below p_fDistance, which shrinks to each nearer hit; null
		//! when there is none. The face and submesh outputs (either may be null) follow the accepted hit only.
		/*!
		With p_bWithMaterial, a hit on a submesh without a material, or whose material has no pass, is passed
		over: the ray caster sees only what it can shade. Visibility is not consulted.
		*/
		Geometry * GetNearestGeometry( Ray const * p_pRay, float & p_fDistance, std::shared_ptr< Face > * p_ppFace, std::shared_ptr< Submesh > * p_ppSubmesh, bool p_bWithMaterial = false )const;

		Trivet::String GetName()const { return m_strName; }
		Trivet::Math::Point< float, 3 > const & GetPosition()const { return m_ptPosition; }
		Trivet::Math::Quaternion const & GetOrientation()const { return m_qOrientation; }
		Trivet::Math::Point< float, 3 > const & GetScale()const { return m_ptScale; }
		Trivet::Math::Point< float, 3 > GetDerivedPosition()const { return m_ptDerivedPosition; }
		Trivet::Math::Quaternion GetDerivedOrientation()const { return m_qDerivedOrientation; }
		Trivet::Math::Point< float, 3 > GetDerivedScale()const { return m_ptDerivedScale; }
		Trivet::Math::SquareMatrix< float, 4 > const & GetRotationMatrix()const { return m_mtxMatrix; }
		void GetAxisAngle( Trivet::Math::Point< float, 3 > & p_axis, Trivet::Math::Angle & p_angle )const;
		SceneNode * GetParent()const { return m_pParent; }
		SceneNodeStrMap const & GetChilds()const { return m_mapChildren; }
		MovableObjectStrMap const & GetAttachedObjects()const { return m_mapAttachedObjects; }
		bool IsVisible()const { return m_bVisible; }
		void SetVisible( bool p_bVisible ) { m_bVisible = p_bVisible; }
		bool IsDisplayable()const { return m_bDisplayable; }
		Scene * GetScene()const { return m_pScene; }

	private:
		void _updateMatrix();
		bool _writeOne( Trivet::Utils::File & p_file )const;
		void _setDisplayable( bool p_bDisplayable );
		bool _isAncestorOrSelf( SceneNode const * p_pNode )const;
		//! Whether no child other than p_pExcept has that name.
		bool _isChildNameFree( Trivet::String const & p_strName, SceneNode const * p_pExcept )const;
		bool _isObjectNameFree( Trivet::String const & p_strName, MovableObject const * p_pExcept )const;
		SceneNodeStrMap::iterator _findChild( SceneNode const * p_pChild );
		MovableObjectStrMap::iterator _findObject( MovableObject const * p_pObject );
		void _rekeyChild( SceneNode * p_pChild, Trivet::String const & p_strName );
		void _rekeyObject( MovableObject * p_pObject, Trivet::String const & p_strName );
		//! Drops the child's entry and clears its parent and displayable flag.
		void _releaseChild( SceneNodeStrMap::iterator p_it );
		//! AttachTo under the locks.
		void _attachTo( SceneNode * p_pParent );
		void _setName( Trivet::String const & p_strName ) { m_strName = p_strName; }
		void _setScene( Scene * p_pScene ) { m_pScene = p_pScene; }

	private:
		Trivet::String m_strName;
		bool m_bDisplayable;
		std::atomic< bool > m_bVisible;
		Trivet::Math::Quaternion m_qOrientation;
		Trivet::Math::Point< float, 3 > m_ptPosition;
		Trivet::Math::Point< float, 3 > m_ptScale;
		Trivet::Math::Quaternion m_qDerivedOrientation;
		Trivet::Math::Point< float, 3 > m_ptDerivedPosition;
		Trivet::Math::Point< float, 3 > m_ptDerivedScale;
		Trivet::Math::SquareMatrix< float, 4 > m_mtxMatrix;
		//! Not owned.
		SceneNode * m_pParent;
		SceneNodeStrMap m_mapChildren;
		MovableObjectStrMap m_mapAttachedObjects;
		//! Not owned; the scene that holds the node.
		Scene * m_pScene;
	};

	typedef std::shared_ptr< SceneNode > SceneNodePtr;
}

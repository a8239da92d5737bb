#pragma once

#include "Trivet3D/scene/AnimatedObject.h"
#include "Trivet3D/scene/Animation.h"

#include "trivetutils/Manager.h"
#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/String.h"

#include <map>
#include <memory>

namespace Trivet3D
{
	class MovableObject;
	class Scene;

	//! A named set of animations and of the objects they move, updated together.
	/*!
	Animations and objects are kept by name and visited in name order. The group has no lock of its
	own: a host that changes it while the render thread updates it does so under the scene lock.
	*/
	class AnimatedObjectGroup : public Trivet::Utils::Textable, public Trivet::Utils::Serialisable, public MemoryTraced< AnimatedObjectGroup >
	{
	public:
		typedef std::map< Trivet::String, AnimatedObjectPtr > AnimatedObjectPtrStrMap;
		typedef Trivet::Templates::Manager< AnimatedObjectGroup > OwnerType;

	public:
		//! p_pManager is the registry the group is meant for (not owned, may be null).
		AnimatedObjectGroup( Scene * p_pScene, OwnerType * p_pManager, Trivet::String const & p_strName );
		AnimatedObjectGroup( AnimatedObjectGroup const & ) = delete;
		AnimatedObjectGroup & operator=( AnimatedObjectGroup const & ) = delete;
		~AnimatedObjectGroup()override;

		//! Added under its name, unless it is empty or the name is taken; whether it was added.
		bool AddAnimation( AnimationPtr const & p_pAnimation );
		//! A new animated object for the object, unless it is empty or its name is taken (empty pointer).
		AnimatedObjectPtr AddObject( std::shared_ptr< MovableObject > const & p_pObject );
		//! Empty when there is none of that name.
		AnimationPtr GetAnimation( Trivet::String const & p_strName )const;

		//! Every animation, in name order.
		void Update( float p_fSeconds );
		void StartAllAnimations();
		void StopAllAnimations();
		void PauseAllAnimations();
		//! Nothing when there is no animation of that name.
		void StartAnimation( Trivet::String const & p_strName );
		void StopAnimation( Trivet::String const & p_strName );
		void PauseAnimation( Trivet::String const & p_strName );

		Trivet::String const & GetName()const { return m_strName; }
		AnimationPtrStrMap const & GetAnimations()const { return m_mapAnimations; }
		AnimatedObjectPtrStrMap const & GetObjects()const { return m_mapObjects; }
		Scene * GetScene()const { return m_pScene; }
		OwnerType * GetManager()const { return m_pManager; }

		//! The animated_object_group section: the name, then one line per animation and per object.
		bool Write( Trivet::Utils::File & p_file )const override;
		//! Groups are read by the scene-script parser: reads nothing, false.
		bool Read( Trivet::Utils::File & p_file ) override;
		//! Name, the animation count and records, the object count and records.
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Reads that record; entries of a name already there are dropped.
		bool Load( Trivet::Utils::File & p_file ) override;

	private:
		Trivet::String m_strName;
		AnimationPtrStrMap m_mapAnimations;
		AnimatedObjectPtrStrMap m_mapObjects;
		//! Not owned.
		Scene * m_pScene;
		//! Not owned.
		OwnerType * m_pManager;
	};

	typedef std::shared_ptr< AnimatedObjectGroup > AnimatedObjectGroupPtr;
}

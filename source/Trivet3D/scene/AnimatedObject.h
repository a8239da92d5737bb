#pragma once

#include "Trivet3D/scene/Animation.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Serialisable.h"

#include <memory>

namespace Trivet3D
{
	class MovableObject;
	class Scene;

	//! An object that takes part in the animations of a group.
	class AnimatedObject : public Trivet::Utils::Serialisable, public MemoryTraced< AnimatedObject >
	{
	public:
		//! p_pAnimations is the group's animation table (not owned).
		AnimatedObject( Scene * p_pScene, AnimationPtrStrMap * p_pAnimations );
		AnimatedObject( Scene * p_pScene, std::shared_ptr< MovableObject > const & p_pObject, AnimationPtrStrMap * p_pAnimations );
		~AnimatedObject()override;

		std::shared_ptr< MovableObject > GetObjectA()const { return m_pObject; }
		AnimationPtrStrMap * GetAnimations()const { return m_pAnimations; }

		//! The object's name (empty without an object).
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Reads a name; the object becomes the scene's geometry of that name, and a missing one fails.
		bool Load( Trivet::Utils::File & p_file ) override;

	private:
		AnimationPtrStrMap * m_pAnimations;
		std::shared_ptr< MovableObject > m_pObject;
		//! Not owned.
		Scene * m_pScene;
	};

	typedef std::shared_ptr< AnimatedObject > AnimatedObjectPtr;
}

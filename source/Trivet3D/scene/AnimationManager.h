#pragma once

#include "Trivet3D/scene/AnimatedObjectGroup.h"

#include "trivetutils/Manager.h"
#include "trivetutils/MemoryTraced.h"
#include "trivetutils/PreciseTimer.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/String.h"

namespace Trivet3D
{
	class Scene;

	//! A scene's registry of animated object groups, advanced once a frame by the time since the last.
	/*!
	Every public operation holds the registry's recursive lock. Update runs on the render thread inside
	the scene's render step, under the scene lock.
	*/
	class AnimationManager
		: public Trivet::Utils::Textable
		, public Trivet::Utils::Serialisable
		, public Trivet::Templates::Manager< AnimatedObjectGroup >
		, public MemoryTraced< AnimationManager >
	{
	public:
		//! Empty; the first Update measures from now.
		explicit AnimationManager( Scene * p_pScene );
		AnimationManager( AnimationManager const & ) = delete;
		AnimationManager & operator=( AnimationManager const & ) = delete;
		//! Empties the registry.
		~AnimationManager()override;

		//! Every group, in name order, by the seconds the timer measured since its previous reading.
		void Update();
		//! Every group, in name order, by p_fSeconds; the timer is left alone.
		void Update( float p_fSeconds );
		//! A new group of that name, registered (logged); an empty pointer, logged, when the name is taken.
		AnimatedObjectGroupPtr CreateAnimatedObjectGroup( Trivet::String const & p_strName );

		//! Each group's text section, in name order; stops at the first failure.
		bool Write( Trivet::Utils::File & p_file )const override;
		//! Has the scene-script parser read the file.
		bool Read( Trivet::Utils::File & p_file ) override;
		//! The group count, then each group's record in name order.
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Reads that form, adding each group read; a group whose name is taken is dropped. Stops at the
		//! first group that fails.
		bool Load( Trivet::Utils::File & p_file ) override;

		//! The seconds of the last Update.
		float GetElapsed()const { return m_fElapsed; }
		Scene * GetScene()const { return m_pScene; }

	private:
		//! The one place where the scene-script parser is called.
		bool _parseScript( Trivet::Utils::File & p_file );

	private:
		Trivet::Utils::PreciseTimer m_timer;
		float m_fElapsed;
		//! Not owned.
		Scene * m_pScene;
	};
}

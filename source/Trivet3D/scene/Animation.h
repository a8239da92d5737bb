#pragma once

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/String.h"

#include <map>
#include <memory>

namespace Trivet3D
{
	class KeyFrame;
	class Scene;

	//! A named table of key frames by start time, played with a speed, a weight and an optional loop.
	/*!
	Update advances the time by speed x elapsed seconds and applies the current key frame; a key frame
	passed over is first applied at its end, once. At the end a looped animation starts again at time 0
	(the rest of the step is dropped), any other stops. Each key frame moves its objects relative to
	where they were when it began, so where an object is at a given time does not depend on the number
	of updates that led there. A looped animation without key frames stops.
	*/
	class Animation : public Trivet::Utils::Serialisable, public MemoryTraced< Animation >
	{
	public:
		typedef enum
		{
			ePlaying = 0,
			eStopped = 1,
			ePaused = 2,
		} eSTATE;

		typedef std::shared_ptr< KeyFrame > KeyFramePtr;
		typedef std::map< float, KeyFramePtr > KeyFramePtrRealMap;

	public:
		//! Stopped, at time 0, weight 1, speed 1, not looped.
		Animation( Scene * p_pScene, Trivet::String const & p_strName );
		//! Shares the other's key frames; the current key frame is the copy's own entry for the same time.
		Animation( Animation const & p_other );
		Animation & operator=( Animation const & p_other );
		~Animation()override;

		//! A new empty key frame from p_fFrom to p_fTo, unless one starts at exactly p_fFrom or a time is not
		//! a finite number (then an empty pointer). The length grows to p_fTo; the first key frame becomes
		//! the current one.
		KeyFramePtr AddKeyFrame( float p_fFrom, float p_fTo );
		//! The same with a copy of the key frame, moving objects included.
		KeyFramePtr AddKeyFrame( KeyFrame const & p_keyFrame );
		//! Removing the current key frame makes the next one current.
		void RemoveKeyFrame( float p_fFrom );

		void Play();
		//! Only a playing animation pauses.
		void Pause();
		//! Back to time 0 and the first key frame.
		void Stop();
		void Update( float p_fSeconds );

		Trivet::String const & GetName()const { return m_strName; }
		float GetLength()const { return m_fLength; }
		eSTATE GetState()const { return m_eState; }
		float GetTime()const { return m_fTime; }
		//! The speed factor.
		float GetScale()const { return m_fScale; }
		void SetScale( float p_fScale ) { m_fScale = p_fScale; }
		float GetWeight()const { return m_fWeight; }
		void SetWeight( float p_fWeight ) { m_fWeight = p_fWeight; }
		bool IsLooped()const { return m_bLooped; }
		void SetLooped( bool p_bLooped ) { m_bLooped = p_bLooped; }
		Scene * GetScene()const { return m_pScene; }
		KeyFramePtrRealMap const & GetKeyFrames()const { return m_mapKeyFrames; }
		//! Empty past the last key frame.
		KeyFramePtr GetCurrentKeyFrame()const;

		//! Name, length, weight, speed, looped (one byte), the key-frame count and records.
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Reads that record in place of the current content; the animation is stopped.
		bool Load( Trivet::Utils::File & p_file ) override;

	private:
		void _setCurrent( KeyFramePtrRealMap::iterator p_it );

	private:
		KeyFramePtrRealMap m_mapKeyFrames;
		Trivet::String m_strName;
		float m_fLength;
		KeyFramePtrRealMap::iterator m_itCurrent;
		float m_fTime;
		eSTATE m_eState;
		float m_fWeight;
		float m_fScale;
		bool m_bLooped;
		//! Not owned.
		Scene * m_pScene;
	};

	typedef std::shared_ptr< Animation > AnimationPtr;
	typedef std::map< Trivet::String, AnimationPtr > AnimationPtrStrMap;
}

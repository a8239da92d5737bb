#pragma once

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"
#include "trivetutils/Quaternion.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/String.h"

#include <map>
#include <memory>

namespace Trivet3D
{
	class MovableObject;
	class MovingObject;
	class Scene;

	//! A span of an animation, from its start time to its end time, moving a set of objects.
	/*!
	Each object has one MovingObject, kept by the object's name. A key frame of zero length reaches
	its end as soon as its start time is reached.
	*/
	class KeyFrame : public Trivet::Utils::Serialisable, public MemoryTraced< KeyFrame >
	{
	public:
		typedef std::shared_ptr< MovingObject > MovingObjectPtr;
		typedef std::map< Trivet::String, MovingObjectPtr > MovingObjectPtrStrMap;

	public:
		KeyFrame( Scene * p_pScene, float p_fFrom, float p_fTo );
		//! Times, scene, and a new moving object for each of the other's.
		KeyFrame( KeyFrame const & p_other );
		KeyFrame & operator=( KeyFrame const & p_other );
		~KeyFrame()override;

		//! A new moving object for the object, unless the object is empty or one of its name is there
		//! (then an empty pointer).
		MovingObjectPtr AddMovingObject( std::shared_ptr< MovableObject > const & p_pObject, Trivet::Math::Point< float, 3 > const & p_ptTranslate, Trivet::Math::Point< float, 3 > const & p_ptScale, Trivet::Math::Quaternion const & p_qRotate );
		void RemoveMovingObject( Trivet::String const & p_strName );
		//! Every moving object, in name order, at the percent of p_fTime in the span.
		void Update( float p_fTime, float p_fWeight );
		//! The moving objects start their motion again at the next Update.
		void Reset();
		//! ( time - from ) / ( to - from ); for a span of zero length (or less), 1 from its start on, else 0.
		float GetPercent( float p_fTime )const;

		float GetFrom()const { return m_fFrom; }
		float GetTo()const { return m_fTo; }
		Scene * GetScene()const { return m_pScene; }
		MovingObjectPtrStrMap const & GetMovingObjects()const { return m_mapToMove; }
		//! Empty when there is none of that name.
		MovingObjectPtr GetMovingObject( Trivet::String const & p_strName )const;

		//! The moving-object count and records, then the end and the start time.
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Reads that record in place of the current content; times that are not finite numbers fail.
		bool Load( Trivet::Utils::File & p_file ) override;

	private:
		MovingObjectPtrStrMap m_mapToMove;
		float m_fTo;
		float m_fFrom;
		//! Not owned.
		Scene * m_pScene;
	};

	typedef std::shared_ptr< KeyFrame > KeyFramePtr;
}

#pragma once

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"
#include "trivetutils/Quaternion.h"
#include "trivetutils/Serialisable.h"

#include <memory>

namespace Trivet3D
{
	class MovableObject;
	class Scene;
	class SceneNode;

	//! What one key frame does to one object: a translation, a scale and a rotation, reached at its end.
	/*!
	Update works on the scene node the object hangs on, relative to that node's transform when the
	motion began (the first Update after construction or Reset): at percent p the node's position is
	the starting one plus translate x p, its scale the starting one plus scale x p, its orientation the
	starting one turned by the part p of the rotation. The result at a percent is thus the same however
	many updates led there. A weight of zero leaves the orientation alone; any other weight has no effect
	of its own. An object on no node is left alone.
	*/
	class MovingObject : public Trivet::Utils::Serialisable, public MemoryTraced< MovingObject >
	{
	public:
		//! No object; translate and scale (0, 0, 0), the identity rotation.
		explicit MovingObject( Scene * p_pScene );
		//! The object's scene.
		MovingObject( std::shared_ptr< MovableObject > const & p_pObject, Trivet::Math::Point< float, 3 > const & p_ptTranslate, Trivet::Math::Point< float, 3 > const & p_ptScale, Trivet::Math::Quaternion const & p_qRotate );
		MovingObject( MovingObject const & p_other );
		MovingObject & operator=( MovingObject const & p_other );
		~MovingObject()override;

		//! Places the node at p_fPercent of the motion (0 at its start, 1 at its end).
		void Update( float p_fPercent, float p_fWeight );
		//! The next Update starts the motion again from the node's transform at that time.
		void Reset();

		//! The object's name (a length and its bytes), translate, scale, then the rotation's x, y, z, w.
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Reads that record; the object is the scene's geometry of that name, and a missing one fails.
		bool Load( Trivet::Utils::File & p_file ) override;

		Trivet::Math::Point< float, 3 > const & GetTranslate()const { return m_ptTranslate; }
		void SetTranslate( Trivet::Math::Point< float, 3 > const & p_ptTranslate ) { m_ptTranslate = p_ptTranslate; }
		Trivet::Math::Point< float, 3 > const & GetScale()const { return m_ptScale; }
		void SetScale( Trivet::Math::Point< float, 3 > const & p_ptScale ) { m_ptScale = p_ptScale; }
		Trivet::Math::Quaternion const & GetRotate()const { return m_qRotate; }
		void SetRotate( Trivet::Math::Quaternion const & p_qRotate ) { m_qRotate = p_qRotate; }
		std::shared_ptr< MovableObject > GetObjectA()const { return m_pObject; }
		void SetObject( std::shared_ptr< MovableObject > const & p_pObject );
		Scene * GetScene()const { return m_pScene; }

	private:
		Trivet::Math::Point< float, 3 > m_ptTranslate;
		Trivet::Math::Point< float, 3 > m_ptScale;
		Trivet::Math::Quaternion m_qRotate;
		std::shared_ptr< MovableObject > m_pObject;
		//! Not owned.
		Scene * m_pScene;
		//! The node's transform when the motion began; valid while m_bStarted.
		bool m_bStarted;
		//! Compared only: a node change starts the motion again.
		SceneNode const * m_pStartNode;
		Trivet::Math::Point< float, 3 > m_ptStartPosition;
		Trivet::Math::Point< float, 3 > m_ptStartScale;
		Trivet::Math::Quaternion m_qStartOrientation;
	};

	typedef std::shared_ptr< MovingObject > MovingObjectPtr;
}

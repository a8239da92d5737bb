/*
 * Moves a scene node along a translation, a scale change and a rotation, measured from the
 * transform the node had when the motion began. The first Update records that start, and later
 * ones compute from it instead of from the node's current state. Reset forgets the start, and
 * assignment, SetObject and a successful Load all go through it. Save and Load exchange the
 * object's name and the three parts of the motion in one fixed order.
 */
#include "Trivet3D/scene/MovingObject.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/MovableObject.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"

#include "trivetutils/File.h"

#include <cmath>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		template< uint32_t N >
		bool IsFinite( Point< float, N > const & p_point )
		{
			bool l_bReturn = true;

			for ( uint32_t i = 0; i < N && l_bReturn; ++i )
			{
				l_bReturn = std::isfinite( p_point[i] );
			}

			return l_bReturn;
		}
	}

	MovingObject::MovingObject( Scene * p_pScene )
		: m_ptTranslate( 0.0f, 0.0f, 0.0f )
		, m_ptScale( 0.0f, 0.0f, 0.0f )
		, m_pScene( p_pScene )
		, m_bStarted( false )
		, m_pStartNode( nullptr )
	{
	}

	MovingObject::MovingObject( std::shared_ptr< MovableObject > const & p_pObject, Point< float, 3 > const & p_ptTranslate, Point< float, 3 > const & p_ptScale, Quaternion const & p_qRotate )
		: m_ptTranslate( p_ptTranslate )
		, m_ptScale( p_ptScale )
		, m_qRotate( p_qRotate )
		, m_pObject( p_pObject )
		, m_pScene( p_pObject ? p_pObject->GetScene() : nullptr )
		, m_bStarted( false )
		, m_pStartNode( nullptr )
	{
	}

	// The copy shares the object but not the progress: its own first Update records a new start.
	MovingObject::MovingObject( MovingObject const & p_other )
		: Serialisable()
		, MemoryTraced< MovingObject >( p_other )
		, m_ptTranslate( p_other.m_ptTranslate )
		, m_ptScale( p_other.m_ptScale )
		, m_qRotate( p_other.m_qRotate )
		, m_pObject( p_other.m_pObject )
		, m_pScene( p_other.m_pScene )
		, m_bStarted( false )
		, m_pStartNode( nullptr )
	{
	}

	MovingObject & MovingObject::operator=( MovingObject const & p_other )
	{
		m_ptTranslate = p_other.m_ptTranslate;
		m_ptScale = p_other.m_ptScale;
		m_qRotate = p_other.m_qRotate;
		m_pObject = p_other.m_pObject;
		m_pScene = p_other.m_pScene;
		Reset();
		return *this;
	}

	MovingObject::~MovingObject()
	{
	}

	void MovingObject::Update( float p_fPercent, float p_fWeight )
	{
		// The parent is looked up at each update, so an object moved to another node is noticed
		// below.
		SceneNode * l_pNode = m_pObject ? m_pObject->GetParent() : nullptr;

		if ( !l_pNode || !std::isfinite( p_fPercent ) || !std::isfinite( p_fWeight ) )
		{
			return;
		}

		// Recorded once per motion. With a start x of 5 and a translation of 10, percent 0.5 gives
		// 10 and percent 1 then gives 15; starting again from the current position would give 20.
		if ( !m_bStarted || m_pStartNode != l_pNode )
		{
			m_ptStartPosition = l_pNode->GetPosition();
			m_ptStartScale = l_pNode->GetScale();
			m_qStartOrientation = l_pNode->GetOrientation();
			m_pStartNode = l_pNode;
			m_bStarted = true;
		}

		if ( !IsNull( p_fWeight ) )
		{
			// The identity at percent 0, the whole rotation at percent 1.
			Quaternion l_qPart = m_qRotate.Slerp( Quaternion::Identity, 1.0f - p_fPercent, true );
			Quaternion l_qOrientation = m_qStartOrientation * l_qPart;
			// Brings the product back to unit length. The test that follows drops a result that is
			// not finite or has no length, and the node then keeps its orientation.
			l_qOrientation.Normalise();

			if ( IsFinite( l_qOrientation ) && !IsNull( l_qOrientation.GetMagnitude() ) )
			{
				l_pNode->SetOrientation( l_qOrientation );
			}
		}

		// Position and scale are both offsets added to the start, so a scale of 0 means no change:
		// from 2, a scale of 1 at percent 0.5 gives 2.5. Each is tested on its own, and an
		// overflow in one does not hold back the other.
		Point< float, 3 > l_ptPosition( m_ptStartPosition + m_ptTranslate * p_fPercent );
		Point< float, 3 > l_ptScale( m_ptStartScale + m_ptScale * p_fPercent );

		if ( IsFinite( l_ptPosition ) )
		{
			l_pNode->SetPosition( l_ptPosition );
		}

		if ( IsFinite( l_ptScale ) )
		{
			l_pNode->SetScale( l_ptScale );
		}
	}

	void MovingObject::Reset()
	{
		// The recorded start values may stay: Update overwrites them before reading them while
		// m_bStarted is false.
		m_bStarted = false;
		m_pStartNode = nullptr;
	}

	void MovingObject::SetObject( std::shared_ptr< MovableObject > const & p_pObject )
	{
		m_pObject = p_pObject;
		Reset();
	}

	bool MovingObject::Save( File & p_file )const
	{
		String l_strName;

		if ( m_pObject )
		{
			l_strName = m_pObject->GetName();
		}

		// Load reads in this same order. The chain stops at the first write that fails.
		return p_file.Write( l_strName )
			&& m_ptTranslate.Save( p_file )
			&& m_ptScale.Save( p_file )
			&& m_qRotate.Save( p_file );
	}

	bool MovingObject::Load( File & p_file )
	{
		String l_strName;
		// Everything is read into locals and checked before a member changes, so a failed load
		// leaves the present motion and object as they were.
		Point< float, 3 > l_ptTranslate;
		Point< float, 3 > l_ptScale;
		Quaternion l_qRotate;
		bool l_bReturn = p_file.Read( l_strName )
			&& l_ptTranslate.Load( p_file )
			&& l_ptScale.Load( p_file )
			&& l_qRotate.Load( p_file );

		if ( l_bReturn && ( !IsFinite( l_ptTranslate ) || !IsFinite( l_ptScale ) || !IsFinite( l_qRotate ) ) )
		{
			Logger::LogError( "MovingObject :: Load - The motion of [%s] is not a number", l_strName.c_str() );
			l_bReturn = false;
		}

		if ( l_bReturn )
		{
			std::shared_ptr< Geometry > l_pGeometry = m_pScene ? m_pScene->GetGeometry( l_strName ) : std::shared_ptr< Geometry >();

			if ( !l_pGeometry )
			{
				Logger::LogError( "MovingObject :: Load - No geometry named [%s]", l_strName.c_str() );
				l_bReturn = false;
			}
			else
			{
				m_ptTranslate = l_ptTranslate;
				m_ptScale = l_ptScale;
				m_qRotate = l_qRotate;
				// SetObject also resets, so the loaded motion begins at the node's transform on
				// the next Update.
				SetObject( l_pGeometry );
			}
		}

		return l_bReturn;
	}
}

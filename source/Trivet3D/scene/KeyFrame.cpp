/*
 * Moves a set of objects through a span of time: Update turns a time into a fraction of the span
 * and hands it, with a weight, to each moving object. The moving objects sit in a map keyed by
 * object name, which gives one per name and fixes the order of updates, resets and saved records.
 * Copy assignment and Load both build their new content aside and swap it in at the end, so the
 * content in place stays whole until the new one is complete.
 */
#include "Trivet3D/scene/KeyFrame.h"

#include "Trivet3D/main/BinaryBounds.h"
#include "Trivet3D/main/Logger.h"
#include "Trivet3D/scene/MovableObject.h"
#include "Trivet3D/scene/MovingObject.h"

#include "trivetutils/File.h"

#include <cmath>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		// A name length, translate, scale and a quaternion.
		constexpr uint64_t MovingObjectMinBytes = 4 + 12 + 12 + 16;
	}

	KeyFrame::KeyFrame( Scene * p_pScene, float p_fFrom, float p_fTo )
		: m_fTo( p_fTo )
		, m_fFrom( p_fFrom )
		, m_pScene( p_pScene )
	{
	}

	KeyFrame::KeyFrame( KeyFrame const & p_other )
		: Serialisable()
		, MemoryTraced< KeyFrame >( p_other )
		, m_fTo( p_other.m_fTo )
		, m_fFrom( p_other.m_fFrom )
		, m_pScene( p_other.m_pScene )
	{
		// Going through AddMovingObject gives the copy its own moving objects, so its motion runs
		// apart from the other's, while the objects being moved are shared by both.
		for ( MovingObjectPtrStrMap::value_type const & l_pair : p_other.m_mapToMove )
		{
			MovingObject const & l_moving = *l_pair.second;
			AddMovingObject( l_moving.GetObjectA(), l_moving.GetTranslate(), l_moving.GetScale(), l_moving.GetRotate() );
		}
	}

	KeyFrame & KeyFrame::operator=( KeyFrame const & p_other )
	{
		if ( this != &p_other )
		{
			// The copy is complete before anything here changes; after the swap, the old moving
			// objects are released with l_copy.
			KeyFrame l_copy( p_other );
			m_mapToMove.swap( l_copy.m_mapToMove );
			m_fTo = p_other.m_fTo;
			m_fFrom = p_other.m_fFrom;
			m_pScene = p_other.m_pScene;
		}

		return *this;
	}

	KeyFrame::~KeyFrame()
	{
	}

	KeyFrame::MovingObjectPtr KeyFrame::AddMovingObject( std::shared_ptr< MovableObject > const & p_pObject, Point< float, 3 > const & p_ptTranslate, Point< float, 3 > const & p_ptScale, Quaternion const & p_qRotate )
	{
		MovingObjectPtr l_pReturn;

		// The key is the name the object has at this moment; the map does not follow a later
		// renaming.
		if ( p_pObject && m_mapToMove.find( p_pObject->GetName() ) == m_mapToMove.end() )
		{
			l_pReturn.reset( new MovingObject( p_pObject, p_ptTranslate, p_ptScale, p_qRotate ) );
			m_mapToMove.insert( std::make_pair( p_pObject->GetName(), l_pReturn ) );
		}

		return l_pReturn;
	}

	void KeyFrame::RemoveMovingObject( String const & p_strName )
	{
		m_mapToMove.erase( p_strName );
	}

	void KeyFrame::Update( float p_fTime, float p_fWeight )
	{
		// Not clamped: for a span from 2 to 4, time 5 gives 1.5 and time 1 gives -0.5.
		float const l_fPercent = GetPercent( p_fTime );

		for ( MovingObjectPtrStrMap::value_type const & l_pair : m_mapToMove )
		{
			l_pair.second->Update( l_fPercent, p_fWeight );
		}
	}

	void KeyFrame::Reset()
	{
		for ( MovingObjectPtrStrMap::value_type const & l_pair : m_mapToMove )
		{
			l_pair.second->Reset();
		}
	}

	float KeyFrame::GetPercent( float p_fTime )const
	{
		float const l_fLength = m_fTo - m_fFrom;
		float l_fReturn;

		// Keeps a zero length out of the division.
		if ( l_fLength > 0.0f )
		{
			l_fReturn = ( p_fTime - m_fFrom ) / l_fLength;
		}
		else
		{
			l_fReturn = p_fTime >= m_fFrom ? 1.0f : 0.0f;
		}

		return l_fReturn;
	}

	KeyFrame::MovingObjectPtr KeyFrame::GetMovingObject( String const & p_strName )const
	{
		MovingObjectPtrStrMap::const_iterator l_it = m_mapToMove.find( p_strName );
		return l_it != m_mapToMove.end() ? l_it->second : MovingObjectPtr();
	}

	bool KeyFrame::Save( File & p_file )const
	{
		// The count goes first, as 32 bits, because Load needs it to know how many records follow.
		bool l_bReturn = p_file.Write( uint32_t( m_mapToMove.size() ) );

		for ( MovingObjectPtrStrMap::const_iterator l_it = m_mapToMove.begin(); l_it != m_mapToMove.end() && l_bReturn; ++l_it )
		{
			l_bReturn = l_it->second->Save( p_file );
		}

		return l_bReturn
			&& p_file.Write( m_fTo )
			&& p_file.Write( m_fFrom );
	}

	bool KeyFrame::Load( File & p_file )
	{
		uint32_t l_uiCount = 0;
		bool l_bReturn = p_file.Read( l_uiCount );
		MovingObjectPtrStrMap l_mapToMove;

		// Checked before the loop, so that a damaged count cannot start a long run of allocations:
		// a record takes at least 44 bytes, hence 1000 of them at least 44000.
		if ( l_bReturn && !BinaryBounds::CountFits( p_file, l_uiCount, MovingObjectMinBytes ) )
		{
			Logger::LogError( "KeyFrame :: Load - %u moving objects announced, more than the file holds", l_uiCount );
			l_bReturn = false;
		}

		for ( uint32_t i = 0; i < l_uiCount && l_bReturn; ++i )
		{
			MovingObjectPtr l_pMoving( new MovingObject( m_pScene ) );
			l_bReturn = l_pMoving->Load( p_file );

			if ( l_bReturn )
			{
				// When two records name the same object the first one stays, as insert leaves an
				// existing key alone.
				l_mapToMove.insert( std::make_pair( l_pMoving->GetObjectA()->GetName(), l_pMoving ) );
			}
		}

		float l_fTo = 0.0f;
		float l_fFrom = 0.0f;
		l_bReturn = l_bReturn
			&& p_file.Read( l_fTo )
			&& p_file.Read( l_fFrom );

		// An infinite or NaN time would spoil the division and comparisons in GetPercent.
		if ( l_bReturn && ( !std::isfinite( l_fTo ) || !std::isfinite( l_fFrom ) ) )
		{
			Logger::LogError( String( "KeyFrame :: Load - The key frame's times are not numbers" ), false );
			l_bReturn = false;
		}

		// Reached with a false result after any failure, in which case the key frame keeps its
		// former objects and times, though the file has been read forward.
		if ( l_bReturn )
		{
			m_mapToMove.swap( l_mapToMove );
			m_fTo = l_fTo;
			m_fFrom = l_fFrom;
		}

		return l_bReturn;
	}
}

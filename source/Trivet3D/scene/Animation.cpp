/*
 * Plays key frames in order of start time, with m_itCurrent marking the one being applied and
 * m_fTime the position. Each change of the current key frame goes through _setCurrent, which
 * resets the frame before it is used, except in the copy operations, which only find the matching
 * entry. Update decides the end by running out of key frames, not by m_fLength. The iterator must
 * belong to this object's own map, so whatever replaces or erases entries also has to set it
 * again.
 */
#include "Trivet3D/scene/Animation.h"

#include "Trivet3D/main/BinaryBounds.h"
#include "Trivet3D/main/Logger.h"
#include "Trivet3D/scene/KeyFrame.h"

#include "trivetutils/File.h"

#include <cmath>

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		// A moving-object count, the end and the start time.
		constexpr uint64_t KeyFrameMinBytes = 4 + 4 + 4;
	}

	Animation::Animation( Scene * p_pScene, String const & p_strName )
		: m_strName( p_strName )
		, m_fLength( 0.0f )
		, m_itCurrent( m_mapKeyFrames.end() )
		, m_fTime( 0.0f )
		, m_eState( eStopped )
		, m_fWeight( 1.0f )
		, m_fScale( 1.0f )
		, m_bLooped( false )
		, m_pScene( p_pScene )
	{
	}

	Animation::Animation( Animation const & p_other )
		: Serialisable()
		, MemoryTraced< Animation >( p_other )
		, m_mapKeyFrames( p_other.m_mapKeyFrames )
		, m_strName( p_other.m_strName )
		, m_fLength( p_other.m_fLength )
		, m_itCurrent( m_mapKeyFrames.end() )
		, m_fTime( p_other.m_fTime )
		, m_eState( p_other.m_eState )
		, m_fWeight( p_other.m_fWeight )
		, m_fScale( p_other.m_fScale )
		, m_bLooped( p_other.m_bLooped )
		, m_pScene( p_other.m_pScene )
	{
		if ( p_other.m_itCurrent != p_other.m_mapKeyFrames.end() )
		{
			// An iterator copied from the other animation would point into the other's map, so the
			// entry is found again by its start time. The frame is not reset, as it is shared and
			// may be half played.
			m_itCurrent = m_mapKeyFrames.find( p_other.m_itCurrent->first );
		}
	}

	Animation & Animation::operator=( Animation const & p_other )
	{
		if ( this != &p_other )
		{
			m_mapKeyFrames = p_other.m_mapKeyFrames;
			m_strName = p_other.m_strName;
			m_fLength = p_other.m_fLength;
			// Assigning the map invalidates iterators to its old entries, so the end is set before
			// the lookup below.
			m_itCurrent = m_mapKeyFrames.end();
			m_fTime = p_other.m_fTime;
			m_eState = p_other.m_eState;
			m_fWeight = p_other.m_fWeight;
			m_fScale = p_other.m_fScale;
			m_bLooped = p_other.m_bLooped;
			m_pScene = p_other.m_pScene;

			if ( p_other.m_itCurrent != p_other.m_mapKeyFrames.end() )
			{
				m_itCurrent = m_mapKeyFrames.find( p_other.m_itCurrent->first );
			}
		}

		return *this;
	}

	Animation::~Animation()
	{
	}

	Animation::KeyFramePtr Animation::AddKeyFrame( float p_fFrom, float p_fTo )
	{
		return AddKeyFrame( KeyFrame( m_pScene, p_fFrom, p_fTo ) );
	}

	Animation::KeyFramePtr Animation::AddKeyFrame( KeyFrame const & p_keyFrame )
	{
		KeyFramePtr l_pReturn;
		float const l_fFrom = p_keyFrame.GetFrom();
		float const l_fTo = p_keyFrame.GetTo();

		// A time that is not a number would break the ordering of the table.
		if ( std::isfinite( l_fFrom ) && std::isfinite( l_fTo ) && m_mapKeyFrames.find( l_fFrom ) == m_mapKeyFrames.end() )
		{
			l_pReturn.reset( new KeyFrame( p_keyFrame ) );
			m_mapKeyFrames.insert( std::make_pair( l_fFrom, l_pReturn ) );

			// The length only grows here; RemoveKeyFrame does not shrink it.
			if ( l_fTo > m_fLength )
			{
				m_fLength = l_fTo;
			}

			// m_fTime is left as it is, so if this happens during play the next Update walks
			// forward again from the first key frame.
			_setCurrent( m_mapKeyFrames.begin() );
		}

		return l_pReturn;
	}

	void Animation::RemoveKeyFrame( float p_fFrom )
	{
		KeyFramePtrRealMap::iterator l_it = m_mapKeyFrames.find( p_fFrom );

		if ( l_it != m_mapKeyFrames.end() )
		{
			if ( l_it == m_itCurrent )
			{
				// erase returns the following entry, or the end, which keeps m_itCurrent valid.
				// Erasing another entry does not disturb it, because map iterators survive that.
				_setCurrent( m_mapKeyFrames.erase( l_it ) );
			}
			else
			{
				m_mapKeyFrames.erase( l_it );
			}
		}
	}

	void Animation::Play()
	{
		m_eState = ePlaying;
	}

	void Animation::Pause()
	{
		if ( m_eState == ePlaying )
		{
			m_eState = ePaused;
		}
	}

	void Animation::Stop()
	{
		if ( m_eState != eStopped )
		{
			m_eState = eStopped;
			m_fTime = 0.0f;
			_setCurrent( m_mapKeyFrames.begin() );
		}
	}

	void Animation::Update( float p_fSeconds )
	{
		if ( m_eState != ePlaying || !std::isfinite( p_fSeconds ) )
		{
			return;
		}

		// The new time is tested before it is stored: a huge speed or step can overflow to
		// infinity, and m_fTime then keeps its last finite value.
		float const l_fTime = m_fTime + m_fScale * p_fSeconds;

		if ( !std::isfinite( l_fTime ) )
		{
			return;
		}

		m_fTime = l_fTime;

		// With frames 0 to 1 and 1 to 2, time 0.9, speed 2 and a step of 0.3, the time becomes
		// 1.5: the first frame is applied at 1, then the second is reset and applied at 1.5. The
		// passed frame must reach its end before the next one begins. A time equal to the end
		// stays in the frame.
		while ( m_itCurrent != m_mapKeyFrames.end() && m_fTime > m_itCurrent->second->GetTo() )
		{
			m_itCurrent->second->Update( m_itCurrent->second->GetTo(), m_fWeight );
			KeyFramePtrRealMap::iterator l_itNext = m_itCurrent;
			_setCurrent( ++l_itNext );
		}

		if ( m_itCurrent != m_mapKeyFrames.end() )
		{
			m_itCurrent->second->Update( m_fTime, m_fWeight );
		}
		else if ( m_bLooped && !m_mapKeyFrames.empty() )
		{
			m_fTime = 0.0f;
			_setCurrent( m_mapKeyFrames.begin() );
			m_itCurrent->second->Update( 0.0f, m_fWeight );
		}
		else
		{
			// The end, or nothing to play.
			m_eState = eStopped;
			// Rewinding here lets a later Play start from the beginning.
			m_fTime = 0.0f;
			_setCurrent( m_mapKeyFrames.begin() );
		}
	}

	Animation::KeyFramePtr Animation::GetCurrentKeyFrame()const
	{
		return m_itCurrent != m_mapKeyFrames.end() ? m_itCurrent->second : KeyFramePtr();
	}

	// State and current time are not written, so a loaded animation is stopped at 0.
	bool Animation::Save( File & p_file )const
	{
		bool l_bReturn = p_file.Write( m_strName )
			&& p_file.Write( m_fLength )
			&& p_file.Write( m_fWeight )
			&& p_file.Write( m_fScale )
			&& p_file.Write( uint8_t( m_bLooped ? 1 : 0 ) )
			&& p_file.Write( uint32_t( m_mapKeyFrames.size() ) );

		for ( KeyFramePtrRealMap::const_iterator l_it = m_mapKeyFrames.begin(); l_it != m_mapKeyFrames.end() && l_bReturn; ++l_it )
		{
			l_bReturn = l_it->second->Save( p_file );
		}

		return l_bReturn;
	}

	bool Animation::Load( File & p_file )
	{
		String l_strName;
		float l_fLength = 0.0f;
		float l_fWeight = 0.0f;
		float l_fScale = 0.0f;
		uint8_t l_uiLooped = 0;
		uint32_t l_uiCount = 0;
		// Everything goes into locals first, so a bad header leaves the animation untouched. A key
		// frame that fails later does not: the old content is gone by then and the frames read so
		// far stay.
		bool l_bReturn = p_file.Read( l_strName )
			&& p_file.Read( l_fLength )
			&& p_file.Read( l_fWeight )
			&& p_file.Read( l_fScale )
			&& p_file.Read( l_uiLooped )
			&& p_file.Read( l_uiCount );

		if ( l_bReturn && ( !std::isfinite( l_fLength ) || !std::isfinite( l_fWeight ) || !std::isfinite( l_fScale ) ) )
		{
			Logger::LogError( "Animation :: Load - [%s]: length, weight or speed is not a number", l_strName.c_str() );
			l_bReturn = false;
		}

		// A key frame takes at least 12 bytes, so 100 of them need at least 1200.
		if ( l_bReturn && !BinaryBounds::CountFits( p_file, l_uiCount, KeyFrameMinBytes ) )
		{
			Logger::LogError( "Animation :: Load - [%s]: %u key frames announced, more than the file holds", l_strName.c_str(), l_uiCount );
			l_bReturn = false;
		}

		if ( l_bReturn )
		{
			m_mapKeyFrames.clear();
			m_strName = l_strName;
			m_fLength = l_fLength;
			m_fWeight = l_fWeight;
			m_fScale = l_fScale;
			m_bLooped = l_uiLooped != 0;
			m_eState = eStopped;
			m_fTime = 0.0f;
			// The clear above has invalidated any entry the iterator pointed to; it must be set
			// before AddKeyFrame works on the map.
			_setCurrent( m_mapKeyFrames.end() );

			for ( uint32_t i = 0; i < l_uiCount && l_bReturn; ++i )
			{
				KeyFrame l_keyFrame( m_pScene, 0.0f, 0.0f );
				l_bReturn = l_keyFrame.Load( p_file );

				if ( l_bReturn )
				{
					// A key frame with a start time already present, or a time that is not finite,
					// is skipped without failing the load.
					AddKeyFrame( l_keyFrame );
				}
			}
		}

		return l_bReturn;
	}

	// p_it must come from this animation's map; the end is allowed and means no current key frame.
	void Animation::_setCurrent( KeyFramePtrRealMap::iterator p_it )
	{
		m_itCurrent = p_it;

		if ( m_itCurrent != m_mapKeyFrames.end() )
		{
			m_itCurrent->second->Reset();
		}
	}
}

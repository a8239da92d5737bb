/*
 * Keeps animations and animated objects in two maps keyed by name and passes play, stop, pause and
 * update calls on to the animations. The animated objects hold a pointer to the group's animation
 * map, so they depend on the group staying alive. Save and Load use a binary record in which
 * animations come before objects, each list behind its count; Write produces script text instead.
 */
#include "Trivet3D/scene/AnimatedObjectGroup.h"

#include "Trivet3D/main/BinaryBounds.h"
#include "Trivet3D/main/Logger.h"
#include "Trivet3D/scene/MovableObject.h"

#include "trivetutils/File.h"

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		// A name length, length, weight, speed, looped and a key-frame count.
		constexpr uint64_t AnimationMinBytes = 4 + 4 + 4 + 4 + 1 + 4;
		// A name length.
		constexpr uint64_t AnimatedObjectMinBytes = 4;

		// Comparing the number written with the text's size turns a partial write into a failure,
		// which ends the loops in Write.
		bool WriteAll( File & p_file, String const & p_strText )
		{
			return p_file.WriteText( p_strText ) == p_strText.size();
		}
	}

	AnimatedObjectGroup::AnimatedObjectGroup( Scene * p_pScene, OwnerType * p_pManager, String const & p_strName )
		: m_strName( p_strName )
		, m_pScene( p_pScene )
		, m_pManager( p_pManager )
	{
	}

	AnimatedObjectGroup::~AnimatedObjectGroup()
	{
	}

	bool AnimatedObjectGroup::AddAnimation( AnimationPtr const & p_pAnimation )
	{
		// The null test must come first because the name is read through the pointer. insert
		// leaves an existing entry alone, and its second result is then false.
		return p_pAnimation && m_mapAnimations.insert( std::make_pair( p_pAnimation->GetName(), p_pAnimation ) ).second;
	}

	AnimatedObjectPtr AnimatedObjectGroup::AddObject( std::shared_ptr< MovableObject > const & p_pObject )
	{
		AnimatedObjectPtr l_pReturn;

		if ( p_pObject && m_mapObjects.find( p_pObject->GetName() ) == m_mapObjects.end() )
		{
			// The address of the group's own map is handed over, not a copy, so animations added
			// later are visible through this object too.
			l_pReturn.reset( new AnimatedObject( m_pScene, p_pObject, &m_mapAnimations ) );
			m_mapObjects.insert( std::make_pair( p_pObject->GetName(), l_pReturn ) );
		}

		return l_pReturn;
	}

	AnimationPtr AnimatedObjectGroup::GetAnimation( String const & p_strName )const
	{
		AnimationPtrStrMap::const_iterator l_it = m_mapAnimations.find( p_strName );
		return l_it != m_mapAnimations.end() ? l_it->second : AnimationPtr();
	}

	void AnimatedObjectGroup::Update( float p_fSeconds )
	{
		for ( AnimationPtrStrMap::value_type const & l_pair : m_mapAnimations )
		{
			l_pair.second->Update( p_fSeconds );
		}
	}

	void AnimatedObjectGroup::StartAllAnimations()
	{
		for ( AnimationPtrStrMap::value_type const & l_pair : m_mapAnimations )
		{
			// A paused animation goes on from the time it had reached; a stopped one starts at 0.
			l_pair.second->Play();
		}
	}

	void AnimatedObjectGroup::StopAllAnimations()
	{
		for ( AnimationPtrStrMap::value_type const & l_pair : m_mapAnimations )
		{
			l_pair.second->Stop();
		}
	}

	void AnimatedObjectGroup::PauseAllAnimations()
	{
		for ( AnimationPtrStrMap::value_type const & l_pair : m_mapAnimations )
		{
			// Stopped animations stay stopped, as Animation::Pause acts only on playing ones.
			l_pair.second->Pause();
		}
	}

	void AnimatedObjectGroup::StartAnimation( String const & p_strName )
	{
		if ( AnimationPtr l_pAnimation = GetAnimation( p_strName ) )
		{
			l_pAnimation->Play();
		}
	}

	void AnimatedObjectGroup::StopAnimation( String const & p_strName )
	{
		if ( AnimationPtr l_pAnimation = GetAnimation( p_strName ) )
		{
			l_pAnimation->Stop();
		}
	}

	void AnimatedObjectGroup::PauseAnimation( String const & p_strName )
	{
		if ( AnimationPtr l_pAnimation = GetAnimation( p_strName ) )
		{
			l_pAnimation->Pause();
		}
	}

	bool AnimatedObjectGroup::Write( File & p_file )const
	{
		bool l_bReturn = WriteAll( p_file, String( "animated_object_group " ) + m_strName + "\n{\n" );

		for ( AnimationPtrStrMap::const_iterator l_it = m_mapAnimations.begin(); l_it != m_mapAnimations.end() && l_bReturn; ++l_it )
		{
			l_bReturn = WriteAll( p_file, String( "\tanimation " ) + l_it->second->GetName() + "\n" );
		}

		for ( AnimatedObjectPtrStrMap::const_iterator l_it = m_mapObjects.begin(); l_it != m_mapObjects.end() && l_bReturn; ++l_it )
		{
			// An entry without an object is still written, under its map key.
			std::shared_ptr< MovableObject > l_pObject = l_it->second->GetObjectA();
			l_bReturn = WriteAll( p_file, String( "\tanimated_object " ) + ( l_pObject ? l_pObject->GetName() : l_it->first ) + "\n" );
		}

		return l_bReturn && WriteAll( p_file, "}\n\n" );
	}

	bool AnimatedObjectGroup::Read( File & )
	{
		return false;
	}

	bool AnimatedObjectGroup::Save( File & p_file )const
	{
		bool l_bReturn = p_file.Write( m_strName )
			&& p_file.Write( uint32_t( m_mapAnimations.size() ) );

		for ( AnimationPtrStrMap::const_iterator l_it = m_mapAnimations.begin(); l_it != m_mapAnimations.end() && l_bReturn; ++l_it )
		{
			l_bReturn = l_it->second->Save( p_file );
		}

		l_bReturn = l_bReturn && p_file.Write( uint32_t( m_mapObjects.size() ) );

		for ( AnimatedObjectPtrStrMap::const_iterator l_it = m_mapObjects.begin(); l_it != m_mapObjects.end() && l_bReturn; ++l_it )
		{
			l_bReturn = l_it->second->Save( p_file );
		}

		return l_bReturn;
	}

	// Entries are added to what the group already holds. On failure the name and the entries read
	// so far remain, so a caller that gets false has a partly filled group.
	bool AnimatedObjectGroup::Load( File & p_file )
	{
		uint32_t l_uiCount = 0;
		bool l_bReturn = p_file.Read( m_strName )
			&& p_file.Read( l_uiCount );

		// The count is checked before the loop creates anything. An animation record takes at
		// least 21 bytes, so 10 announced animations need at least 210.
		if ( l_bReturn && !BinaryBounds::CountFits( p_file, l_uiCount, AnimationMinBytes ) )
		{
			Logger::LogError( "AnimatedObjectGroup :: Load - [%s]: %u animations announced, more than the file holds", m_strName.c_str(), l_uiCount );
			l_bReturn = false;
		}

		for ( uint32_t i = 0; i < l_uiCount && l_bReturn; ++i )
		{
			AnimationPtr l_pAnimation( new Animation( m_pScene, String() ) );
			l_bReturn = l_pAnimation->Load( p_file );

			if ( l_bReturn )
			{
				// The result is ignored on purpose of the format: a duplicate's bytes are already
				// consumed, so dropping it leaves the file at the next record.
				AddAnimation( l_pAnimation );
			}
		}

		// The counter is reused for the objects; on an earlier failure it keeps the old value, but
		// l_bReturn stops the second loop.
		l_bReturn = l_bReturn && p_file.Read( l_uiCount );

		if ( l_bReturn && !BinaryBounds::CountFits( p_file, l_uiCount, AnimatedObjectMinBytes ) )
		{
			Logger::LogError( "AnimatedObjectGroup :: Load - [%s]: %u animated objects announced, more than the file holds", m_strName.c_str(), l_uiCount );
			l_bReturn = false;
		}

		for ( uint32_t i = 0; i < l_uiCount && l_bReturn; ++i )
		{
			AnimatedObjectPtr l_pObject( new AnimatedObject( m_pScene, &m_mapAnimations ) );
			l_bReturn = l_pObject->Load( p_file );

			if ( l_bReturn )
			{
				// GetObjectA cannot be empty here, since AnimatedObject::Load succeeds only after
				// it has found a geometry.
				m_mapObjects.insert( std::make_pair( l_pObject->GetObjectA()->GetName(), l_pObject ) );
			}
		}

		return l_bReturn;
	}
}

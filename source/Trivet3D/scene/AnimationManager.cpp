/*
 * Owns a scene's animated object groups by name and drives them once per Update, with the time
 * from its timer or one given by the caller. Updates, creation, saving and loading hold m_mutex,
 * so groups are not added while they are being visited. Binary loading builds the groups here,
 * whereas script text goes to SceneFileParser.
 */
#include "Trivet3D/scene/AnimationManager.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "Trivet3D/main/BinaryBounds.h"
#include "Trivet3D/main/Logger.h"

#include "trivetutils/File.h"

using namespace Trivet;
using namespace Trivet::MultiThreading;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		// A name length and two counts.
		constexpr uint64_t GroupMinBytes = 4 + 4 + 4;
	}

	AnimationManager::AnimationManager( Scene * p_pScene )
		: m_fElapsed( 0.0f )
		, m_pScene( p_pScene )
	{
		// The result is dropped: this takes a first reading before Update relies on the timer.
		m_timer.Time();
	}

	AnimationManager::~AnimationManager()
	{
		Clear();
	}

	void AnimationManager::Update()
	{
		ScopedLock l_lock( m_mutex );
		// The overload locks m_mutex again on the same thread, so the mutex has to be recursive.
		Update( float( m_timer.Time() ) );
	}

	void AnimationManager::Update( float p_fSeconds )
	{
		ScopedLock l_lock( m_mutex );
		m_fElapsed = p_fSeconds;

		for ( ElementPtrMap::value_type const & l_pair : m_mapElements )
		{
			l_pair.second->Update( p_fSeconds );
		}
	}

	AnimatedObjectGroupPtr AnimationManager::CreateAnimatedObjectGroup( String const & p_strName )
	{
		ScopedLock l_lock( m_mutex );
		AnimatedObjectGroupPtr l_pReturn( new AnimatedObjectGroup( m_pScene, this, p_strName ) );

		if ( AddElement( l_pReturn ) )
		{
			Logger::LogMessage( "AnimatedObjectGroup %s added", p_strName.c_str() );
		}
		else
		{
			Logger::LogWarning( "Can't add AnimatedObjectGroup %s", p_strName.c_str() );
			// A refused group is released and the caller gets an empty pointer, so the result
			// needs a test.
			l_pReturn.reset();
		}

		return l_pReturn;
	}

	bool AnimationManager::Write( File & p_file )const
	{
		ScopedLock l_lock( m_mutex );
		bool l_bReturn = true;

		for ( ElementPtrMap::const_iterator l_it = m_mapElements.begin(); l_it != m_mapElements.end() && l_bReturn; ++l_it )
		{
			l_bReturn = l_it->second->Write( p_file );
		}

		return l_bReturn;
	}

	bool AnimationManager::Read( File & p_file )
	{
		return _parseScript( p_file );
	}

	bool AnimationManager::Save( File & p_file )const
	{
		ScopedLock l_lock( m_mutex );
		bool l_bReturn = p_file.Write( uint32_t( m_mapElements.size() ) );

		for ( ElementPtrMap::const_iterator l_it = m_mapElements.begin(); l_it != m_mapElements.end() && l_bReturn; ++l_it )
		{
			l_bReturn = l_it->second->Save( p_file );
		}

		return l_bReturn;
	}

	bool AnimationManager::Load( File & p_file )
	{
		ScopedLock l_lock( m_mutex );
		uint32_t l_uiCount = 0;
		bool l_bReturn = p_file.Read( l_uiCount );

		// A group record takes at least 12 bytes, a name length and two counts, so 5 groups need
		// at least 60.
		if ( l_bReturn && !BinaryBounds::CountFits( p_file, l_uiCount, GroupMinBytes ) )
		{
			Logger::LogError( "AnimationManager :: Load - %u groups announced, more than the file holds", l_uiCount );
			l_bReturn = false;
		}

		for ( uint32_t i = 0; i < l_uiCount && l_bReturn; ++i )
		{
			AnimatedObjectGroupPtr l_pGroup( new AnimatedObjectGroup( m_pScene, this, String() ) );
			l_bReturn = l_pGroup->Load( p_file );

			if ( l_bReturn )
			{
				// A group that is refused is dropped and loading goes on with the next record.
				// Groups added before a later failure stay.
				AddElement( l_pGroup );
			}
		}

		return l_bReturn;
	}

	bool AnimationManager::_parseScript( File & p_file )
	{
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();

		if ( !l_pRenderSystem || !l_pRenderSystem->GetSceneManager() )
		{
			Logger::LogError( String( "AnimationManager :: Read - No scene manager to read the file" ), false );
			return false;
		}

		SceneFileParser l_parser( l_pRenderSystem->GetSceneManager() );
		// The parser gets an empty scene node, so the script is read without a parent node.
		return l_parser.ParseFile( p_file, std::shared_ptr< SceneNode >() );
	}
}

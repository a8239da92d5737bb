/*
 * Creates overlays, registers them, and draws, saves and loads them as a whole. Two maps share
 * ownership: one holds the root overlays by z-index and drives drawing and saving, the other holds
 * roots and children by name and keeps names unique. CreateOverlay is the way into both, for
 * direct callers, for the scene parser behind Read and for binary loading. One mutex guards the
 * maps and the key counter; since Load holds it while calling CreateOverlay, the same thread must
 * be able to take it again.
 */
#include "Trivet3D/main/OverlayManager.h"

#include "Trivet3D/main/BinaryBounds.h"
#include "Trivet3D/main/BorderPanelOverlay.h"
#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/PanelOverlay.h"
#include "Trivet3D/main/TextFont.h"
#include "Trivet3D/main/TextOverlay.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/File.h"
#include "trivetutils/ScopedLock.h"

#include <climits>

using namespace Trivet;
using namespace Trivet::Utils;
using Trivet::MultiThreading::ScopedLock;

namespace Trivet3D
{
	namespace
	{
		// Name, type, position, size, visibility, z-index, material and child count of the smallest record.
		constexpr uint64_t MinRecordBytes = 4 + 4 + 8 + 8 + 1 + 4 + 4 + 4;
	}

	// Automatic root keys start at 1, because 0 is the request for an automatic key.
	OverlayManager::OverlayManager()
		: m_iCurrentZIndex( 1 )
		, m_mapOverlaysByZIndex()
		, m_mapOverlaysByName()
		, m_mutex()
	{
	}

	OverlayManager::~OverlayManager()
	{
	}

	OverlayManager::OverlayPtr OverlayManager::CreateOverlay( Overlay::eOVERLAY_TYPE p_eType, String const & p_strName, Overlay * p_pParent, Point2 const & p_ptPosition, Point2 const & p_ptSize, int p_iZIndex )
	{
		// Held from the name check to the registration, so two threads cannot both claim the same
		// name.
		ScopedLock l_lock( m_mutex );
		OverlayPtr l_pReturn;

		// Names are unique over the whole set, not per parent: a child cannot reuse the name of a
		// root or of another overlay's child.
		if ( m_mapOverlaysByName.find( p_strName ) != m_mapOverlaysByName.end() )
		{
			return l_pReturn;
		}

		switch ( p_eType )
		{
		case Overlay::ePanel:
			l_pReturn = OverlayPtr( new PanelOverlay( this, p_strName, p_pParent ) );
			break;
		case Overlay::eBorderPanel:
			l_pReturn = OverlayPtr( new BorderPanelOverlay( this, p_strName, p_pParent ) );
			break;
		case Overlay::eText:
			l_pReturn = OverlayPtr( new TextOverlay( this, p_strName, p_pParent ) );
			break;
		default:
			return l_pReturn;
		}

		// A child's z is scaled by 100 to match the automatic step: 3 becomes key 300, while 0
		// stays 0 and makes AddChild choose. The largest z accepted is 21,474,836.
		if ( p_pParent )
		{
			// A key that z x 100 cannot hold is refused like a taken one.
			if ( p_iZIndex > INT_MAX / Overlay::ChildZStep || p_iZIndex < INT_MIN / Overlay::ChildZStep
				|| !p_pParent->AddChild( l_pReturn, p_iZIndex * Overlay::ChildZStep ) )
			{
				// Drops the only reference, which deletes the new overlay; its name has not been
				// registered yet and stays free.
				l_pReturn.reset();
			}
		}
		else
		{
			// Root keys are used as given, without the factor of 100 applied to children.
			int l_iKey = p_iZIndex;

			if ( l_iKey == 0 )
			{
				l_iKey = m_iCurrentZIndex;

				if ( m_iCurrentZIndex < INT_MAX )
				{
					++m_iCurrentZIndex;
				}
			}

			m_mapOverlaysByZIndex.insert( std::make_pair( l_iKey, l_pReturn ) );
		}

		if ( l_pReturn )
		{
			// Both values are taken relative to the parent as it is now, so the parent has to be
			// placed before its children are created.
			l_pReturn->SetPosition( p_ptPosition );
			l_pReturn->SetSize( p_ptSize );
			m_mapOverlaysByName.insert( std::make_pair( p_strName, l_pReturn ) );

			// Moves the counter past keys taken explicitly: with the counter at 2, a root entered
			// under 2 pushes it to 3.
			while ( m_mapOverlaysByZIndex.find( m_iCurrentZIndex ) != m_mapOverlaysByZIndex.end() && m_iCurrentZIndex < INT_MAX )
			{
				++m_iCurrentZIndex;
			}
		}

		return l_pReturn;
	}

	OverlayManager::OverlayPtr OverlayManager::GetOverlay( String const & p_strName )const
	{
		ScopedLock l_lock( m_mutex );
		OverlayPtrStrMap::const_iterator l_it = m_mapOverlaysByName.find( p_strName );
		// The returned pointer shares ownership, so the overlay outlives the lock and even a
		// Cleanup for as long as the caller keeps it.
		return l_it != m_mapOverlaysByName.end() ? l_it->second : OverlayPtr();
	}

	void OverlayManager::RenderOverlays()
	{
		// Kept for the whole pass, so the root map cannot change during the loop; a CreateOverlay
		// on another thread waits until drawing ends.
		ScopedLock l_lock( m_mutex );
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();

		if ( l_pRenderSystem )
		{
			l_pRenderSystem->BeginOverlaysRendering();

			// Ascending keys put higher z-indices on top. Only roots are listed here, as each
			// overlay draws its own children.
			for ( OverlayPtrIntMap::value_type const & l_pair : m_mapOverlaysByZIndex )
			{
				l_pair.second->Render( eTriangles );
			}

			l_pRenderSystem->EndOverlaysRendering();
		}
	}

	void OverlayManager::Cleanup()
	{
		// Declared outside the locked block so that the overlays they receive are released after
		// the mutex is free. Overlays still referenced elsewhere survive, and the key counter is
		// not reset.
		OverlayPtrIntMap l_mapByZIndex;
		OverlayPtrStrMap l_mapByName;
		{
			ScopedLock l_lock( m_mutex );
			l_mapByZIndex.swap( m_mapOverlaysByZIndex );
			l_mapByName.swap( m_mapOverlaysByName );
			TextFont::ReleaseBuffers();
		}
	}

	bool OverlayManager::Write( File & p_file )const
	{
		ScopedLock l_lock( m_mutex );
		bool l_bReturn = true;
		bool l_bFirst = true;

		for ( OverlayPtrIntMap::const_iterator l_it = m_mapOverlaysByZIndex.begin(); l_bReturn && l_it != m_mapOverlaysByZIndex.end(); ++l_it )
		{
			if ( !l_bFirst )
			{
				// The blank line goes before each root except the first, so none trails at the end
				// of the file.
				l_bReturn = p_file.WriteText( "\n" ) == 1;
			}

			l_bFirst = false;
			l_bReturn = l_bReturn && l_it->second->Write( p_file );
		}

		return l_bReturn;
	}

	bool OverlayManager::Read( File & p_file )
	{
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();
		SceneManager * l_pSceneManager = l_pRenderSystem ? l_pRenderSystem->GetSceneManager() : nullptr;

		if ( !l_pSceneManager )
		{
			Logger::LogError( "OverlayManager :: Read - No render system, so no scene manager to parse %s", p_file.GetFileName().c_str() );
			return false;
		}

		// Not under the manager's lock: the parser creates overlays through CreateOverlay, which takes it.
		SceneFileParser l_parser( l_pSceneManager );
		return l_parser.ParseFile( p_file, std::shared_ptr< SceneNode >() );
	}

	bool OverlayManager::Save( File & p_file )const
	{
		ScopedLock l_lock( m_mutex );
		// Counts the roots only; each record carries the count of its own children.
		bool l_bReturn = p_file.Write( uint32_t( m_mapOverlaysByZIndex.size() ) );

		for ( OverlayPtrIntMap::const_iterator l_it = m_mapOverlaysByZIndex.begin(); l_bReturn && l_it != m_mapOverlaysByZIndex.end(); ++l_it )
		{
			l_bReturn = l_it->second->Save( p_file );
		}

		return l_bReturn;
	}

	bool OverlayManager::Load( File & p_file )
	{
		ScopedLock l_lock( m_mutex );
		// These copies hold pointers to the same overlays, not clones, and serve to undo a failed
		// load. The overlays already present are kept, and loaded ones are added to them.
		OverlayPtrIntMap l_mapByZIndex( m_mapOverlaysByZIndex );
		OverlayPtrStrMap l_mapByName( m_mapOverlaysByName );
		int l_iCurrentZIndex = m_iCurrentZIndex;
		uint32_t l_uiCount = 0;
		bool l_bReturn = p_file.Read( l_uiCount );

		if ( !l_bReturn )
		{
			Logger::LogError( "OverlayManager :: Load - The overlay count is missing" );
		}
		else if ( !BinaryBounds::CountFits( p_file, l_uiCount, MinRecordBytes ) )
		{
			// Refusing an impossible count here avoids creating overlays for a file that must run
			// out of data.
			Logger::LogError( "OverlayManager :: Load - The file announces %u overlays, more than it holds", l_uiCount );
			l_bReturn = false;
		}

		for ( uint32_t i = 0; l_bReturn && i < l_uiCount; ++i )
		{
			String l_strName;
			int32_t l_iType = -1;
			l_bReturn = p_file.Read( l_strName ) && p_file.Read( l_iType );

			if ( !l_bReturn )
			{
				Logger::LogError( "OverlayManager :: Load - The record of overlay %u is truncated", i );
			}
			else if ( !Overlay::IsValidType( l_iType ) )
			{
				Logger::LogError( "OverlayManager :: Load - Overlay %s has the unknown type %d", l_strName.c_str(), int( l_iType ) );
				l_bReturn = false;
			}
			else
			{
				// Name and type are read before the overlay exists because creation needs them;
				// Load then reads the rest of the record. Roots get fresh automatic keys in saved
				// order: keys 5 and 9 come back as 1 and 2 in a new manager.
				OverlayPtr l_pOverlay = CreateOverlay( Overlay::eOVERLAY_TYPE( l_iType ), l_strName, nullptr, Point2(), Point2(), 0 );

				if ( !l_pOverlay )
				{
					Logger::LogError( "OverlayManager :: Load - Overlay %s cannot be created: the name is taken", l_strName.c_str() );
					l_bReturn = false;
				}
				else
				{
					l_bReturn = l_pOverlay->Load( p_file );
				}
			}
		}

		if ( !l_bReturn )
		{
			// Nothing half-loaded stays: the maps hold again what they held before.
			m_mapOverlaysByZIndex.swap( l_mapByZIndex );
			// The name map must go back together with the z-index map, since it also lists the
			// children created during the load. After the swaps the local maps hold the rejected
			// overlays and release them on return.
			m_mapOverlaysByName.swap( l_mapByName );
			m_iCurrentZIndex = l_iCurrentZIndex;
		}

		return l_bReturn;
	}

	OverlayManager::OverlayPtrIntMap OverlayManager::GetOverlaysByZIndex()const
	{
		ScopedLock l_lock( m_mutex );
		// Returns a copy, so the caller can iterate without the lock; the overlays themselves are
		// shared with the manager.
		return m_mapOverlaysByZIndex;
	}

	OverlayManager::OverlayPtrStrMap OverlayManager::GetOverlaysByName()const
	{
		ScopedLock l_lock( m_mutex );
		return m_mapOverlaysByName;
	}

	int OverlayManager::GetCurrentZIndex()const
	{
		ScopedLock l_lock( m_mutex );
		return m_iCurrentZIndex;
	}
}

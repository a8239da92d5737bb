/*
 * Implements the tree node that the concrete overlays share: placement relative to a parent,
 * children keyed by z-index, drawing, and the text and binary forms. Derived classes add their own
 * data through the class-line and class-field hooks, which the common code calls at fixed points.
 * Loading works hand in hand with the manager: _load reads this overlay's fields, then has
 * CreateOverlay build each child, which enters it here through AddChild, and recurses into it. A
 * parent must have its final position and size before a child is placed, because children store
 * absolute values.
 */
#include "Trivet3D/main/Overlay.h"

#include "Trivet3D/main/BinaryBounds.h"
#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/SceneManager.h"

#include "trivetutils/File.h"

#include <algorithm>
#include <climits>

using namespace Trivet;
using namespace Trivet::Utils;

// Text form of an overlay, I being one tab per ancestor:
//   I<keyword> <name> / I{ / class lines / common lines / children one level deeper / I}
// Binary record: name (string), type (int32), class fields, position (2 x float), size (2 x float),
// visible (1 byte, 0 or 1), next child z-index (int32), material name (string, empty for none),
// child count (uint32), then the children's records in ascending z-index.

namespace Trivet3D
{
	namespace
	{
		// Name, type, position, size, visibility, z-index, material and child count of the smallest record.
		constexpr uint64_t MinRecordBytes = 4 + 4 + 8 + 8 + 1 + 4 + 4 + 4;
	}

	// The parent is only recorded here; CreateOverlay enters the overlay among the parent's
	// children afterwards. The key counter starts at ChildZStep, since key 0 is how a caller asks
	// for an automatic one.
	Overlay::Overlay( OverlayManager * p_pManager, String const & p_strName, Overlay * p_pParent, eOVERLAY_TYPE p_eType )
		: Serialisable()
		, Textable()
		, Renderable< Overlay, OverlayRenderer >( this )
		, m_ptPosition()
		, m_ptSize()
		, m_strName( p_strName )
		, m_bVisible( true )
		, m_pParent( p_pParent )
		, m_mapOverlays()
		, m_iCurrentZIndex( ChildZStep )
		, m_pMaterial()
		, m_eType( p_eType )
		, m_pManager( p_pManager )
	{
	}

	Overlay::~Overlay()
	{
	}

	bool Overlay::IsValidType( int p_iType )
	{
		return p_iType == ePanel || p_iType == eBorderPanel || p_iType == eText;
	}

	void Overlay::SetPosition( Point2 const & p_ptPosition )
	{
		if ( m_pParent )
		{
			// With a parent at (0.5, 0.5) of size (0.5, 0.5), the value (0.5, 0) is stored as
			// (0.75, 0.5). The result is computed once: moving or resizing the parent later does
			// not update it.
			m_ptPosition = m_pParent->m_ptPosition + p_ptPosition * m_pParent->m_ptSize;
		}
		else
		{
			m_ptPosition = p_ptPosition;
		}
	}

	void Overlay::SetSize( Point2 const & p_ptSize )
	{
		if ( m_pParent )
		{
			m_ptSize = p_ptSize * m_pParent->m_ptSize;
		}
		else
		{
			m_ptSize = p_ptSize;
		}
	}

	void Overlay::SetMaterial( std::shared_ptr< Material > const & p_pMaterial )
	{
		m_pMaterial = p_pMaterial;
	}

	bool Overlay::AddChild( OverlayPtr const & p_pChild, int p_iZIndex )
	{
		bool l_bReturn = false;

		if ( p_pChild )
		{
			if ( p_iZIndex == 0 )
			{
				// The counter stops below INT_MAX: once it names a taken key, automatic keys are refused.
				if ( m_mapOverlays.find( m_iCurrentZIndex ) == m_mapOverlays.end() )
				{
					// The first automatic child gets 100 and the counter moves to 200, the second
					// gets 200, and so on.
					m_mapOverlays.insert( std::make_pair( m_iCurrentZIndex, p_pChild ) );
					l_bReturn = true;

					if ( m_iCurrentZIndex <= INT_MAX - ChildZStep )
					{
						m_iCurrentZIndex += ChildZStep;
					}
				}
			}
			else if ( m_mapOverlays.find( p_iZIndex ) == m_mapOverlays.end() )
			{
				m_mapOverlays.insert( std::make_pair( p_iZIndex, p_pChild ) );
				l_bReturn = true;
			}

			// An explicit key may sit where the counter points: entering 100 in an empty overlay
			// moves the counter from 100 to 200, so the next automatic key is free.
			while ( m_mapOverlays.find( m_iCurrentZIndex ) != m_mapOverlays.end() && m_iCurrentZIndex <= INT_MAX - ChildZStep )
			{
				m_iCurrentZIndex += ChildZStep;
			}
		}

		return l_bReturn;
	}

	void Overlay::_render( ePRIMITIVE_TYPE p_eType, void ( OverlayRenderer::*p_pfnDraw )() )
	{
		if ( m_bVisible )
		{
			// Without a renderer only this overlay's own drawing is skipped; its children are
			// still visited. A hidden overlay, by contrast, hides its whole subtree.
			if ( m_pRenderer )
			{
				( m_pRenderer.get()->*p_pfnDraw )();
			}

			for ( OverlayPtrIntMap::value_type const & l_pair : m_mapOverlays )
			{
				l_pair.second->Render( p_eType );
			}
		}
	}

	bool Overlay::Read( File & )
	{
		return false;
	}

	bool Overlay::Write( File & p_file )const
	{
		String l_strIndent;

		// The depth is found by walking up the parents, so a nested overlay written on its own
		// keeps its indentation: two ancestors give two tabs.
		for ( Overlay const * l_pAncestor = m_pParent; l_pAncestor; l_pAncestor = l_pAncestor->m_pParent )
		{
			l_strIndent += '\t';
		}

		return _write( p_file, l_strIndent );
	}

	bool Overlay::_write( File & p_file, String const & p_strIndent )const
	{
		bool l_bReturn = _writeText( p_file, p_strIndent + _getKeyword() + " " + m_strName + "\n" )
			&& _writeText( p_file, p_strIndent + "{\n" )
			&& _writeClassLines( p_file, p_strIndent )
			&& _writeCommonLines( p_file, p_strIndent );
		String l_strChildIndent = p_strIndent + "\t";

		for ( OverlayPtrIntMap::const_iterator l_it = m_mapOverlays.begin(); l_bReturn && l_it != m_mapOverlays.end(); ++l_it )
		{
			// Calls _write rather than Write, because the indentation is already known and need
			// not be rebuilt from the ancestors.
			l_bReturn = l_it->second->_write( p_file, l_strChildIndent );
		}

		return l_bReturn && _writeText( p_file, p_strIndent + "}\n" );
	}

	bool Overlay::_writeClassLines( File &, String const & )const
	{
		// The base hooks add nothing and report success, so that the chains calling them carry on.
		return true;
	}

	bool Overlay::_writeCommonLines( File & p_file, String const & p_strIndent )const
	{
		bool l_bReturn = _writeText( p_file, p_strIndent ) && p_file.Print( 256, "\tposition %f %f\n", double( m_ptPosition[0] ), double( m_ptPosition[1] ) ) > 0;
		l_bReturn = l_bReturn && _writeText( p_file, p_strIndent ) && p_file.Print( 256, "\tsize %f %f\n", double( m_ptSize[0] ), double( m_ptSize[1] ) ) > 0;
		l_bReturn = l_bReturn && _writeText( p_file, p_strIndent + "\tvisible " + ( m_bVisible ? "true" : "false" ) + "\n" );
		// This is the counter for the next automatic child, not the key under which this overlay
		// itself is stored.
		l_bReturn = l_bReturn && _writeText( p_file, p_strIndent ) && p_file.Print( 256, "\tzindex %i\n", m_iCurrentZIndex ) > 0;

		if ( l_bReturn && m_pMaterial )
		{
			l_bReturn = _writeText( p_file, p_strIndent + "\tmaterial " + m_pMaterial->GetName() + "\n" );
		}

		return l_bReturn;
	}

	bool Overlay::Save( File & p_file )const
	{
		// The order is the file format and must match the reading side: the creator of the overlay
		// reads name and type, then _load reads the rest, class fields first. A missing material
		// is written as an empty name, so the field is present in each record.
		bool l_bReturn = p_file.Write( m_strName )
			&& p_file.Write( int32_t( m_eType ) )
			&& _saveClassFields( p_file )
			&& m_ptPosition.Save( p_file )
			&& m_ptSize.Save( p_file )
			&& p_file.Write( uint8_t( m_bVisible ? 1 : 0 ) )
			&& p_file.Write( int32_t( m_iCurrentZIndex ) )
			&& p_file.Write( m_pMaterial ? String( m_pMaterial->GetName() ) : String() )
			&& p_file.Write( uint32_t( m_mapOverlays.size() ) );

		for ( OverlayPtrIntMap::const_iterator l_it = m_mapOverlays.begin(); l_bReturn && l_it != m_mapOverlays.end(); ++l_it )
		{
			l_bReturn = l_it->second->Save( p_file );
		}

		return l_bReturn;
	}

	bool Overlay::_saveClassFields( File & )const
	{
		return true;
	}

	bool Overlay::Load( File & p_file )
	{
		return _load( p_file, 0 );
	}

	bool Overlay::_loadClassFields( File & )
	{
		return true;
	}

	bool Overlay::_load( File & p_file, unsigned int p_uiDepth )
	{
		// Limits the recursion, and so the stack used, whatever the file contains. The overlay on
		// which Load is called has depth 0, so a child at depth 64 is accepted and one at 65 is
		// refused.
		if ( p_uiDepth > MaxLoadDepth )
		{
			Logger::LogError( "Overlay :: Load - Overlay %s is nested deeper than %u levels", m_strName.c_str(), MaxLoadDepth );
			return false;
		}

		// The common fields go into locals first, so a truncated or invalid record leaves the
		// matching members unchanged.
		Point2 l_ptPosition;
		Point2 l_ptSize;
		uint8_t l_uiVisible = 0;
		int32_t l_iZIndex = 0;
		String l_strMaterial;
		uint32_t l_uiCount = 0;

		if ( !_loadClassFields( p_file ) )
		{
			return false;
		}

		if ( !l_ptPosition.Load( p_file ) || !l_ptSize.Load( p_file ) || !p_file.Read( l_uiVisible ) || !p_file.Read( l_iZIndex )
			|| !p_file.Read( l_strMaterial ) || !p_file.Read( l_uiCount ) )
		{
			Logger::LogError( "Overlay :: Load - The record of overlay %s is truncated", m_strName.c_str() );
			return false;
		}

		if ( l_uiVisible > 1 )
		{
			Logger::LogError( "Overlay :: Load - Overlay %s has the visibility byte %u", m_strName.c_str(), unsigned( l_uiVisible ) );
			return false;
		}

		// The counter starts at 100 and only moves up, so a smaller value cannot come from a valid
		// record.
		if ( l_iZIndex < ChildZStep )
		{
			Logger::LogError( "Overlay :: Load - Overlay %s has the child z-index %d", m_strName.c_str(), int( l_iZIndex ) );
			return false;
		}

		std::shared_ptr< Material > l_pMaterial;

		if ( !_findMaterial( l_strMaterial, l_pMaterial ) )
		{
			return false;
		}

		// Checked before any child is created. The smallest record takes 37 bytes, so 1000
		// announced children need at least 37,000 bytes.
		if ( !BinaryBounds::CountFits( p_file, l_uiCount, MinRecordBytes ) )
		{
			Logger::LogError( "Overlay :: Load - Overlay %s announces %u children, more than the file holds", m_strName.c_str(), l_uiCount );
			return false;
		}

		// Assigned directly because the record holds absolute values; SetPosition and SetSize
		// would apply the parent's placement a second time.
		m_ptPosition = l_ptPosition;
		m_ptSize = l_ptSize;
		m_bVisible = l_uiVisible == 1;
		m_pMaterial = l_pMaterial;
		bool l_bReturn = true;

		for ( uint32_t i = 0; l_bReturn && i < l_uiCount; ++i )
		{
			String l_strName;
			int32_t l_iType = -1;
			l_bReturn = p_file.Read( l_strName ) && p_file.Read( l_iType );

			if ( !l_bReturn )
			{
				Logger::LogError( "Overlay :: Load - The children of overlay %s are truncated", m_strName.c_str() );
			}
			else if ( !IsValidType( l_iType ) )
			{
				// The type is tested as a plain integer before the cast, so only a known
				// enumerator reaches CreateOverlay.
				Logger::LogError( "Overlay :: Load - Overlay %s has the unknown type %d", l_strName.c_str(), int( l_iType ) );
				l_bReturn = false;
			}
			else
			{
				// Passing 0 gives the child an automatic key. Records come in ascending z-index,
				// so the drawing order survives though the keys may not: children saved under 300
				// and 500 return to an empty overlay as 100 and 200. The zero position and size
				// are replaced by _load.
				OverlayPtr l_pChild = m_pManager->CreateOverlay( eOVERLAY_TYPE( l_iType ), l_strName, this, Point2(), Point2(), 0 );

				if ( !l_pChild )
				{
					Logger::LogError( "Overlay :: Load - Overlay %s cannot be created under %s: the name is taken", l_strName.c_str(), m_strName.c_str() );
					l_bReturn = false;
				}
				else
				{
					l_bReturn = l_pChild->_load( p_file, p_uiDepth + 1 );
				}
			}
		}

		// The children took fresh automatic keys; the saved counter only moves the next key further.
		m_iCurrentZIndex = std::max( m_iCurrentZIndex, int( l_iZIndex ) );
		// On failure the children created so far stay attached; OverlayManager::Load discards them
		// by restoring its maps.
		return l_bReturn;
	}

	bool Overlay::_findMaterial( String const & p_strName, std::shared_ptr< Material > & p_pMaterial )
	{
		// Cleared first, so the caller gets null both for an empty name, which is a success, and
		// for a failed lookup.
		p_pMaterial.reset();

		if ( p_strName.empty() )
		{
			return true;
		}

		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();

		if ( !l_pRenderSystem || !l_pRenderSystem->GetSceneManager() )
		{
			Logger::LogError( "Overlay :: Load - Material %s cannot be looked up: there is no render system", p_strName.c_str() );
			return false;
		}

		p_pMaterial = l_pRenderSystem->GetSceneManager()->GetMaterialManager()->GetElement( p_strName );

		if ( !p_pMaterial )
		{
			Logger::LogError( "Overlay :: Load - Unknown material %s", p_strName.c_str() );
		}

		return bool( p_pMaterial );
	}

	bool Overlay::_writeText( File & p_file, String const & p_strText )
	{
		// A partial write counts as a failure.
		return p_file.WriteText( p_strText ) == p_strText.size();
	}
}

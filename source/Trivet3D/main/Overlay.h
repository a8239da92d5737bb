#pragma once

#include "Trivet3D/render_system/OverlayRenderer.h"
#include "Trivet3D/render_system/Renderable.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/String.h"

#include <map>
#include <memory>

namespace Trivet3D
{
	class Material;
	class OverlayManager;

	//! A flat rectangle drawn over a window's 3D image, in window fractions; the root of an overlay tree.
	/*!
	Positions and sizes are stored absolute; SetPosition and SetSize of a child take values relative to
	the parent. Children are kept by z-index and drawn, written and saved in ascending z-index, after
	their parent. Overlays are created by the OverlayManager only.
	The text form and the binary record are described in Overlay.cpp; both stop at the first failure and
	report it as false.
	*/
	class Overlay
		: public Trivet::Utils::Serialisable
		, public Trivet::Utils::Textable
		, public Renderable< Overlay, OverlayRenderer >
		, public MemoryTraced< Overlay >
	{
	public:
		typedef enum : int
		{
			ePanel = 0,
			eBorderPanel = 1,
			eText = 2,
		} eOVERLAY_TYPE;

		typedef std::shared_ptr< Overlay > OverlayPtr;
		typedef std::map< int, OverlayPtr > OverlayPtrIntMap;
		typedef Trivet::Math::Point< float, 2 > Point2;

		//! The key step between two children added without a z-index.
		static constexpr int ChildZStep = 100;
		//! Deepest nesting Load accepts below a root overlay.
		static constexpr unsigned int MaxLoadDepth = 64;

	protected:
		Overlay( OverlayManager * p_pManager, Trivet::String const & p_strName, Overlay * p_pParent, eOVERLAY_TYPE p_eType );

	public:
		~Overlay()override;
		Overlay( Overlay const & ) = delete;
		Overlay & operator=( Overlay const & ) = delete;

		//! The record of this overlay and of its children; false at the first field that cannot be written.
		bool Save( Trivet::Utils::File & p_file )const override;
		//! The rest of the record after the name and the type (which the creator of the overlay read).
		bool Load( Trivet::Utils::File & p_file ) override;
		//! The text form of this overlay and its children, indented one tab per ancestor.
		bool Write( Trivet::Utils::File & p_file )const override;
		//! Overlays are read through the scene-script parser: false, nothing read.
		bool Read( Trivet::Utils::File & p_file ) override;

		//! With a parent: position = parent position + value x parent size (component-wise).
		void SetPosition( Point2 const & p_ptPosition );
		//! With a parent: size = value x parent size.
		void SetSize( Point2 const & p_ptSize );
		Point2 GetPosition()const { return m_ptPosition; }
		Point2 GetSize()const { return m_ptSize; }
		void SetVisible( bool p_bVisible ) { m_bVisible = p_bVisible; }
		bool IsVisible()const { return m_bVisible; }
		virtual void SetMaterial( std::shared_ptr< Material > const & p_pMaterial );
		std::shared_ptr< Material > GetMaterial()const { return m_pMaterial; }
		Trivet::String GetName()const { return m_strName; }
		Overlay * GetParent()const { return m_pParent; }
		eOVERLAY_TYPE GetType()const { return m_eType; }
		OverlayManager * GetManager()const { return m_pManager; }
		//! The children by z-index.
		OverlayPtrIntMap const & GetChildren()const { return m_mapOverlays; }
		//! The key the next child added without a z-index receives.
		int GetCurrentZIndex()const { return m_iCurrentZIndex; }

		//! Enters the child under z, or under the next automatic key when z is 0; false (nothing entered)
		//! when the key is taken or no automatic key is left.
		bool AddChild( OverlayPtr const & p_pChild, int p_iZIndex );

		//! True for the three overlay types.
		static bool IsValidType( int p_iType );

	protected:
		//! Lines of the class after the header; p_strIndent is the overlay's own indentation.
		virtual bool _writeClassLines( Trivet::Utils::File & p_file, Trivet::String const & p_strIndent )const;
		//! The common lines (position, size, visibility, z-index, material).
		virtual bool _writeCommonLines( Trivet::Utils::File & p_file, Trivet::String const & p_strIndent )const;
		virtual bool _saveClassFields( Trivet::Utils::File & p_file )const;
		virtual bool _loadClassFields( Trivet::Utils::File & p_file );
		//! The section keyword: panel_overlay, border_panel_overlay or text_overlay.
		virtual char const * _getKeyword()const = 0;

		bool _write( Trivet::Utils::File & p_file, Trivet::String const & p_strIndent )const;
		bool _load( Trivet::Utils::File & p_file, unsigned int p_uiDepth );
		//! Nothing when hidden; else p_pfnDraw on the renderer, then every child in z-index order.
		void _render( ePRIMITIVE_TYPE p_eType, void ( OverlayRenderer::*p_pfnDraw )() );

		//! The material of that name in the render system's material manager; empty for an empty name.
		//! False, with an error logged, when the name is not empty and no such material exists.
		static bool _findMaterial( Trivet::String const & p_strName, std::shared_ptr< Material > & p_pMaterial );
		static bool _writeText( Trivet::Utils::File & p_file, Trivet::String const & p_strText );

	protected:
		Point2 m_ptPosition;
		Point2 m_ptSize;
		Trivet::String m_strName;
		bool m_bVisible;
		//! Not owned; null for a root overlay.
		Overlay * m_pParent;
		OverlayPtrIntMap m_mapOverlays;
		int m_iCurrentZIndex;
		std::shared_ptr< Material > m_pMaterial;
		eOVERLAY_TYPE m_eType;
		//! Not owned.
		OverlayManager * m_pManager;
	};
}

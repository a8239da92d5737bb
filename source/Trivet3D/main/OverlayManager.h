#pragma once

#include "Trivet3D/main/Overlay.h"

#include "trivetutils/AutoSingleton.h"
#include "trivetutils/RecursiveMutex.h"
#include "trivetutils/Serialisable.h"

#include <map>

namespace Trivet3D
{
	//! Creates every overlay, keeps them by name and the roots by z-index, draws, writes, saves and loads them.
	/*!
	Every operation but the plain accessors holds the manager's recursive lock. Root keys start at 1 and
	step by 1; a root created with a taken explicit key is registered by name but never drawn.
	The manager lives until the process ends; Cleanup forgets every overlay and releases the text
	fonts' shared buffers, and must run before the render-system plug-in is unloaded.
	Default visibility: back-ends built with hidden visibility reach the engine's one manager.
	*/
	class __attribute__( ( visibility( "default" ) ) ) OverlayManager
		: public Trivet::Utils::Serialisable
		, public Trivet::Utils::Textable
		, public Trivet::Theory::AutoSingleton< OverlayManager >
	{
		friend class Trivet::Theory::AutoSingleton< OverlayManager >;

	public:
		typedef Overlay::OverlayPtr OverlayPtr;
		typedef std::map< int, OverlayPtr > OverlayPtrIntMap;
		typedef std::map< Trivet::String, OverlayPtr > OverlayPtrStrMap;
		typedef Overlay::Point2 Point2;

	public:
		//! Creates and registers an overlay of that class; empty, with nothing changed, when the name is in
		//! use, the type is unknown, or (with a parent) the child key z x 100 is taken or out of range.
		/*!
		With a parent the z-index 0 takes the parent's next automatic key, any other z the key z x 100;
		position and size are then relative to the parent. Without a parent z 0 takes the manager's next
		automatic root key.
		*/
		OverlayPtr CreateOverlay( Overlay::eOVERLAY_TYPE p_eType, Trivet::String const & p_strName, Overlay * p_pParent, Point2 const & p_ptPosition, Point2 const & p_ptSize, int p_iZIndex );
		//! The overlay of that name, or empty.
		OverlayPtr GetOverlay( Trivet::String const & p_strName )const;
		//! Between the render system's BeginOverlaysRendering and EndOverlaysRendering, every root in
		//! ascending z-index; nothing without a render system.
		void RenderOverlays();
		//! Forgets every overlay and releases the text fonts' shared buffers; the root key counter stays.
		void Cleanup();

		//! The roots in ascending z-index, an empty line between two; false at the first failure.
		bool Write( Trivet::Utils::File & p_file )const override;
		//! Has the scene-script parser read the file.
		bool Read( Trivet::Utils::File & p_file ) override;
		//! The root count (uint32), then each root's record in ascending z-index.
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Recreates the saved trees; on failure (truncated or corrupt record, unknown type, name in use,
		//! unknown material or font) logs the reason, forgets what this load created and returns false.
		bool Load( Trivet::Utils::File & p_file ) override;

		OverlayPtrIntMap GetOverlaysByZIndex()const;
		OverlayPtrStrMap GetOverlaysByName()const;
		//! The key the next root created with z-index 0 receives.
		int GetCurrentZIndex()const;

	private:
		OverlayManager();
		~OverlayManager();

	private:
		int m_iCurrentZIndex;
		OverlayPtrIntMap m_mapOverlaysByZIndex;
		OverlayPtrStrMap m_mapOverlaysByName;
		mutable Trivet::MultiThreading::RecursiveMutex m_mutex;
	};
}

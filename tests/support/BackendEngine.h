#pragma once

#include "support/BareXWindow.h"
#include "support/GlWindow.h"
#include "support/TempFolder.h"

#include "Trivet3D/main/FrameEvent.h"
#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/render_system/Context.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/script/SceneFileParser.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

// After GoogleTest and the engine: Xlib's macros clash with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status
#undef Always
#undef Success

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace TrivetTest
{
	//! 8-bit red, green and blue of a pixel.
	struct Rgb
	{
		int r;
		int g;
		int b;
	};

	//! One X connection kept open for the whole program: Mesa unloads its driver with the last one, and a
	//! leak inside it could not be named by its module any more.
	inline void KeepXOpen()
	{
		static GlWindow * s_pKeeper = new GlWindow( 8, 8 );
		s_pKeeper->ReleaseCurrent();
	}

	//! Sets a flag when the render thread fires it.
	class FlagEvent : public Trivet3D::FrameEvent
	{
	public:
		FlagEvent( eTYPE p_eType, std::shared_ptr< std::atomic< bool > > const & p_pFlag )
			: FrameEvent( p_eType )
			, m_pFlag( p_pFlag )
		{
		}

		bool Apply()override
		{
			*m_pFlag = true;
			return true;
		}

	private:
		std::shared_ptr< std::atomic< bool > > m_pFlag;
	};

	//! Runs a function on the render thread, inside a window's frame (its context current), once.
	class CallEvent : public Trivet3D::FrameEvent
	{
	public:
		CallEvent( std::function< void() > p_function, std::shared_ptr< std::atomic< bool > > const & p_pDone, eTYPE p_eType = eQueueRender )
			: FrameEvent( p_eType )
			, m_function( std::move( p_function ) )
			, m_pDone( p_pDone )
		{
		}

		bool Apply()override
		{
			m_function();
			*m_pDone = true;
			return true;
		}

	private:
		std::function< void() > m_function;
		std::shared_ptr< std::atomic< bool > > m_pDone;
	};

	//! A root with a render back-end loaded from the build folder by driver type, its "MainScene" and
	//! render windows on plain X windows; pixels are read from the X server once frames were shown.
	class BackendEngine
	{
	public:
		explicit BackendEngine( Trivet3D::RendererDriver::eDRIVER_TYPE p_eType, unsigned int p_uiFps = 100 )
		{
			KeepXOpen();
			m_pRoot = std::make_unique< Trivet3D::Root >( p_uiFps );
			m_bLoaded = m_pRoot->LoadRenderer( p_eType, BinaryFolder() );

			if ( m_bLoaded )
			{
				m_pScene = m_pRoot->GetSceneManager()->CreateScene( "MainScene" );
			}
		}

		~BackendEngine()
		{
			Stop();
		}

		BackendEngine( BackendEngine const & ) = delete;
		BackendEngine & operator=( BackendEngine const & ) = delete;

		bool IsLoaded()const { return m_bLoaded; }
		Trivet3D::Root & GetRoot() { return *m_pRoot; }
		Trivet3D::ScenePtr const & GetScene()const { return m_pScene; }
		TempFolder const & GetFolder()const { return m_folder; }

		//! Writes the script into the temporary folder and parses it into the main scene.
		bool Parse( std::string const & p_strScript, std::string const & p_strName = "scene.tscn" )
		{
			Trivet3D::SceneFileParser l_parser( m_pRoot->GetSceneManager() );
			return l_parser.ParseFile( Trivet::String( m_folder.Write( p_strName, p_strScript ) ), std::shared_ptr< Trivet3D::SceneNode >() );
		}

		//! A new render window of the main scene on a new X window; its index in the engine's windows.
		std::size_t AddWindow( int p_iWidth = 64, int p_iHeight = 64, Trivet3D::Viewport::eTYPE p_eType = Trivet3D::Viewport::e3DView )
		{
			m_arrayHosts.push_back( std::make_unique< BareXWindow >( p_iWidth, p_iHeight ) );
			// Side by side, clear of each other: the server keeps no pixels of a covered window.
			XMoveWindow( m_arrayHosts.back()->GetDisplay(), m_arrayHosts.back()->GetWindow(), int( 20 + 110 * ( m_arrayHosts.size() - 1 ) ), 20 );
			XSync( m_arrayHosts.back()->GetDisplay(), False );
			Trivet3D::RenderWindowPtr l_pWindow = m_pRoot->CreateRenderWindow( m_pScene, m_arrayHosts.back()->GetWindow(), p_iWidth, p_iHeight, p_eType );

			if ( l_pWindow )
			{
				l_pWindow->Focus();
			}

			m_arrayWindows.push_back( l_pWindow );
			return m_arrayWindows.size() - 1;
		}

		Trivet3D::RenderWindowPtr const & GetWindow( std::size_t p_uiIndex )const { return m_arrayWindows[p_uiIndex]; }

		//! Waits until the render thread has finished that many frames from now; false after 30 s.
		bool WaitFrames( int p_iCount )
		{
			for ( int i = 0; i < p_iCount; ++i )
			{
				auto l_pFlag = std::make_shared< std::atomic< bool > >( false );
				m_pRoot->PostEvent( std::make_shared< FlagEvent >( Trivet3D::FrameEvent::ePostRender, l_pFlag ) );
				auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 30 );

				while ( !*l_pFlag && std::chrono::steady_clock::now() < l_deadline )
				{
					std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
				}

				if ( !*l_pFlag )
				{
					return false;
				}
			}

			return true;
		}

		//! Runs the function on the render thread inside the next frame of a window, with that window's
		//! context current; false when no frame ran it within 30 s.
		bool CallInFrame( std::function< void() > p_function )
		{
			auto l_pDone = std::make_shared< std::atomic< bool > >( false );
			m_pRoot->PostEvent( std::make_shared< CallEvent >( std::move( p_function ), l_pDone ) );
			auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 30 );

			while ( !*l_pDone && std::chrono::steady_clock::now() < l_deadline )
			{
				std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
			}

			return *l_pDone;
		}

		//! Removes the window from the engine (its renderer and context go with it), keeping its X window.
		void RemoveWindow( std::size_t p_uiIndex )
		{
			m_pRoot->RemoveRenderWindow( m_arrayWindows[p_uiIndex] );
			m_arrayWindows[p_uiIndex].reset();
		}

		//! The window's last image, row 0 at the top: read on the render thread once a frame has ended, from
		//! the window's back buffer (the X server keeps no pixels of a window that another test covers).
		std::vector< Rgb > Image( std::size_t p_uiWindow, int & p_iWidth, int & p_iHeight )
		{
			Trivet3D::RenderWindow * l_pWindow = m_arrayWindows[p_uiWindow].get();
			int const l_iWidth = l_pWindow->GetWindowWidth();
			int const l_iHeight = l_pWindow->GetWindowHeight();
			p_iWidth = l_iWidth;
			p_iHeight = l_iHeight;
			auto l_pBytes = std::make_shared< std::vector< unsigned char > >();
			auto l_pFlag = std::make_shared< std::atomic< bool > >( false );
			m_pRoot->PostEvent( std::make_shared< CallEvent >( [l_pWindow, l_iWidth, l_iHeight, l_pBytes]()
			{
				Trivet3D::RenderSystem * l_pRenderSystem = Trivet3D::RenderSystem::GetSingletonPtr();
				Trivet3D::Context * l_pContext = l_pRenderSystem ? l_pRenderSystem->GetContext( l_pWindow ) : nullptr;

				if ( l_pContext )
				{
					l_pContext->SetCurrent();
					l_pBytes->resize( std::size_t( l_iWidth * l_iHeight * 4 ) );
					glPixelStorei( GL_PACK_ALIGNMENT, 1 );
					glReadBuffer( GL_BACK );
					glReadPixels( 0, 0, l_iWidth, l_iHeight, GL_RGBA, GL_UNSIGNED_BYTE, l_pBytes->data() );
					l_pContext->EndCurrent();
				}
			}, l_pFlag, Trivet3D::FrameEvent::ePostRender ) );
			auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 30 );

			while ( !*l_pFlag && std::chrono::steady_clock::now() < l_deadline )
			{
				std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
			}

			std::vector< Rgb > l_arrayReturn;

			if ( *l_pFlag && l_pBytes->size() == std::size_t( l_iWidth * l_iHeight * 4 ) )
			{
				for ( int y = l_iHeight - 1; y >= 0; --y )
				{
					for ( int x = 0; x < l_iWidth; ++x )
					{
						unsigned char const * l_pPixel = &( *l_pBytes )[std::size_t( ( y * l_iWidth + x ) * 4 )];
						l_arrayReturn.push_back( Rgb{ l_pPixel[0], l_pPixel[1], l_pPixel[2] } );
					}
				}
			}

			return l_arrayReturn;
		}

		//! One pixel of the window's shown image, (0, 0) at the top left.
		Rgb Pixel( std::size_t p_uiWindow, int p_iX, int p_iY )
		{
			int l_iWidth = 0;
			int l_iHeight = 0;
			std::vector< Rgb > l_arrayImage = Image( p_uiWindow, l_iWidth, l_iHeight );
			return l_arrayImage.empty() ? Rgb{ -1, -1, -1 } : l_arrayImage[std::size_t( p_iY * l_iWidth + p_iX )];
		}

		//! Ends rendering and destroys the root (render system, windows, plug-in), then the X windows.
		void Stop()
		{
			if ( m_pRoot )
			{
				m_pRoot->EndRendering();
				m_arrayWindows.clear();
				m_pScene.reset();
				m_pRoot.reset();
			}

			m_arrayHosts.clear();
		}

	private:
		TempFolder m_folder;
		std::unique_ptr< Trivet3D::Root > m_pRoot;
		bool m_bLoaded = false;
		Trivet3D::ScenePtr m_pScene;
		std::vector< std::unique_ptr< BareXWindow > > m_arrayHosts;
		std::vector< Trivet3D::RenderWindowPtr > m_arrayWindows;
	};

	//! A 2 x 2 24-bit BMP: red top left, green top right, blue bottom left, white bottom right.
	inline std::string TwoByTwoBmp()
	{
		std::string l_strBytes;
		auto l_put = [&l_strBytes]( uint32_t p_uiValue, int p_iBytes )
		{
			for ( int i = 0; i < p_iBytes; ++i )
			{
				l_strBytes.push_back( char( ( p_uiValue >> ( 8 * i ) ) & 0xFF ) );
			}
		};
		l_strBytes = "BM";
		l_put( 14 + 40 + 16, 4 );
		l_put( 0, 4 );
		l_put( 14 + 40, 4 );
		l_put( 40, 4 );
		l_put( 2, 4 );
		l_put( 2, 4 );
		l_put( 1, 2 );
		l_put( 24, 2 );
		l_put( 0, 4 );
		l_put( 16, 4 );
		l_put( 2835, 4 );
		l_put( 2835, 4 );
		l_put( 0, 4 );
		l_put( 0, 4 );
		// Rows bottom first, pixels as blue, green, red, each row padded to 4 bytes.
		l_put( 0x0000FF, 3 );
		l_put( 0xFFFFFF, 3 );
		l_put( 0, 2 );
		l_put( 0xFF0000, 3 );
		l_put( 0x00FF00, 3 );
		l_put( 0, 2 );
		return l_strBytes;
	}

	inline std::string Describe( Rgb const & p_pixel )
	{
		char l_szText[48];
		std::snprintf( l_szText, sizeof( l_szText ), "(%d, %d, %d)", p_pixel.r, p_pixel.g, p_pixel.b );
		return l_szText;
	}

	//! The largest difference of one channel between two images of one size (-1 when the sizes differ).
	inline int MaxDifference( std::vector< Rgb > const & p_left, std::vector< Rgb > const & p_right )
	{
		if ( p_left.size() != p_right.size() || p_left.empty() )
		{
			return -1;
		}

		int l_iMax = 0;

		for ( std::size_t i = 0; i < p_left.size(); ++i )
		{
			l_iMax = std::max( { l_iMax, std::abs( p_left[i].r - p_right[i].r ), std::abs( p_left[i].g - p_right[i].g ), std::abs( p_left[i].b - p_right[i].b ) } );
		}

		return l_iMax;
	}

	//! Each channel within the tolerance of the expected colour (0 to 1, scaled to 0 to 255).
	inline bool Near( Rgb const & p_pixel, float p_fR, float p_fG, float p_fB, int p_iTolerance = 2 )
	{
		auto l_near = []( int p_iValue, float p_fExpected, int p_iTol )
		{
			int l_iExpected = int( p_fExpected * 255.0f + 0.5f );
			return p_iValue >= l_iExpected - p_iTol && p_iValue <= l_iExpected + p_iTol;
		};
		return l_near( p_pixel.r, p_fR, p_iTolerance ) && l_near( p_pixel.g, p_fG, p_iTolerance ) && l_near( p_pixel.b, p_fB, p_iTolerance );
	}
}

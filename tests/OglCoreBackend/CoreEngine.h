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

// After GoogleTest and the engine: Xlib's macros clash with their names.
#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status
#undef Always
#undef Success

#include <atomic>
#include <functional>
#include <chrono>
#include <cstdint>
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

	//! Runs a function when the render thread fires it.
	class CallEvent : public Trivet3D::FrameEvent
	{
	public:
		CallEvent( eTYPE p_eType, std::function< void() > p_function )
			: FrameEvent( p_eType )
			, m_function( std::move( p_function ) )
		{
		}

		bool Apply()override
		{
			m_function();
			return true;
		}

	private:
		std::function< void() > m_function;
	};

	//! A root with the OpenGL 3 back-end loaded from the build folder, its "MainScene" and render windows
	//! on plain X windows.
	class CoreEngine
	{
	public:
		explicit CoreEngine( unsigned int p_uiFps = 100 )
		{
			KeepXOpen();
			m_pRoot = std::make_unique< Trivet3D::Root >( p_uiFps );
			m_bLoaded = m_pRoot->LoadRenderer( Trivet3D::RendererDriver::eOpenGl3, BinaryFolder() );

			if ( m_bLoaded )
			{
				m_pScene = m_pRoot->GetSceneManager()->CreateScene( "MainScene" );
			}
		}

		~CoreEngine()
		{
			Stop();
		}

		CoreEngine( CoreEngine const & ) = delete;
		CoreEngine & operator=( CoreEngine const & ) = delete;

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

		//! A new 3D render window of the main scene on a new X window; its index in the engine's windows.
		std::size_t AddWindow( int p_iWidth = 64, int p_iHeight = 64 )
		{
			m_arrayHosts.push_back( std::make_unique< BareXWindow >( p_iWidth, p_iHeight ) );
			// Side by side, clear of each other: the server keeps no pixels of a covered window.
			XMoveWindow( m_arrayHosts.back()->GetDisplay(), m_arrayHosts.back()->GetWindow(), int( 20 + 110 * ( m_arrayHosts.size() - 1 ) ), 20 );
			XSync( m_arrayHosts.back()->GetDisplay(), False );
			Trivet3D::RenderWindowPtr l_pWindow = m_pRoot->CreateRenderWindow( m_pScene, m_arrayHosts.back()->GetWindow(), p_iWidth, p_iHeight, Trivet3D::Viewport::e3DView );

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
			m_pRoot->PostEvent( std::make_shared< CallEvent >( Trivet3D::FrameEvent::ePostRender, [l_pWindow, l_iWidth, l_iHeight, l_pBytes, l_pFlag]()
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

				*l_pFlag = true;
			} ) );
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

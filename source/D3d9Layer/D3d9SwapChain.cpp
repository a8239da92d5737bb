/*
 * Binds a host window to an OpenGL surface, keeps an offscreen framebuffer as its back buffer and
 * shows that buffer by blitting it to the window. CreateWindowSurface() yields the window surface
 * and the filled-in size that a Surface needs; Surface::IsOk() then tells whether its framebuffer
 * could be built. SwapChain owns one reference on its Surface and reaches both the device core and
 * the window through it. The GL calls run only after a context was made current.
 */
#include "D3d9Layer/D3d9SwapChain.h"

#include "GlxLayer/GlxLayer.h"
#include "GlxLayer/GlxSurface.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

namespace Trivet
{
	namespace D3d9
	{
		namespace
		{
			//! Back buffers larger than this on a side are refused.
			constexpr UINT MaxBackBufferSize = 8192;
		}

		// p_parameters is read and written: a width or height of 0 is filled in on its own, so
		// 0x600 on an 800x500 window becomes 800x600. A refusal for size comes after that step, so
		// the fields may have changed even when null is returned.
		std::shared_ptr< Glx::GlxSurface > CreateWindowSurface( HWND p_hWindow, D3DPRESENT_PARAMETERS & p_parameters )
		{
			std::string l_strError;
			std::unique_ptr< Glx::GlxSurface > l_pSurface = Glx::GlxSurface::FromNative( p_hWindow, l_strError );
			if ( !l_pSurface || !l_pSurface->ChooseConfig( Trivet::Resources::ePIXEL_FORMAT( 7 ), l_strError ) )
			{
				LogError( "no GL surface for window " + std::to_string( p_hWindow ) + ": " + l_strError );
				return nullptr;
			}
			if ( p_parameters.BackBufferWidth == 0 )
			{
				// At least 1, because a window without extent would otherwise give a back buffer
				// with no pixels.
				p_parameters.BackBufferWidth = UINT( std::max( 1, l_pSurface->GetWidth() ) );
			}
			if ( p_parameters.BackBufferHeight == 0 )
			{
				p_parameters.BackBufferHeight = UINT( std::max( 1, l_pSurface->GetHeight() ) );
			}
			// Tested after the filling in, so that a size taken from the window is limited too;
			// 8192 passes, 8193 does not.
			if ( p_parameters.BackBufferWidth > MaxBackBufferSize || p_parameters.BackBufferHeight > MaxBackBufferSize )
			{
				LogError( "back buffer of " + std::to_string( p_parameters.BackBufferWidth ) + "x" + std::to_string( p_parameters.BackBufferHeight ) + " refused" );
				return nullptr;
			}
			if ( p_parameters.BackBufferFormat == D3DFMT_UNKNOWN )
			{
				p_parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
			}
			p_parameters.hDeviceWindow = p_hWindow;
			return std::shared_ptr< Glx::GlxSurface >( l_pSurface.release() );
		}

		//*************************************************************************************************

		Surface::Surface( std::shared_ptr< DeviceCore > p_pCore, std::shared_ptr< Glx::GlxSurface > p_pWindow, UINT p_uiWidth, UINT p_uiHeight )
			: m_pCore( std::move( p_pCore ) )
			, m_pWindow( std::move( p_pWindow ) )
			, m_uiWidth( p_uiWidth )
			, m_uiHeight( p_uiHeight )
			, m_uiFramebuffer( 0 )
			, m_uiColour( 0 )
			, m_uiDepthStencil( 0 )
		{
			CurrentScope l_scope( *m_pCore );
			// Without a context the three GL names stay 0, which IsOk() reports as failure.
			if ( !l_scope.IsOk() )
			{
				return;
			}
			// Binding GL_FRAMEBUFFER below replaces the caller's binding, so the draw framebuffer
			// is saved here and bound again after the completeness check.
			GLint l_previous = 0;
			glGetIntegerv( GL_DRAW_FRAMEBUFFER_BINDING, &l_previous );
			glGenRenderbuffers( 1, &m_uiColour );
			glBindRenderbuffer( GL_RENDERBUFFER, m_uiColour );
			glRenderbufferStorage( GL_RENDERBUFFER, GL_RGBA8, GLsizei( m_uiWidth ), GLsizei( m_uiHeight ) );
			glGenRenderbuffers( 1, &m_uiDepthStencil );
			glBindRenderbuffer( GL_RENDERBUFFER, m_uiDepthStencil );
			glRenderbufferStorage( GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei( m_uiWidth ), GLsizei( m_uiHeight ) );
			glBindRenderbuffer( GL_RENDERBUFFER, 0 );
			glGenFramebuffers( 1, &m_uiFramebuffer );
			glBindFramebuffer( GL_FRAMEBUFFER, m_uiFramebuffer );
			glFramebufferRenderbuffer( GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uiColour );
			glFramebufferRenderbuffer( GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uiDepthStencil );
			bool l_bComplete = glCheckFramebufferStatus( GL_FRAMEBUFFER ) == GL_FRAMEBUFFER_COMPLETE;
			glBindFramebuffer( GL_FRAMEBUFFER, GLuint( l_previous ) );
			if ( !l_bComplete )
			{
				LogError( "back buffer framebuffer incomplete" );
				// The zeroed name makes IsOk() false. The renderbuffers keep their names and go
				// with the destructor.
				glDeleteFramebuffers( 1, &m_uiFramebuffer );
				m_uiFramebuffer = 0;
			}
		}

		Surface::~Surface()
		{
			CurrentScope l_scope( *m_pCore );
			if ( l_scope.IsOk() )
			{
				if ( m_uiFramebuffer )
				{
					glDeleteFramebuffers( 1, &m_uiFramebuffer );
				}
				// GL ignores the name 0, so this also holds for a surface whose constructor
				// returned early.
				glDeleteRenderbuffers( 1, &m_uiColour );
				glDeleteRenderbuffers( 1, &m_uiDepthStencil );
			}
		}

		//*************************************************************************************************

		SwapChain::SwapChain( D3DPRESENT_PARAMETERS const & p_parameters, Surface * p_pBackBuffer )
			: m_parameters( p_parameters )
			, m_pBackBuffer( p_pBackBuffer )
		{
		}

		SwapChain::~SwapChain()
		{
			// Gives back the reference taken at construction; a caller that got the surface from
			// GetBackBuffer() still holds its own.
			m_pBackBuffer->Release();
		}

		HRESULT SwapChain::GetBackBuffer( UINT p_uiIndex, D3DBACKBUFFER_TYPE p_eType, IDirect3DSurface9 ** p_ppSurface )
		{
			if ( !p_ppSurface || p_uiIndex != 0 || p_eType != D3DBACKBUFFER_TYPE_MONO )
			{
				return D3DERR_INVALIDCALL;
			}
			// The caller receives a reference of its own and must release it.
			m_pBackBuffer->AddRef();
			*p_ppSurface = m_pBackBuffer;
			return D3D_OK;
		}

		HRESULT SwapChain::Present( RECT const * p_pSource, RECT const * p_pDest, HWND p_hDestWindow, void const * p_pDirtyRegion, DWORD )
		{
			// Only the whole buffer can be presented, and only to the chain's own window; a
			// destination window of 0 means that one.
			if ( p_pSource || p_pDest || p_pDirtyRegion || ( p_hDestWindow != 0 && p_hDestWindow != m_parameters.hDeviceWindow ) )
			{
				return D3DERR_INVALIDCALL;
			}
			DeviceCore & l_core = m_pBackBuffer->GetCore();
			Glx::GlxSurface & l_window = m_pBackBuffer->GetWindow();
			// Framebuffer 0 stands for the current window surface, so this must come before the
			// blit.
			if ( !l_core.MakeCurrent( l_window ) )
			{
				return D3DERR_INVALIDCALL;
			}
			GLint l_previous = 0;
			glGetIntegerv( GL_DRAW_FRAMEBUFFER_BINDING, &l_previous );
			GLint l_width = GLint( m_pBackBuffer->GetWidth() );
			GLint l_height = GLint( m_pBackBuffer->GetHeight() );
			glBindFramebuffer( GL_READ_FRAMEBUFFER, m_pBackBuffer->GetFramebuffer() );
			glBindFramebuffer( GL_DRAW_FRAMEBUFFER, 0 );
			// The scissor test clips blits as well and would leave part of the window without the
			// new frame.
			glDisable( GL_SCISSOR_TEST );
			// The back buffer's top row goes to the window's top row, stretched to the window's size.
			int l_winWidth = std::max( 1, l_window.GetWidth() );
			// The window's size is read at each present, so a resized window only changes the
			// stretch: 800x600 into 1600x1200 shows each pixel as 2x2.
			int l_winHeight = std::max( 1, l_window.GetHeight() );
			glBlitFramebuffer( 0, 0, l_width, l_height, 0, 0, l_winWidth, l_winHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST );
			Glx::GlxLayer::Swap( l_window );
			glBindFramebuffer( GL_FRAMEBUFFER, GLuint( l_previous ) );
			// Waits until GL has completed the frame's commands before the context is released.
			glFinish();
			Glx::GlxLayer::Release();
			return D3D_OK;
		}

		HRESULT SwapChain::GetPresentParameters( D3DPRESENT_PARAMETERS * p_pParameters )
		{
			if ( !p_pParameters )
			{
				return D3DERR_INVALIDCALL;
			}
			*p_pParameters = m_parameters;
			return D3D_OK;
		}
	}
}

#pragma once

#include "D3d9Layer/D3d9Core.h"

namespace Trivet
{
	namespace D3d9
	{
		//! A back buffer: an OpenGL framebuffer with colour and 24-bit depth, 8-bit stencil, of its creation size.
		class Surface : public RefCounted< IDirect3DSurface9 >
		{
		public:
			Surface( std::shared_ptr< DeviceCore > p_pCore, std::shared_ptr< Glx::GlxSurface > p_pWindow, UINT p_uiWidth, UINT p_uiHeight );
			bool IsOk()const { return m_uiFramebuffer != 0; }
			UINT GetWidth()override { return m_uiWidth; }
			UINT GetHeight()override { return m_uiHeight; }
			unsigned int GetFramebuffer()const { return m_uiFramebuffer; }
			Glx::GlxSurface & GetWindow() { return *m_pWindow; }
			DeviceCore & GetCore() { return *m_pCore; }

		private:
			~Surface()override;

		private:
			std::shared_ptr< DeviceCore > m_pCore;
			std::shared_ptr< Glx::GlxSurface > m_pWindow;
			UINT m_uiWidth;
			UINT m_uiHeight;
			unsigned int m_uiFramebuffer;
			unsigned int m_uiColour;
			unsigned int m_uiDepthStencil;
		};

		//! A window and its back buffer.
		class SwapChain : public RefCounted< IDirect3DSwapChain9 >
		{
		public:
			//! Takes the surface's reference.
			SwapChain( D3DPRESENT_PARAMETERS const & p_parameters, Surface * p_pBackBuffer );
			HRESULT GetBackBuffer( UINT p_uiIndex, D3DBACKBUFFER_TYPE p_eType, IDirect3DSurface9 ** p_ppSurface )override;
			HRESULT Present( RECT const * p_pSource, RECT const * p_pDest, HWND p_hDestWindow, void const * p_pDirtyRegion, DWORD p_dwFlags )override;
			HRESULT GetPresentParameters( D3DPRESENT_PARAMETERS * p_pParameters )override;

		private:
			~SwapChain()override;

		private:
			D3DPRESENT_PARAMETERS m_parameters;
			Surface * m_pBackBuffer;
		};

		//! The window surface of a host window, its back buffer size filled in from the window when 0;
		//! null with a logged line when the window cannot take a GL surface.
		std::shared_ptr< Glx::GlxSurface > CreateWindowSurface( HWND p_hWindow, D3DPRESENT_PARAMETERS & p_parameters );
	}
}

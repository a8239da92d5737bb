#pragma once

#include "Trivet3D/render_system/Context.h"

#include "D3d9Layer/D3d9.h"

namespace Trivet3D
{
	//! A render window's swap chain of the back-end's one device: the implicit one for the first window,
	//! an additional one for each later window.
	/*!
	Without a device (its creation failed) or a swap chain, the context is logged as unusable and does nothing.
	*/
	class Dx9Context : public Context
	{
	public:
		explicit Dx9Context( RenderWindow * p_pWindow );
		~Dx9Context()override;

		//! Makes the device render into the window's back buffer (the device's context current on this thread).
		void SetCurrent()override;
		//! Presents the back buffer to the window (the device's context is then released).
		void EndCurrent()override;
		void SwapBuffers()override;

		bool IsUsable()const { return m_pBackBuffer != nullptr; }
		IDirect3DSwapChain9 * GetSwapChain()const { return m_pSwapChain; }

	private:
		void _createDxContext();

	private:
		IDirect3DSwapChain9 * m_pSwapChain;
		IDirect3DSurface9 * m_pBackBuffer;
		HWND m_hWindow;
	};
}

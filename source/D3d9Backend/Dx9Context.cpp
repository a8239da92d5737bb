/*
 * Ties a window to the shared Direct3D device through a swap chain and its back buffer. The
 * constructor does the whole set-up, starting the render system and the device when they don't
 * exist yet, and registers the context only once it has both chain and buffer. In use, SetCurrent
 * directs drawing to the back buffer and EndCurrent presents it; both do nothing if set-up failed.
 */
#include "D3d9Backend/Dx9Context.h"

#include "D3d9Backend/D3d9Backend.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/SceneManager.h"

#include <algorithm>
#include <cstring>

namespace Trivet3D
{
	Dx9Context::Dx9Context( RenderWindow * p_pWindow )
		: Context( p_pWindow )
		, m_pSwapChain( nullptr )
		, m_pBackBuffer( nullptr )
		, m_hWindow( 0 )
	{
		_createDxContext();
	}

	Dx9Context::~Dx9Context()
	{
		if ( m_pBackBuffer )
		{
			m_pBackBuffer->Release();
			m_pBackBuffer = nullptr;
		}
		if ( m_pSwapChain )
		{
			m_pSwapChain->Release();
			m_pSwapChain = nullptr;
		}
	}

	void Dx9Context::SetCurrent()
	{
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		if ( l_pDevice && m_pBackBuffer )
		{
			l_pDevice->SetRenderTarget( 0, m_pBackBuffer );
		}
	}

	void Dx9Context::EndCurrent()
	{
		if ( m_pSwapChain )
		{
			m_pSwapChain->Present( nullptr, nullptr, m_hWindow, nullptr, 0 );
		}
	}

	// Empty because EndCurrent already presents the frame.
	void Dx9Context::SwapBuffers()
	{
	}

	void Dx9Context::_createDxContext()
	{
		D3d9Backend * l_pRenderSystem = D3d9Backend::GetSingletonPtr();
		if ( !l_pRenderSystem || !m_pWindow )
		{
			Logger::LogError( "Dx9Context :: _createDxContext - No Direct3D 9 render system" );
			return;
		}
		// The first window starts Direct3D, and the materials are initialised right after it.
		if ( !RenderSystem::IsInitialised() )
		{
			l_pRenderSystem->Initialise();
			if ( SceneManager * l_pSceneManager = l_pRenderSystem->GetSceneManager() )
			{
				if ( MaterialManager * l_pMaterials = l_pSceneManager->GetMaterialManager() )
				{
					l_pMaterials->Initialise();
				}
			}
		}
		m_hWindow = HWND( m_pWindow->GetHandle() );
		RECT l_rect{ 0, 0, 0, 0 };
		GetClientRect( m_hWindow, &l_rect );
		D3DPRESENT_PARAMETERS l_parameters;
		// Fields not set below must be zero, not stack garbage.
		std::memset( &l_parameters, 0, sizeof( l_parameters ) );
		l_parameters.BackBufferWidth = UINT( std::max( 0, l_rect.right - l_rect.left ) );
		l_parameters.BackBufferHeight = UINT( std::max( 0, l_rect.bottom - l_rect.top ) );
		l_parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
		l_parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
		// The layer's swap chains need their window: it is given here as well as at each present.
		l_parameters.hDeviceWindow = m_hWindow;
		l_parameters.Windowed = TRUE;
		l_parameters.EnableAutoDepthStencil = TRUE;
		l_parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
		l_parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
		l_pRenderSystem->InitialiseDevice( m_hWindow, &l_parameters );
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		if ( !l_pDevice )
		{
			Logger::LogError( "Dx9Context :: _createDxContext - No device: the window renders nothing" );
			return;
		}
		// The first usable window takes the device's implicit chain 0 and a later one creates its
		// own. The main context is set only on success, so if the first window fails here, the
		// next one tries chain 0.
		bool l_bMain = !l_pRenderSystem->RenderSystem::GetMainContext();
		HRESULT l_hr = l_bMain ? l_pDevice->GetSwapChain( 0, &m_pSwapChain ) : l_pDevice->CreateAdditionalSwapChain( &l_parameters, &m_pSwapChain );
		if ( FAILED( l_hr ) || !m_pSwapChain || FAILED( m_pSwapChain->GetBackBuffer( 0, D3DBACKBUFFER_TYPE_MONO, &m_pBackBuffer ) ) )
		{
			Logger::LogError( "Dx9Context :: _createDxContext - No swap chain: the window renders nothing" );
			if ( m_pSwapChain )
			{
				// Dropping a chain without a back buffer leaves both pointers null, which is how
				// SetCurrent, EndCurrent and IsUsable recognise a failed context.
				m_pSwapChain->Release();
				m_pSwapChain = nullptr;
			}
			m_pBackBuffer = nullptr;
			return;
		}
		if ( l_bMain )
		{
			l_pRenderSystem->SetMainContext( this );
		}
		Logger::LogMessage( "Dx9Context :: _createDxContext - Main Context set" );
		l_pRenderSystem->AddContext( this, m_pWindow );
		Logger::LogMessage( "Dx9Context :: _createDxContext - Context added" );
	}
}

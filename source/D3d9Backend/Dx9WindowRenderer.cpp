/*
 * Draws one window's frame between StartRender and EndRender through a Dx9Context that Initialise
 * creates for the target. With no context or no device both calls return at once and the window
 * stays undrawn. The first StartRender for a target also runs the one-time setup in _initialise.
 * BeginScene and EndScene sit in different methods, so the two calls must come in pairs.
 */
#include "D3d9Backend/Dx9WindowRenderer.h"

#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9Context.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"

namespace Trivet3D
{
	Dx9WindowRenderer::Dx9WindowRenderer( SceneManager * p_pSceneManager )
		: WindowRenderer( p_pSceneManager )
		, m_pContext( nullptr )
	{
	}

	Dx9WindowRenderer::~Dx9WindowRenderer()
	{
	}

	void Dx9WindowRenderer::Initialise()
	{
		if ( !m_pTarget )
		{
			return;
		}
		m_pContext = new Dx9Context( m_pTarget );
		if ( !m_pContext->IsUsable() )
		{
			// Not registered with the render system: this renderer keeps it, and the window draws nothing.
			delete m_pContext;
			m_pContext = nullptr;
		}
	}

	void Dx9WindowRenderer::StartRender()
	{
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		if ( !m_pContext || !l_pDevice || !m_pTarget )
		{
			return;
		}
		m_pContext->SetCurrent();
		// Runs once per target, and after SetCurrent, so that the setup works with this window's
		// context.
		if ( !m_pTarget->IsInitialised() )
		{
			_initialise();
			m_pTarget->SetInitialised();
		}
		// The colour has zero alpha and 128 of 255 in red, green and blue; 1.0 is the farthest
		// depth.
		l_pDevice->Clear( 0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0x808080, 1.0f, 0 );
		l_pDevice->BeginScene();
	}

	void Dx9WindowRenderer::_initialise()
	{
		Logger::LogMessage( "Dx9WindowRenderer :: StartRender - Initialisation" );
		std::shared_ptr< Camera > l_pCamera = m_pTarget->GetCamera();
		if ( l_pCamera )
		{
			if ( m_pTarget->GetType() == Viewport::e3DView && l_pCamera->GetParent() )
			{
				l_pCamera->GetParent()->Translate( 0.0f, 0.0f, 5.0f );
			}
			l_pCamera->Resize( unsigned( m_pTarget->GetWindowWidth() ), unsigned( m_pTarget->GetWindowHeight() ) );
		}
		D3d9Backend * l_pRenderSystem = D3d9Backend::GetSingletonPtr();
		// The initialised state belongs to the render system, not to this window: once it is set,
		// further windows only get their camera prepared.
		if ( l_pRenderSystem && !RenderSystem::IsInitialised() )
		{
			l_pRenderSystem->Initialise();
			if ( MaterialManager * l_pMaterials = m_pSceneManager ? m_pSceneManager->GetMaterialManager() : nullptr )
			{
				l_pMaterials->Initialise();
			}
		}
	}

	void Dx9WindowRenderer::EndRender()
	{
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		if ( !m_pContext || !l_pDevice )
		{
			return;
		}
		// The scene is closed before the context is ended, and presenting comes last.
		l_pDevice->EndScene();
		m_pContext->EndCurrent();
		m_pContext->SwapBuffers();
	}

	void Dx9WindowRenderer::Resize( unsigned int p_uiWidth, unsigned int p_uiHeight )
	{
		if ( m_pTarget && m_pTarget->GetCamera() )
		{
			m_pTarget->GetCamera()->Resize( p_uiWidth, p_uiHeight );
		}
	}
}

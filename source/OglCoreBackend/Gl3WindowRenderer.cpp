/*
 * Runs the frame cycle of a render window on its own GL context. Initialise has to create the
 * context first; until then StartRender and EndRender return without doing anything. Each
 * StartRender is to be matched by an EndRender on the same thread, as the context is made current
 * in one and given up in the other.
 */
#include <GL/glew.h>

#include "OglCoreBackend/Gl3WindowRenderer.h"

#include "OglCoreBackend/Gl3Context.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/SceneNode.h"

namespace Trivet3D
{
	Gl3WindowRenderer::Gl3WindowRenderer( SceneManager * p_pSceneManager )
		: WindowRenderer( p_pSceneManager )
		, m_pContext( nullptr )
	{
	}

	Gl3WindowRenderer::~Gl3WindowRenderer()
	{
	}

	void Gl3WindowRenderer::Initialise()
	{
		// A second call keeps the existing context.
		if ( m_pTarget && !m_pContext )
		{
			m_pContext = new Gl3Context( m_pTarget );
		}
	}

	void Gl3WindowRenderer::StartRender()
	{
		if ( !m_pContext || !m_pTarget )
		{
			return;
		}

		// Comes before the GL calls below, which act on the current context.
		m_pContext->SetCurrent();
		glClearColor( 0.5f, 0.5f, 0.5f, 0.5f );
		glEnable( GL_DEPTH_TEST );

		// The flag is kept on the window, so the camera is moved back once and not on each frame.
		if ( !m_pTarget->IsInitialised() )
		{
			_initialise();
			m_pTarget->SetInitialised();
		}

		glClear( GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT );
	}

	void Gl3WindowRenderer::EndRender()
	{
		if ( !m_pContext || !m_pTarget )
		{
			return;
		}

		if ( m_pTarget->GetType() == Viewport::e3DView )
		{
			// Drawn before the swap, so the overlays belong to the frame being shown.
			OverlayManager::GetSingleton().RenderOverlays();
		}

		m_pContext->SwapBuffers();
		m_pContext->EndCurrent();
	}

	void Gl3WindowRenderer::Resize( unsigned int p_uiWidth, unsigned int p_uiHeight )
	{
		if ( m_pTarget && m_pTarget->GetCamera() )
		{
			m_pTarget->GetCamera()->Resize( p_uiWidth, p_uiHeight );
		}
	}

	void Gl3WindowRenderer::_initialise()
	{
		Logger::LogMessage( Trivet::String( "Gl3WindowRenderer :: StartRender - Initialisation" ) );
		std::shared_ptr< Camera > l_pCamera = m_pTarget->GetCamera();

		if ( !l_pCamera )
		{
			return;
		}

		if ( m_pTarget->GetType() == Viewport::e3DView && l_pCamera->GetParent() )
		{
			l_pCamera->GetParent()->Translate( 0.0f, 0.0f, -5.0f );
		}

		l_pCamera->Resize( unsigned( m_pTarget->GetWindowWidth() ), unsigned( m_pTarget->GetWindowHeight() ) );
	}
}

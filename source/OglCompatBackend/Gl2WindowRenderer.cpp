/*
 * Runs the frame of one window on its own OpenGL context. Initialise must have created the context
 * before StartRender and EndRender do anything; both return at once without a context or a target.
 * The first StartRender of a window also runs its one-time set-up, with the context already
 * current. The context pointer here is a plain reference to an entry of the render system's table,
 * so destruction goes through that table.
 */
#include <GL/glew.h>

#include "OglCompatBackend/Gl2WindowRenderer.h"

#include "OglCompatBackend/Gl2Context.h"
#include "OglCompatBackend/OglCompatBackend.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"

namespace Trivet3D
{
	Gl2WindowRenderer::Gl2WindowRenderer( SceneManager * p_pSceneManager )
		: WindowRenderer( p_pSceneManager )
		, m_pContext( nullptr )
		, m_pContextWindow( nullptr )
	{
	}

	Gl2WindowRenderer::~Gl2WindowRenderer()
	{
		if ( m_pContext )
		{
			OglCompatBackend * l_pRenderSystem = OglCompatBackend::GetSingletonPtr();

			// Without a render system, the context table that owned the context is gone with it.
			if ( l_pRenderSystem && l_pRenderSystem->GetContext( m_pContextWindow ) == m_pContext )
			{
				l_pRenderSystem->RemoveContext( m_pContextWindow );
			}

			m_pContext = nullptr;
		}
	}

	void Gl2WindowRenderer::Initialise()
	{
		// A second call with the context still in place does nothing, so a window does not get two
		// contexts from here.
		if ( m_pTarget && !m_pContext )
		{
			m_pContext = new Gl2Context( m_pTarget );
			// The window is remembered apart from the target, so the destructor looks up the one
			// the context was made for even if the target has changed.
			m_pContextWindow = m_pTarget;
		}
	}

	void Gl2WindowRenderer::StartRender()
	{
		if ( !m_pContext || !m_pTarget )
		{
			return;
		}

		// OpenGL calls act on the calling thread's current context, so this has to come before the
		// state calls and the clear.
		m_pContext->SetCurrent();
		glClearColor( 0.5f, 0.5f, 0.5f, 0.5f );
		glEnable( GL_DEPTH_TEST );
		glEnable( GL_NORMALIZE );
		glLightModeli( GL_LIGHT_MODEL_LOCAL_VIEWER, 1 );
		glLightModeli( GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR );

		if ( m_pTarget->GetType() == Viewport::e3DView )
		{
			glEnable( GL_LIGHTING );
		}
		else
		{
			glDisable( GL_LIGHTING );
		}

		// Marking the window comes after the set-up, so an exception leaves the mark unset and the
		// next frame tries again.
		if ( !m_pTarget->IsInitialised() )
		{
			_initialise();
			m_pTarget->SetInitialised();
		}

		glShadeModel( GL_SMOOTH );
		glClear( GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT );
	}

	void Gl2WindowRenderer::EndRender()
	{
		if ( !m_pContext || !m_pTarget )
		{
			return;
		}

		// Overlays go in before the swap, while the context is current and the frame is still in
		// the back buffer.
		if ( m_pTarget->GetType() == Viewport::e3DView )
		{
			OverlayManager::GetSingleton().RenderOverlays();
		}

		m_pContext->SwapBuffers();
		m_pContext->EndCurrent();
	}

	void Gl2WindowRenderer::Resize( unsigned int p_uiWidth, unsigned int p_uiHeight )
	{
		if ( m_pTarget && m_pTarget->GetCamera() )
		{
			m_pTarget->GetCamera()->Resize( p_uiWidth, p_uiHeight );
		}
	}

	void Gl2WindowRenderer::_initialise()
	{
		Logger::LogMessage( Trivet::String( "Gl2WindowRenderer :: StartRender - Initialisation" ) );

		if ( std::shared_ptr< Camera > l_pCamera = m_pTarget->GetCamera() )
		{
			if ( m_pTarget->GetType() == Viewport::e3DView )
			{
				if ( l_pCamera->GetParent() )
				{
					l_pCamera->GetParent()->Translate( 0.0f, 0.0f, -5.0f );
				}
			}
			else
			{
				glColor3f( 1.0f, 1.0f, 1.0f );
			}

			// Sizing the camera here gives it the window's real dimensions before the first frame
			// is drawn, without waiting for a resize event.
			l_pCamera->Resize( unsigned( m_pTarget->GetWindowWidth() ), unsigned( m_pTarget->GetWindowHeight() ) );
		}

		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();

		// The flag is shared by the whole process, so windows opened later skip this block. The
		// default material is created after the render system because it relies on the driver
		// features found there.
		if ( l_pRenderSystem && !RenderSystem::IsInitialised() )
		{
			// A failure (GLEW) throws out of the frame before the window is marked initialised; the
			// render loop logs it.
			l_pRenderSystem->Initialise();

			if ( MaterialManager * l_pMaterials = m_pSceneManager ? m_pSceneManager->GetMaterialManager() : nullptr )
			{
				l_pMaterials->Initialise();
			}
		}
	}
}

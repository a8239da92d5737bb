/*
 * Creates a window's context in two steps: a legacy context first, then, if the driver allows it,
 * a newer one that replaces it. The first window to arrive also initialises the render system and
 * the materials, since both need a current context. The outcome is kept in m_bForwardCompatible,
 * which decides whether SetCurrent handles a vertex array object.
 */
#include <GL/glew.h>

#include "OglCoreBackend/Gl3Context.h"

#include "GlCommon/GlRenderSystem.h"
#include "GlxLayer/GlxLayer.h"
#include "GlxLayer/GlxSurface.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/SceneManager.h"

using Trivet::String;
using Trivet::Glx::GlxLayer;

namespace Trivet3D
{
	Gl3Context::Gl3Context( RenderWindow * p_pWindow )
		: GlContext()
		, m_uiVertexArray( 0 )
		, m_bForwardCompatible( false )
	{
		m_pWindow = p_pWindow;
		_createGlContext();
		_createGl3Context();
		_registerContext();
	}

	Gl3Context::~Gl3Context()
	{
		// The vertex array object goes with its context.
	}

	void Gl3Context::SetCurrent()
	{
		GlContext::SetCurrent();

		// Vertex array objects are not shared between contexts, so each context needs its own. The
		// entry points are tested because they are null until the loader has resolved them.
		if ( m_bForwardCompatible && glGenVertexArrays && glBindVertexArray )
		{
			if ( !m_uiVertexArray )
			{
				GLuint l_uiName = 0;
				glGenVertexArrays( 1, &l_uiName );
				m_uiVertexArray = l_uiName;
			}

			glBindVertexArray( m_uiVertexArray );
		}
	}

	void Gl3Context::_createGl3Context()
	{
		GLXContext l_legacy = m_glxContext;
		GlContext::SetCurrent();
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();

		if ( l_pRenderSystem && !RenderSystem::IsInitialised() )
		{
			try
			{
				l_pRenderSystem->Initialise();

				if ( MaterialManager * l_pMaterials = l_pRenderSystem->GetSceneManager() ? l_pRenderSystem->GetSceneManager()->GetMaterialManager() : nullptr )
				{
					l_pMaterials->Initialise();
				}
			}
			catch ( ... )
			{
				// The exception leaves the constructor, so this class's destructor will not run;
				// the context and the surface are dropped here before rethrowing.
				EndCurrent();
				_setGlxContext( nullptr, false );
				m_pSurface.reset();
				throw;
			}
		}

		GlRenderSystem * l_pGlRenderSystem = dynamic_cast< GlRenderSystem * >( l_pRenderSystem );
		// Without a GL render system to ask, version 3.0 is requested.
		int l_iMajor = l_pGlRenderSystem ? l_pGlRenderSystem->GetOpenGlMajor() : 3;
		int l_iMinor = l_pGlRenderSystem ? l_pGlRenderSystem->GetOpenGlMinor() : 0;

		// Detected 4.6 becomes 4.0, while 3.3 and 4.0 pass unchanged.
		if ( l_iMajor > 4 || ( l_iMajor == 4 && l_iMinor > 0 ) )
		{
			l_iMajor = 4;
			l_iMinor = 0;
		}

		int const l_attribs[7] = { 0x2091, l_iMajor, 0x2092, l_iMinor, 0x2094, 2, 0 };
		GLXContext l_main = _getMainGlxContext();
		// The first context shares with the legacy one, which holds what initialisation made.
		GLXContext l_share = l_main ? l_main : l_legacy;
		GLXContext l_context = m_pSurface && GlxLayer::HasCreateContextAttribs( *m_pSurface ) ? GlxLayer::CreateWithAttribs( *m_pSurface, l_share, l_attribs ) : nullptr;
		EndCurrent();

		if ( l_context )
		{
			_setGlxContext( l_context, l_main != nullptr || m_bShared );
			m_bForwardCompatible = true;
			Logger::LogMessage( String( "Gl3Context :: Gl3Context - OpenGL 3.x context created" ) );
		}
		else
		{
			// The flag stays false here, so SetCurrent leaves vertex array objects alone.
			Logger::LogError( "Gl3Context :: Gl3Context - Can't create OpenGL 3.x context" );
		}

		EndCurrent();
	}
}

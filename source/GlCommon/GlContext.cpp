/*
 * Creates, registers and drives the GLX context of a window. Construction first builds a surface
 * and a legacy context, then enters the result in the render system, where the first context
 * becomes the one that later contexts share with. The surface and the context are replaced
 * together, and making current or swapping does nothing while there is no surface.
 */
#include "GlCommon/GlContext.h"

#include "GlxLayer/GlxLayer.h"
#include "GlxLayer/GlxSurface.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/render_system/RenderSystem.h"

using Trivet::String;
using Trivet::Glx::GlxLayer;
using Trivet::Glx::GlxSurface;

namespace Trivet3D
{
	namespace
	{
		[[noreturn]] void Fail( std::string const & p_strReason )
		{
			Logger::LogError( std::string( "GlContext :: _createGlContext - " ) + p_strReason, true );
			// LogError throws when asked to; this is never reached.
			throw false;
		}
	}

	GlContext::GlContext()
		: Context( nullptr )
		, m_glxContext( nullptr )
		, m_bShared( false )
	{
	}

	GlContext::GlContext( RenderWindow * p_pWindow )
		: Context( p_pWindow )
		, m_glxContext( nullptr )
		, m_bShared( false )
	{
		// Creation comes first because registration publishes this object and reads m_bShared,
		// which creation sets.
		_createGlContext();
		_registerContext();
	}

	GlContext::~GlContext()
	{
		_setGlxContext( nullptr, false );
		m_pSurface.reset();
	}

	void GlContext::SetCurrent()
	{
		if ( m_pSurface )
		{
			GlxLayer::MakeCurrent( *m_pSurface, m_glxContext );
		}
	}

	void GlContext::EndCurrent()
	{
		GlxLayer::Release();
	}

	void GlContext::SwapBuffers()
	{
		if ( m_pSurface )
		{
			GlxLayer::Swap( *m_pSurface );
		}
	}

	void GlContext::_createGlContext()
	{
		if ( !m_pWindow )
		{
			Fail( "no render window" );
		}

		_createGlContext( m_pWindow->GetHandle(), m_pWindow->GetPixelFormat() );
	}

	void GlContext::_createGlContext( unsigned long p_handle, Trivet::Resources::ePIXEL_FORMAT p_eFormat )
	{
		std::string l_strError;
		std::unique_ptr< GlxSurface > l_pSurface = GlxSurface::FromNative( p_handle, l_strError );

		// Whichever of the two steps fails leaves its reason in l_strError.
		if ( !l_pSurface || !l_pSurface->ChooseConfig( p_eFormat, l_strError ) )
		{
			Fail( l_strError );
		}

		// Null for the first context, which is therefore created without a partner to share with.
		GLXContext l_share = _getMainGlxContext();
		bool l_bShared = false;
		GLXContext l_context = GlxLayer::CreateLegacy( *l_pSurface, l_share, &l_bShared );

		if ( !l_context )
		{
			Fail( "cannot create an OpenGL context" );
		}

		// The new pieces are held in locals up to here, so a failure above leaves the members as
		// they were. The old context is destroyed while its surface still exists, and only then is
		// the surface replaced.
		_setGlxContext( nullptr, false );
		m_pSurface = std::move( l_pSurface );
		_setGlxContext( l_context, l_bShared );
	}

	void GlContext::_registerContext()
	{
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();

		if ( !l_pRenderSystem )
		{
			return;
		}

		if ( !l_pRenderSystem->GetMainContext() )
		{
			l_pRenderSystem->SetMainContext( this );
			Logger::LogMessage( String( "GLContext :: GLContext - Main Context set" ) );
		}
		else if ( !m_bShared )
		{
			// Not fatal: the context is still registered below, but objects of the main context
			// cannot be used in it.
			Logger::LogWarning( String( "Can't share context" ) );
		}

		l_pRenderSystem->AddContext( this, m_pWindow );
		Logger::LogMessage( String( "GLContext :: GLContext - Context added" ) );
	}

	void GlContext::_setGlxContext( GLXContext p_context, bool p_bShared )
	{
		// The comparison keeps a context that is set a second time from being destroyed.
		if ( m_glxContext && m_glxContext != p_context )
		{
			GlxLayer::Destroy( m_glxContext );
		}

		m_glxContext = p_context;
		m_bShared = p_context && p_bShared;
	}

	GLXContext GlContext::_getMainGlxContext()
	{
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();
		// The cast also gives null for a main context of another class, and the new context is
		// then unshared.
		GlContext * l_pMain = l_pRenderSystem ? dynamic_cast< GlContext * >( l_pRenderSystem->GetMainContext() ) : nullptr;
		return l_pMain ? l_pMain->m_glxContext : nullptr;
	}
}

/*
 * Ties a device's OpenGL context to threads and windows: DeviceCore owns the context, and
 * CurrentScope borrows it for a block of code, on the home surface if it was not current.
 */
#include "D3d9Layer/D3d9Core.h"

#include "GlxLayer/GlxLayer.h"
#include "GlxLayer/GlxSurface.h"

#include <GL/glx.h>

#include <cstdio>

namespace Trivet
{
	namespace D3d9
	{
		DeviceCore::DeviceCore( GLXContext p_context, std::shared_ptr< Glx::GlxSurface > p_pHome )
			: m_context( p_context )
			, m_pHome( std::move( p_pHome ) )
		{
		}

		DeviceCore::~DeviceCore()
		{
			// The context's objects go with it.
			Glx::GlxLayer::Destroy( m_context );
			// The home surface is let go only after the context has been destroyed.
			m_pHome.reset();
		}

		bool DeviceCore::IsCurrent()const
		{
			return glXGetCurrentContext() == m_context;
		}

		bool DeviceCore::MakeCurrent( Glx::GlxSurface & p_surface )
		{
			if ( IsCurrent() && glXGetCurrentDrawable() == p_surface.GetWindow() )
			{
				return true;
			}
			return p_surface.GetWindow() != 0 && Glx::GlxLayer::MakeCurrent( p_surface, m_context );
		}

		CurrentScope::CurrentScope( DeviceCore & p_core )
			: m_bOk( p_core.IsCurrent() )
			, m_bRelease( false )
		{
			// Nested scopes find the context current, so only the one that made it current
			// releases it.
			if ( !m_bOk )
			{
				m_bOk = p_core.MakeCurrent( p_core.GetHome() );
				m_bRelease = m_bOk;
			}
		}

		CurrentScope::~CurrentScope()
		{
			if ( m_bRelease )
			{
				Glx::GlxLayer::Release();
			}
		}

		void LogError( std::string const & p_strText )
		{
			std::fprintf( stderr, "D3d9Layer: %s\n", p_strText.c_str() );
		}
	}
}

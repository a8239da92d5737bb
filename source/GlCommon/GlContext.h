#pragma once

#include "Trivet3D/render_system/Context.h"

#include "trivetutils/PixelFormat.h"

#include <memory>

typedef struct __GLXcontextRec * GLXContext;

namespace Trivet
{
	namespace Glx
	{
		class GlxSurface;
	}
}

namespace Trivet3D
{
	//! The OpenGL context of one render window, on the GLX layer; shared by both OpenGL back-ends.
	/*!
	The first context registered becomes the render system's main context; every later one is created
	sharing its objects with it (GLX shares at creation), or unshared with the warning "Can't share
	context". A step that fails (no X window behind the handle, no configuration, no context) logs an
	error and throws, so that the window is not created. The destructor destroys the GLX context and
	then the surface's child window.
	*/
	class GlContext : public Context
	{
	public:
		//! Nothing created: a derived context runs the two steps itself.
		GlContext();
		//! Creates the context on the window's native handle and registers it.
		explicit GlContext( RenderWindow * p_pWindow );
		~GlContext()override;

		void SetCurrent()override;
		void EndCurrent()override;
		void SwapBuffers()override;

		Trivet::Glx::GlxSurface * GetSurface()const { return m_pSurface.get(); }
		GLXContext GetGlxContext()const { return m_glxContext; }
		//! Whether the context shares its objects with the main context.
		bool IsShared()const { return m_bShared; }

	protected:
		//! The surface and a legacy context for the window's handle and pixel format.
		void _createGlContext();
		//! The same for a given handle and format (the window is only the registration key).
		void _createGlContext( unsigned long p_handle, Trivet::Resources::ePIXEL_FORMAT p_eFormat );
		//! Main context or shared one, then entered in the render system's table for the window.
		void _registerContext();
		//! Replaces the GLX context (destroying the previous one), as a derived context's own creation does.
		void _setGlxContext( GLXContext p_context, bool p_bShared );
		//! The GLX context of the render system's main context, null when there is none.
		static GLXContext _getMainGlxContext();

	protected:
		std::unique_ptr< Trivet::Glx::GlxSurface > m_pSurface;
		GLXContext m_glxContext;
		//! Created sharing with the main context.
		bool m_bShared;
	};
}

#pragma once

// X and GLX types stay opaque: Xlib's macros (None, Bool, Status, ...) clash with engine and test code.
typedef struct _XDisplay Display;
typedef struct __GLXcontextRec * GLXContext;

namespace Trivet
{
	namespace Glx
	{
		class GlxSurface;

		//! OpenGL contexts on GLX, on the layer's own X display connection.
		/*!
		The layer never shares the host's connection: the first surface opens one (from DISPLAY) and the
		last surface or context released closes it. Every request that the server may refuse runs under a
		GlxErrorTrap, so a refusal is a false or null result, never the process's X error handler.
		A context is current on one thread at a time; creating it and making it current may happen on
		different threads (Xlib runs thread-safe: XInitThreads comes before the layer's first X call).
		*/
		class GlxLayer
		{
		public:
			//! XInitThreads, once per process; called by the layer before it opens its connection.
			static void InitialiseThreads();
			//! The layer's connection, opened on first use; null when no X server can be reached.
			//! Each successful call takes a reference that ReleaseDisplay gives back.
			static Display * AcquireDisplay();
			static void ReleaseDisplay();
			//! The connection while one is open, else null (takes no reference).
			static Display * GetDisplay();

			//! A context of the surface's configuration created without attributes (a compatibility
			//! context), sharing its objects with p_share when that is not null. When sharing is refused
			//! the context is created unshared and *p_pShared is false. Null on failure.
			static GLXContext CreateLegacy( GlxSurface const & p_surface, GLXContext p_share, bool * p_pShared );
			//! Whether GLX offers glXCreateContextAttribsARB on the surface's screen.
			static bool HasCreateContextAttribs( GlxSurface const & p_surface );
			//! A context made from an attribute list (GLX_ARB_create_context values, 0-terminated),
			//! sharing with p_share; null when the server refuses the attributes.
			static GLXContext CreateWithAttribs( GlxSurface const & p_surface, GLXContext p_share, int const * p_pAttribs );
			//! Destroys a context of the layer (released first when current on this thread).
			static void Destroy( GLXContext p_context );

			//! Makes the context current on the surface for the calling thread, after the surface followed its
			//! host's size; false when the context is null or GLX refuses.
			static bool MakeCurrent( GlxSurface & p_surface, GLXContext p_context );
			//! Leaves the calling thread without a current context.
			static void Release();
			//! Shows the back buffer of the surface.
			static void Swap( GlxSurface & p_surface );
		};
	}
}

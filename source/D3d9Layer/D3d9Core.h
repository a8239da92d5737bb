#pragma once

#include "D3d9Layer/D3d9.h"

#include <atomic>
#include <memory>
#include <string>

typedef struct __GLXcontextRec * GLXContext;

namespace Trivet
{
	namespace Glx
	{
		class GlxSurface;
	}

	namespace D3d9
	{
		//! What one device's objects share: the OpenGL context, alive until the last object is released.
		class DeviceCore
		{
		public:
			DeviceCore( GLXContext p_context, std::shared_ptr< Glx::GlxSurface > p_pHome );
			~DeviceCore();
			DeviceCore( DeviceCore const & ) = delete;
			DeviceCore & operator=( DeviceCore const & ) = delete;

			bool IsCurrent()const;
			//! Makes the context current on the surface, unless it already is on its drawable.
			bool MakeCurrent( Glx::GlxSurface & p_surface );
			GLXContext GetContext()const { return m_context; }
			Glx::GlxSurface & GetHome() { return *m_pHome; }

		private:
			GLXContext m_context;
			std::shared_ptr< Glx::GlxSurface > m_pHome;
		};

		//! Keeps the context current on the calling thread for a scope: a context already current stays so;
		//! one made current here (on the home surface) is released at the end.
		class CurrentScope
		{
		public:
			explicit CurrentScope( DeviceCore & p_core );
			~CurrentScope();
			CurrentScope( CurrentScope const & ) = delete;
			CurrentScope & operator=( CurrentScope const & ) = delete;
			bool IsOk()const { return m_bOk; }

		private:
			bool m_bOk;
			bool m_bRelease;
		};

		//! The reference count of interface I.
		template< class I >
		class RefCounted : public I
		{
		public:
			ULONG AddRef()override
			{
				return ++m_count;
			}

			ULONG Release()override
			{
				ULONG l_count = --m_count;
				if ( l_count == 0 )
				{
					delete this;
				}
				return l_count;
			}

		protected:
			~RefCounted()override = default;

		private:
			std::atomic< ULONG > m_count{ 1 };
		};

		//! One line on the standard error stream, prefixed with "D3d9Layer".
		void LogError( std::string const & p_strText );
	}
}

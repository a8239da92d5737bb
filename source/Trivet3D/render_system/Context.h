#pragma once

#include "trivetutils/MemoryTraced.h"

namespace Trivet3D
{
	class RenderWindow;

	//! A back-end's rendering context for one render window.
	class Context : public MemoryTraced< Context >
	{
	public:
		explicit Context( RenderWindow * p_pWindow );
		virtual ~Context();
		Context( Context const & ) = delete;
		Context & operator=( Context const & ) = delete;

		//! Makes the context current on the calling thread.
		virtual void SetCurrent() = 0;
		//! Releases the context from the calling thread.
		virtual void EndCurrent() = 0;
		virtual void SwapBuffers() = 0;

		RenderWindow * GetWindow()const { return m_pWindow; }

	protected:
		//! Not owned.
		RenderWindow * m_pWindow;
	};
}

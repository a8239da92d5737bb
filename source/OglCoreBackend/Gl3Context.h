#pragma once

#include "GlCommon/GlContext.h"

#include <cstdint>

namespace Trivet3D
{
	//! The context of one render window of the OpenGL 3 back-end: a forward-compatible context of the
	//! detected version (at most 4.0), made through a legacy context that initialises the render system.
	/*!
	The first context is created sharing with the legacy one, so that objects made while initialising
	survive; later ones share with the main context at creation. When the attribute context is refused,
	the window keeps its legacy context (logged as an error). Each context makes one vertex array object
	the first time it is current, and binds it whenever it is made current: a core context draws nothing
	without one.
	*/
	class Gl3Context : public GlContext
	{
	public:
		explicit Gl3Context( RenderWindow * p_pWindow );
		~Gl3Context()override;

		void SetCurrent()override;

		//! The context's vertex array object, 0 before it was first current.
		uint32_t GetVertexArray()const { return m_uiVertexArray; }
		//! Created from the attribute list (false: the legacy context is kept).
		bool IsForwardCompatible()const { return m_bForwardCompatible; }

	private:
		void _createGl3Context();

	private:
		uint32_t m_uiVertexArray;
		bool m_bForwardCompatible;
	};
}

#pragma once

#include "GlCommon/GlContext.h"

namespace Trivet3D
{
	//! The context of one render window of the OpenGL 2 back-end: a legacy (compatibility) GLX context,
	//! the first one main, every later one sharing with it.
	class Gl2Context : public GlContext
	{
	public:
		explicit Gl2Context( RenderWindow * p_pWindow );
		~Gl2Context()override;
	};
}

/*
 * Passes the render window on to GlContext and adds nothing else.
 */
#include "OglCompatBackend/Gl2Context.h"

namespace Trivet3D
{
	Gl2Context::Gl2Context( RenderWindow * p_pWindow )
		: GlContext( p_pWindow )
	{
	}

	Gl2Context::~Gl2Context()
	{
	}
}

/*
 * Keeps the window pointer it is given; destruction leaves the window alone.
 */
#include "Trivet3D/render_system/Context.h"

namespace Trivet3D
{
	Context::Context( RenderWindow * p_pWindow )
		: m_pWindow( p_pWindow )
	{
	}

	Context::~Context()
	{
	}
}

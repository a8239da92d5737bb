/*
 * Defines the abstract driver base's constructor and destructor, which do nothing.
 */
#include "Trivet3D/main/RendererDriver.h"

namespace Trivet3D
{
	RendererDriver::RendererDriver()
	{
	}

	RendererDriver::~RendererDriver()
	{
	}
}

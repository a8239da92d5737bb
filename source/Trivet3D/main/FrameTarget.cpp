/*
 * Defines the virtual destructor that lets windows be deleted through this interface.
 */
#include "Trivet3D/main/FrameTarget.h"

namespace Trivet3D
{
	FrameTarget::~FrameTarget()
	{
	}
}

#pragma once

namespace Trivet3D
{
	//! The side from which a 2D view looks at its scene; a fixed underlying type keeps any int value.
	typedef enum : int
	{
		eLookFront = 0,
		eLookBack = 1,
		eLookLeft = 2,
		eLookRight = 3,
		eLookTop = 4,
		eLookBottom = 5,
	} ePROJECTION_DIRECTION;
}

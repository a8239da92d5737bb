#pragma once

namespace Trivet3D
{
	//! What a camera's picking looks for.
	typedef enum
	{
		eSelectGeometry = 0,
		eSelectSubmesh = 1,
		eSelectFace = 2,
		eSelectVertex = 3,
	} eSELECTION_MODE;
}

#pragma once

namespace Trivet3D
{
	//! The primitive a drawing operation assembles from its vertices; -1 stands for none.
	typedef enum : int
	{
		eTriangles = 0,
		eLines = 1,
		ePoints = 2,
		eTriangleStrip = 3,
		eTriangleFan = 4,
		eQuads = 5,
		eQuadStrip = 6,
	} ePRIMITIVE_TYPE;
}

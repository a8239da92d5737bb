#pragma once

#include <cstdint>

namespace Trivet3D
{
	//! The glUniform calls of the GL frame variables, chosen by element type and shape.
	/*!
	Each answers false when the driver lacks the entry point (the unsigned forms need OpenGL 3.0, the
	non-square matrices 2.1), having called nothing.
	*/
	struct GlUniformUpload
	{
		static bool Vector( int p_iLocation, unsigned int p_uiCount, uint32_t p_uiComponents, int const * p_pValues );
		static bool Vector( int p_iLocation, unsigned int p_uiCount, uint32_t p_uiComponents, unsigned int const * p_pValues );
		static bool Vector( int p_iLocation, unsigned int p_uiCount, uint32_t p_uiComponents, float const * p_pValues );
		//! The engine's R x C storage goes up as it is, with glUniformMatrixRxCfv and no transposition.
		static bool Matrix( int p_iLocation, unsigned int p_uiCount, uint32_t p_uiRows, uint32_t p_uiColumns, float const * p_pValues );
	};
}

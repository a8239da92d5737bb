/*
 * Sends float or double values to Cg parameters through the Cg runtime's OpenGL calls. A count of
 * 1 uses the plain setter and a larger count the array setter, since Cg treats array parameters
 * separately. Vectors pick their function from a table by component count, while matrices need no
 * size because the parameter carries its own.
 */
#include "GlCommon/CgGlTypedFrameVariable.h"

namespace Trivet3D
{
	namespace
	{
		typedef void ( *SingleF )( CGparameter, float const * );
		typedef void ( *SingleD )( CGparameter, double const * );
		typedef void ( *ArrayF )( CGparameter, long, long, float const * );
		typedef void ( *ArrayD )( CGparameter, long, long, double const * );

		// Indexed by component count minus 1, so the order of entries matters: 3 components take
		// index 2, cgGLSetParameter3fv. The four tables must keep the same layout.
		SingleF const SinglesF[4] = { cgGLSetParameter1fv, cgGLSetParameter2fv, cgGLSetParameter3fv, cgGLSetParameter4fv };
		SingleD const SinglesD[4] = { cgGLSetParameter1dv, cgGLSetParameter2dv, cgGLSetParameter3dv, cgGLSetParameter4dv };
		ArrayF const ArraysF[4] = { cgGLSetParameterArray1f, cgGLSetParameterArray2f, cgGLSetParameterArray3f, cgGLSetParameterArray4f };
		ArrayD const ArraysD[4] = { cgGLSetParameterArray1d, cgGLSetParameterArray2d, cgGLSetParameterArray3d, cgGLSetParameterArray4d };
	}

	void CgGlSetters::Vector( CGparameter p_parameter, unsigned p_uiComponents, unsigned p_uiCount, float const * p_pValues )
	{
		// Keeps the table index within 0 to 3; a component count of 0 would wrap round as
		// unsigned. Such calls, and empty ones, send nothing.
		if ( p_uiComponents < 1 || p_uiComponents > 4 || p_uiCount == 0 )
		{
			return;
		}

		if ( p_uiCount == 1 )
		{
			SinglesF[p_uiComponents - 1]( p_parameter, p_pValues );
		}
		else
		{
			// Starts at element 0 and reads the values tightly packed: 4 elements of 3 components
			// take 12 floats.
			ArraysF[p_uiComponents - 1]( p_parameter, 0, long( p_uiCount ), p_pValues );
		}
	}

	void CgGlSetters::Vector( CGparameter p_parameter, unsigned p_uiComponents, unsigned p_uiCount, double const * p_pValues )
	{
		if ( p_uiComponents < 1 || p_uiComponents > 4 || p_uiCount == 0 )
		{
			return;
		}

		if ( p_uiCount == 1 )
		{
			SinglesD[p_uiComponents - 1]( p_parameter, p_pValues );
		}
		else
		{
			ArraysD[p_uiComponents - 1]( p_parameter, 0, long( p_uiCount ), p_pValues );
		}
	}

	void CgGlSetters::Matrix( CGparameter p_parameter, unsigned p_uiCount, float const * p_pValues )
	{
		// A count of 0 matches neither branch, so nothing is sent.
		if ( p_uiCount == 1 )
		{
			// The r suffix means row order, so the values go over without being transposed first.
			cgGLSetMatrixParameterfr( p_parameter, p_pValues );
		}
		else if ( p_uiCount > 1 )
		{
			cgGLSetMatrixParameterArrayfr( p_parameter, 0, long( p_uiCount ), p_pValues );
		}
	}

	void CgGlSetters::Matrix( CGparameter p_parameter, unsigned p_uiCount, double const * p_pValues )
	{
		if ( p_uiCount == 1 )
		{
			cgGLSetMatrixParameterdr( p_parameter, p_pValues );
		}
		else if ( p_uiCount > 1 )
		{
			cgGLSetMatrixParameterArraydr( p_parameter, 0, long( p_uiCount ), p_pValues );
		}
	}
}

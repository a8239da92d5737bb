/*
 * Sends a variable's values to its Cg parameter, choosing the runtime call by occurrence count: a
 * single occurrence goes through a fixed-size or matrix setter, several go as one flat array in
 * row order. Zero occurrences send nothing. The float and double overloads follow the same path
 * and differ only in the setters they call.
 */
#include "D3d9Backend/CgDx9TypedFrameVariable.h"

#include "CgRuntime/Cg.h"

#include <limits>

namespace Trivet3D
{
	namespace
	{
		typedef void ( *SingleF )( CGparameter, float const * );
		typedef void ( *SingleD )( CGparameter, double const * );

		// Indexed by component count minus one, so 3 components pick entry 2, cgSetParameter3fv.
		// Vector checks the range 1 to 4 before it indexes.
		SingleF const SinglesF[4] = { cgSetParameter1fv, cgSetParameter2fv, cgSetParameter3fv, cgSetParameter4fv };
		SingleD const SinglesD[4] = { cgSetParameter1dv, cgSetParameter2dv, cgSetParameter3dv, cgSetParameter4dv };

		//! The number of values of p_uiCount occurrences, 0 when it does not fit the setter's count.
		int ValueCount( unsigned p_uiPerOccurrence, unsigned p_uiCount )
		{
			// The product is taken in 64 bits so that it cannot wrap before the test: 4 components
			// × 600,000,000 occurrences is 2,400,000,000, above the int maximum of 2,147,483,647,
			// and gives 0.
			uint64_t l_uiValues = uint64_t( p_uiPerOccurrence ) * p_uiCount;
			return l_uiValues <= uint64_t( std::numeric_limits< int >::max() ) ? int( l_uiValues ) : 0;
		}
	}

	void CgDx9Setters::Vector( CGparameter p_parameter, unsigned p_uiComponents, unsigned p_uiCount, float const * p_pValues )
	{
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
			cgSetParameterValuefr( p_parameter, ValueCount( p_uiComponents, p_uiCount ), p_pValues );
		}
	}

	void CgDx9Setters::Vector( CGparameter p_parameter, unsigned p_uiComponents, unsigned p_uiCount, double const * p_pValues )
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
			cgSetParameterValuedr( p_parameter, ValueCount( p_uiComponents, p_uiCount ), p_pValues );
		}
	}

	void CgDx9Setters::Matrix( CGparameter p_parameter, unsigned p_uiValues, unsigned p_uiCount, float const * p_pValues )
	{
		if ( p_uiCount == 1 )
		{
			// p_uiValues is not used here: the parameter's own dimensions decide how many values
			// are read.
			cgSetMatrixParameterfr( p_parameter, p_pValues );
		}
		else if ( p_uiCount > 1 )
		{
			cgSetParameterValuefr( p_parameter, ValueCount( p_uiValues, p_uiCount ), p_pValues );
		}
	}

	void CgDx9Setters::Matrix( CGparameter p_parameter, unsigned p_uiValues, unsigned p_uiCount, double const * p_pValues )
	{
		if ( p_uiCount == 1 )
		{
			cgSetMatrixParameterdr( p_parameter, p_pValues );
		}
		else if ( p_uiCount > 1 )
		{
			cgSetParameterValuedr( p_parameter, ValueCount( p_uiValues, p_uiCount ), p_pValues );
		}
	}
}

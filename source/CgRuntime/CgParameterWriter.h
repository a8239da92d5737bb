#pragma once

#include "CgRuntime/CgTypes.h"

namespace Trivet
{
	namespace Cg
	{
		//! Writes a setter's values into a parameter's shadow copy, then sends it when it can.
		/*!
		Vector setters take p_uiComponents values per element and fill that many of a scalar or vector
		parameter's components; matrix setters take the parameter's rows × columns values per element, in
		row order. Array setters write elements p_lOffset to p_lOffset + p_lCount - 1 (a count of 0 means
		to the end) and refuse, with a logged line, a range outside the parameter.
		*/
		class CgParameterWriter
		{
		public:
			template< typename T >
			static void WriteVector( char const * p_szCall, CGparameter p_parameter, unsigned p_uiComponents, T const * p_pValues );
			template< typename T >
			static void WriteVectorArray( char const * p_szCall, CGparameter p_parameter, unsigned p_uiComponents, long p_lOffset, long p_lCount, T const * p_pValues );
			template< typename T >
			static void WriteMatrix( char const * p_szCall, CGparameter p_parameter, T const * p_pValues );
			template< typename T >
			static void WriteMatrixArray( char const * p_szCall, CGparameter p_parameter, long p_lOffset, long p_lCount, T const * p_pValues );

		private:
			template< typename T >
			static void _write( char const * p_szCall, CGparameter p_parameter, bool p_bMatrix, unsigned p_uiComponents, bool p_bArray, long p_lOffset, long p_lCount, T const * p_pValues );
		};
	}
}

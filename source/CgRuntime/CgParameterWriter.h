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
			//! p_iCount values in the parameter's order (each element's rows × columns, matrices in row order).
			template< typename T >
			static void WriteValues( char const * p_szCall, CGparameter p_parameter, int p_iCount, T const * p_pValues );

		private:
			//! Marks the shadow copy written and hands it to the program's layer.
			static void _sent( CGparameter p_parameter );
			template< typename T >
			static void _write( char const * p_szCall, CGparameter p_parameter, bool p_bMatrix, unsigned p_uiComponents, bool p_bArray, long p_lOffset, long p_lCount, T const * p_pValues );
		};
	}
}

//! Defines p_name( parameter, values ), writing p_count values a element.
#define TRIVET_CG_VECTOR_SETTER( p_name, p_type, p_count ) \
	void p_name( CGparameter p_parameter, p_type const * p_pValues ) \
	{ \
		::Trivet::Cg::CgParameterWriter::WriteVector( #p_name, p_parameter, p_count, p_pValues ); \
	}

//! Defines the vector setters p_prefix1fv to p_prefix4fv and p_prefix1dv to p_prefix4dv.
#define TRIVET_CG_VECTOR_SETTERS( p_prefix ) \
	TRIVET_CG_VECTOR_SETTER( p_prefix##1fv, float, 1 ) \
	TRIVET_CG_VECTOR_SETTER( p_prefix##2fv, float, 2 ) \
	TRIVET_CG_VECTOR_SETTER( p_prefix##3fv, float, 3 ) \
	TRIVET_CG_VECTOR_SETTER( p_prefix##4fv, float, 4 ) \
	TRIVET_CG_VECTOR_SETTER( p_prefix##1dv, double, 1 ) \
	TRIVET_CG_VECTOR_SETTER( p_prefix##2dv, double, 2 ) \
	TRIVET_CG_VECTOR_SETTER( p_prefix##3dv, double, 3 ) \
	TRIVET_CG_VECTOR_SETTER( p_prefix##4dv, double, 4 )

//! Defines p_name( parameter, matrix ), the matrix in row order.
#define TRIVET_CG_MATRIX_SETTER( p_name, p_type ) \
	void p_name( CGparameter p_parameter, p_type const * p_pMatrix ) \
	{ \
		::Trivet::Cg::CgParameterWriter::WriteMatrix( #p_name, p_parameter, p_pMatrix ); \
	}

//! Defines the row-order matrix setters p_prefixfr and p_prefixdr.
#define TRIVET_CG_MATRIX_SETTERS( p_prefix ) \
	TRIVET_CG_MATRIX_SETTER( p_prefix##fr, float ) \
	TRIVET_CG_MATRIX_SETTER( p_prefix##dr, double )

#pragma once

#include "GlCommon/GlTypedFrameVariable.h"

#include "Trivet3D/material/MatrixFrameVariable.h"

namespace Trivet3D
{
	//! A GLSL uniform of one R x C float matrix per occurrence: glUniformMatrix{R}x{C}fv, not transposed.
	/*!
	The engine's storage goes up as it is: a square matrix arrives in GLSL as the engine holds it; for a
	non-square one the shader declares matRxC and receives the stored floats in order.
	*/
	template< typename T, uint32_t R, uint32_t C >
	class GlMatrixFrameVariable : public GlTypedFrameVariable< MatrixFrameVariable< T, R, C >, GlMatrixFrameVariable< T, R, C > >
	{
		friend class GlTypedFrameVariable< MatrixFrameVariable< T, R, C >, GlMatrixFrameVariable< T, R, C > >;

	public:
		GlMatrixFrameVariable( std::shared_ptr< MatrixFrameVariable< T, R, C > > const & p_pVariable, uint32_t const * p_puiProgram )
			: GlTypedFrameVariable< MatrixFrameVariable< T, R, C >, GlMatrixFrameVariable< T, R, C > >( p_pVariable, p_puiProgram )
		{
		}

		typename MatrixFrameVariable< T, R, C >::matrix_type & GetValue( unsigned int p_uiIndex ) { return this->m_pVariable->GetValue( p_uiIndex ); }

	private:
		bool _upload( int p_iLocation )
		{
			return GlUniformUpload::Matrix( p_iLocation, this->m_pVariable->GetOccurrences(), R, C, this->m_pVariable->GetValues() );
		}
	};
}

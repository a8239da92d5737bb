#pragma once

#include "GlCommon/CgGlTypedFrameVariable.h"

#include "Trivet3D/material/CgMatrixFrameVariable.h"

namespace Trivet3D
{
	//! A Cg matrix parameter, R × C floats or doubles per occurrence as the engine stores them, in row order.
	template< typename T, uint32_t R, uint32_t C >
	class CgGlMatrixFrameVariable : public CgGlTypedFrameVariable< CgMatrixFrameVariable< T, R, C >, CgGlMatrixFrameVariable< T, R, C > >
	{
		friend class CgGlTypedFrameVariable< CgMatrixFrameVariable< T, R, C >, CgGlMatrixFrameVariable< T, R, C > >;

	public:
		CgGlMatrixFrameVariable( std::shared_ptr< CgMatrixFrameVariable< T, R, C > > const & p_pVariable, CgGlShaderProgram const * p_pOwner )
			: CgGlTypedFrameVariable< CgMatrixFrameVariable< T, R, C >, CgGlMatrixFrameVariable< T, R, C > >( p_pVariable, p_pOwner )
		{
		}

	private:
		void _upload( CGparameter p_parameter )
		{
			CgGlSetters::Matrix( p_parameter, this->m_pVariable->GetOccurrences(), this->m_pVariable->GetValues() );
		}
	};
}

#pragma once

#include "D3d9Backend/CgDx9TypedFrameVariable.h"

#include "Trivet3D/material/CgMatrixFrameVariable.h"

namespace Trivet3D
{
	//! A Cg matrix parameter, R × C floats or doubles per occurrence as the engine stores them, in row order:
	//! cgSetMatrixParameter{f,d}r or the array form.
	template< typename T, uint32_t R, uint32_t C >
	class CgDx9MatrixFrameVariable : public CgDx9TypedFrameVariable< CgMatrixFrameVariable< T, R, C >, CgDx9MatrixFrameVariable< T, R, C > >
	{
		friend class CgDx9TypedFrameVariable< CgMatrixFrameVariable< T, R, C >, CgDx9MatrixFrameVariable< T, R, C > >;

	public:
		CgDx9MatrixFrameVariable( std::shared_ptr< CgMatrixFrameVariable< T, R, C > > const & p_pVariable, CgDx9ShaderProgram const * p_pOwner )
			: CgDx9TypedFrameVariable< CgMatrixFrameVariable< T, R, C >, CgDx9MatrixFrameVariable< T, R, C > >( p_pVariable, p_pOwner )
		{
		}

	private:
		void _upload( CGparameter p_parameter )
		{
			CgDx9Setters::Matrix( p_parameter, R * C, this->m_pVariable->GetOccurrences(), this->m_pVariable->GetValues() );
		}
	};
}

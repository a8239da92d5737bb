#pragma once

#include "D3d9Backend/CgDx9TypedFrameVariable.h"

#include "Trivet3D/material/CgPointFrameVariable.h"

namespace Trivet3D
{
	//! A Cg parameter of N floats or doubles per occurrence: cgSetParameter{N}{f,d}v or the array form.
	template< typename T, uint32_t N >
	class CgDx9PointFrameVariable : public CgDx9TypedFrameVariable< CgPointFrameVariable< T, N >, CgDx9PointFrameVariable< T, N > >
	{
		friend class CgDx9TypedFrameVariable< CgPointFrameVariable< T, N >, CgDx9PointFrameVariable< T, N > >;

	public:
		CgDx9PointFrameVariable( std::shared_ptr< CgPointFrameVariable< T, N > > const & p_pVariable, CgDx9ShaderProgram const * p_pOwner )
			: CgDx9TypedFrameVariable< CgPointFrameVariable< T, N >, CgDx9PointFrameVariable< T, N > >( p_pVariable, p_pOwner )
		{
		}

	private:
		void _upload( CGparameter p_parameter )
		{
			CgDx9Setters::Vector( p_parameter, N, this->m_pVariable->GetOccurrences(), this->m_pVariable->GetValues() );
		}
	};
}

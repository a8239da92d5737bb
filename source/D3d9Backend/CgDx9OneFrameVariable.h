#pragma once

#include "D3d9Backend/CgDx9TypedFrameVariable.h"

#include "Trivet3D/material/CgOneFrameVariable.h"

namespace Trivet3D
{
	//! A Cg parameter of one float or double per occurrence: cgSetParameter1{f,d}v or the array form.
	template< typename T >
	class CgDx9OneFrameVariable : public CgDx9TypedFrameVariable< CgOneFrameVariable< T >, CgDx9OneFrameVariable< T > >
	{
		friend class CgDx9TypedFrameVariable< CgOneFrameVariable< T >, CgDx9OneFrameVariable< T > >;

	public:
		CgDx9OneFrameVariable( std::shared_ptr< CgOneFrameVariable< T > > const & p_pVariable, CgDx9ShaderProgram const * p_pOwner )
			: CgDx9TypedFrameVariable< CgOneFrameVariable< T >, CgDx9OneFrameVariable< T > >( p_pVariable, p_pOwner )
		{
		}

	private:
		void _upload( CGparameter p_parameter )
		{
			CgDx9Setters::Vector( p_parameter, 1, this->m_pVariable->GetOccurrences(), this->m_pVariable->GetValues() );
		}
	};
}

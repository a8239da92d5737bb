#pragma once

#include "GlCommon/CgGlTypedFrameVariable.h"

#include "Trivet3D/material/CgPointFrameVariable.h"

namespace Trivet3D
{
	//! A Cg parameter of N floats or doubles per occurrence: cgGLSetParameter{N}{f,d}v or the array form.
	template< typename T, uint32_t N >
	class CgGlPointFrameVariable : public CgGlTypedFrameVariable< CgPointFrameVariable< T, N >, CgGlPointFrameVariable< T, N > >
	{
		friend class CgGlTypedFrameVariable< CgPointFrameVariable< T, N >, CgGlPointFrameVariable< T, N > >;

	public:
		CgGlPointFrameVariable( std::shared_ptr< CgPointFrameVariable< T, N > > const & p_pVariable, CgGlShaderProgram const * p_pOwner )
			: CgGlTypedFrameVariable< CgPointFrameVariable< T, N >, CgGlPointFrameVariable< T, N > >( p_pVariable, p_pOwner )
		{
		}

	private:
		void _upload( CGparameter p_parameter )
		{
			CgGlSetters::Vector( p_parameter, N, this->m_pVariable->GetOccurrences(), this->m_pVariable->GetValues() );
		}
	};
}

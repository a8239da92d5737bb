#pragma once

#include "GlCommon/CgGlTypedFrameVariable.h"

#include "Trivet3D/material/CgOneFrameVariable.h"

namespace Trivet3D
{
	//! A Cg parameter of one float or double per occurrence: cgGLSetParameter1{f,d}v or the array form.
	template< typename T >
	class CgGlOneFrameVariable : public CgGlTypedFrameVariable< CgOneFrameVariable< T >, CgGlOneFrameVariable< T > >
	{
		friend class CgGlTypedFrameVariable< CgOneFrameVariable< T >, CgGlOneFrameVariable< T > >;

	public:
		CgGlOneFrameVariable( std::shared_ptr< CgOneFrameVariable< T > > const & p_pVariable, CgGlShaderProgram const * p_pOwner )
			: CgGlTypedFrameVariable< CgOneFrameVariable< T >, CgGlOneFrameVariable< T > >( p_pVariable, p_pOwner )
		{
		}

	private:
		void _upload( CGparameter p_parameter )
		{
			CgGlSetters::Vector( p_parameter, 1, this->m_pVariable->GetOccurrences(), this->m_pVariable->GetValues() );
		}
	};
}

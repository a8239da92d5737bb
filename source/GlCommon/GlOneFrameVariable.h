/*
 * Ties an engine variable of scalars to a GLSL uniform: the base template receives this class as
 * an argument, and _upload supplies the part that depends on the type.
 */
#pragma once

#include "GlCommon/GlTypedFrameVariable.h"

#include "Trivet3D/material/OneFrameVariable.h"

namespace Trivet3D
{
	//! A GLSL uniform of one int, unsigned int or float per occurrence: glUniform1{i,ui,f}v.
	template< typename T >
	class GlOneFrameVariable : public GlTypedFrameVariable< OneFrameVariable< T >, GlOneFrameVariable< T > >
	{
		// Gives the base access to the private _upload.
		friend class GlTypedFrameVariable< OneFrameVariable< T >, GlOneFrameVariable< T > >;

	public:
		GlOneFrameVariable( std::shared_ptr< OneFrameVariable< T > > const & p_pVariable, uint32_t const * p_puiProgram )
			: GlTypedFrameVariable< OneFrameVariable< T >, GlOneFrameVariable< T > >( p_pVariable, p_puiProgram )
		{
		}

		T & GetValue( unsigned int p_uiIndex ) { return this->m_pVariable->GetValue( p_uiIndex ); }

	private:
		bool _upload( int p_iLocation )
		{
			// The 1 is the component count: 3 occurrences send 3 scalars.
			return GlUniformUpload::Vector( p_iLocation, this->m_pVariable->GetOccurrences(), 1, this->m_pVariable->GetValues() );
		}
	};
}

/*
 * Ties an engine variable of N-component points to a GLSL uniform: the base template receives this
 * class as an argument, and _upload supplies the component count.
 */
#pragma once

#include "GlCommon/GlTypedFrameVariable.h"

#include "Trivet3D/material/PointFrameVariable.h"

namespace Trivet3D
{
	//! A GLSL uniform of N ints, unsigned ints or floats per occurrence: glUniform{N}{i,ui,f}v.
	template< typename T, uint32_t N >
	class GlPointFrameVariable : public GlTypedFrameVariable< PointFrameVariable< T, N >, GlPointFrameVariable< T, N > >
	{
		// Gives the base access to the private _upload.
		friend class GlTypedFrameVariable< PointFrameVariable< T, N >, GlPointFrameVariable< T, N > >;

	public:
		GlPointFrameVariable( std::shared_ptr< PointFrameVariable< T, N > > const & p_pVariable, uint32_t const * p_puiProgram )
			: GlTypedFrameVariable< PointFrameVariable< T, N >, GlPointFrameVariable< T, N > >( p_pVariable, p_puiProgram )
		{
		}

		// The reference comes from the engine's variable; this class keeps no value itself.
		typename PointFrameVariable< T, N >::point_type & GetValue( unsigned int p_uiIndex ) { return this->m_pVariable->GetValue( p_uiIndex ); }

	private:
		bool _upload( int p_iLocation )
		{
			// With N = 3, 2 occurrences send 6 scalars.
			return GlUniformUpload::Vector( p_iLocation, this->m_pVariable->GetOccurrences(), N, this->m_pVariable->GetValues() );
		}
	};
}

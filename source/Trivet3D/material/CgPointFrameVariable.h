/*
 * Builds the Cg point variable from TPointFrameVariable, with TCgFrameVariable as the template
 * argument that brings in the Cg side. Only a typedef and a forwarding constructor are added.
 */
#pragma once

#include "Trivet3D/material/TCgFrameVariable.h"
#include "Trivet3D/material/TPointFrameVariable.h"

namespace Trivet3D
{
	//! A Cg frame variable holding a point of N numbers per occurrence.
	template< typename T, uint32_t N >
	class CgPointFrameVariable : public TPointFrameVariable< TCgFrameVariable< T >, T, N >
	{
	public:
		typedef Trivet::Math::Point< T, N > point_type;

	public:
		CgPointFrameVariable( CGprogram p_cgProgram, unsigned int p_uiOccurrences )
			: TPointFrameVariable< TCgFrameVariable< T >, T, N >( p_cgProgram, p_uiOccurrences )
		{
		}
	};

	// Sizes 1 to 4 match the point cases of CgWrap::Element; another size would need an
	// instantiation in the .cpp and a case there.
	extern template class CgPointFrameVariable< float, 1 >;
	extern template class CgPointFrameVariable< float, 2 >;
	extern template class CgPointFrameVariable< float, 3 >;
	extern template class CgPointFrameVariable< float, 4 >;
	extern template class CgPointFrameVariable< double, 1 >;
	extern template class CgPointFrameVariable< double, 2 >;
	extern template class CgPointFrameVariable< double, 3 >;
	extern template class CgPointFrameVariable< double, 4 >;
}

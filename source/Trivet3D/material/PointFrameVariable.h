/*
 * Joins the generic point storage of TPointFrameVariable to the TFrameVariable base, leaving the
 * behaviour to those templates.
 */
#pragma once

#include "Trivet3D/material/TFrameVariable.h"
#include "Trivet3D/material/TPointFrameVariable.h"

namespace Trivet3D
{
	//! A frame variable holding a point of N numbers per occurrence.
	template< typename T, uint32_t N >
	class PointFrameVariable : public TPointFrameVariable< TFrameVariable< T >, T, N >
	{
	public:
		// Follows both parameters, so a float variable of 3 numbers has Point< float, 3 > as its
		// point type.
		typedef Trivet::Math::Point< T, N > point_type;

	public:
		explicit PointFrameVariable( unsigned int p_uiOccurrences )
			: TPointFrameVariable< TFrameVariable< T >, T, N >( p_uiOccurrences )
		{
		}
	};

	// These declarations suppress implicit instantiation in including files. A new type or size
	// listed here needs the matching definition in the source file, or linking can fail.
	extern template class PointFrameVariable< int, 1 >;
	extern template class PointFrameVariable< int, 2 >;
	extern template class PointFrameVariable< int, 3 >;
	extern template class PointFrameVariable< int, 4 >;
	extern template class PointFrameVariable< unsigned int, 1 >;
	extern template class PointFrameVariable< unsigned int, 2 >;
	extern template class PointFrameVariable< unsigned int, 3 >;
	extern template class PointFrameVariable< unsigned int, 4 >;
	extern template class PointFrameVariable< float, 1 >;
	extern template class PointFrameVariable< float, 2 >;
	extern template class PointFrameVariable< float, 3 >;
	extern template class PointFrameVariable< float, 4 >;
}

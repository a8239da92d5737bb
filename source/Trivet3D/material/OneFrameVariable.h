#pragma once

#include "Trivet3D/material/TFrameVariable.h"
#include "Trivet3D/material/TOneFrameVariable.h"

namespace Trivet3D
{
	//! A frame variable holding one number per occurrence; its whole text is one number.
	template< typename T >
	class OneFrameVariable : public TOneFrameVariable< TFrameVariable< T >, T >
	{
	public:
		explicit OneFrameVariable( unsigned int p_uiOccurrences )
			: TOneFrameVariable< TFrameVariable< T >, T >( p_uiOccurrences )
		{
		}
	};

	extern template class OneFrameVariable< int >;
	extern template class OneFrameVariable< unsigned int >;
	extern template class OneFrameVariable< float >;
}

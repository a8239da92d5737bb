#pragma once

#include "Trivet3D/material/TCgFrameVariable.h"
#include "Trivet3D/material/TOneFrameVariable.h"

namespace Trivet3D
{
	//! A Cg frame variable holding one number per occurrence; its whole text is one number.
	template< typename T >
	class CgOneFrameVariable : public TOneFrameVariable< TCgFrameVariable< T >, T >
	{
	public:
		CgOneFrameVariable( CGprogram p_cgProgram, unsigned int p_uiOccurrences )
			: TOneFrameVariable< TCgFrameVariable< T >, T >( p_cgProgram, p_uiOccurrences )
		{
		}
	};

	extern template class CgOneFrameVariable< float >;
	extern template class CgOneFrameVariable< double >;
}

#pragma once

#include "Trivet3D/material/CgFrameVariable.h"
#include "Trivet3D/material/FrameValueParser.h"

namespace Trivet3D
{
	//! A Cg frame variable whose numbers are of type T (float or double).
	template< typename T >
	class TCgFrameVariable : public CgFrameVariable
	{
	public:
		typedef T value_type;

	public:
		TCgFrameVariable( CGprogram p_cgProgram, unsigned int p_uiOccurrences )
			: CgFrameVariable( p_cgProgram, p_uiOccurrences )
		{
		}

		Trivet::String GetTypeName()const override
		{
			return FrameValueParser::GetTypeName< T >();
		}
	};
}

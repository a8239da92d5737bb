#pragma once

#include "Trivet3D/material/FrameValueParser.h"
#include "Trivet3D/material/FrameVariable.h"

namespace Trivet3D
{
	//! A frame variable of GLSL or HLSL whose numbers are of type T (int, unsigned int or float).
	template< typename T >
	class TFrameVariable : public FrameVariable
	{
	public:
		typedef T value_type;

	public:
		explicit TFrameVariable( unsigned int p_uiOccurrences )
			: FrameVariable( p_uiOccurrences )
		{
		}

		Trivet::String GetTypeName()const override
		{
			return FrameValueParser::GetTypeName< T >();
		}
	};
}

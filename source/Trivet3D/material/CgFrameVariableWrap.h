#pragma once

#include "Trivet3D/material/CgMatrixFrameVariable.h"
#include "Trivet3D/material/CgOneFrameVariable.h"
#include "Trivet3D/material/CgPointFrameVariable.h"
#include "Trivet3D/material/FrameValueParser.h"

#include <memory>

namespace Trivet3D
{
	//! How handing an engine Cg variable to a back-end's wrapper went.
	enum class eCG_WRAP
	{
		eWrapped,
		//! The variable is not the engine's Cg class of its type code.
		eWrongClass,
		//! A type code the Cg variables do not take (5 among them).
		eWrongCode,
		//! An element type other than float and double.
		eWrongElement,
	};

	namespace CgWrap
	{
		template< class V, class F >
		eCG_WRAP As( FrameVariablePtr const & p_pVariable, F & p_wrap )
		{
			std::shared_ptr< V > l_pVariable = std::dynamic_pointer_cast< V >( p_pVariable );

			if ( !l_pVariable )
			{
				return eCG_WRAP::eWrongClass;
			}

			p_wrap( l_pVariable );
			return eCG_WRAP::eWrapped;
		}

		template< typename T, class F >
		eCG_WRAP Element( FrameVariablePtr const & p_pVariable, F & p_wrap )
		{
			switch ( p_pVariable->GetType() )
			{
			case FrameVariable::eOne: return As< CgOneFrameVariable< T > >( p_pVariable, p_wrap );
			case FrameVariable::ePoint1: return As< CgPointFrameVariable< T, 1 > >( p_pVariable, p_wrap );
			case FrameVariable::ePoint2: return As< CgPointFrameVariable< T, 2 > >( p_pVariable, p_wrap );
			case FrameVariable::ePoint3: return As< CgPointFrameVariable< T, 3 > >( p_pVariable, p_wrap );
			case FrameVariable::ePoint4: return As< CgPointFrameVariable< T, 4 > >( p_pVariable, p_wrap );
			case FrameVariable::eMat2x2: return As< CgMatrixFrameVariable< T, 2, 2 > >( p_pVariable, p_wrap );
			case FrameVariable::eMat2x3: return As< CgMatrixFrameVariable< T, 2, 3 > >( p_pVariable, p_wrap );
			case FrameVariable::eMat2x4: return As< CgMatrixFrameVariable< T, 2, 4 > >( p_pVariable, p_wrap );
			case FrameVariable::eMat3x2: return As< CgMatrixFrameVariable< T, 3, 2 > >( p_pVariable, p_wrap );
			case FrameVariable::eMat3x3: return As< CgMatrixFrameVariable< T, 3, 3 > >( p_pVariable, p_wrap );
			case FrameVariable::eMat3x4: return As< CgMatrixFrameVariable< T, 3, 4 > >( p_pVariable, p_wrap );
			case FrameVariable::eMat4x2: return As< CgMatrixFrameVariable< T, 4, 2 > >( p_pVariable, p_wrap );
			case FrameVariable::eMat4x3: return As< CgMatrixFrameVariable< T, 4, 3 > >( p_pVariable, p_wrap );
			case FrameVariable::eMat4x4: return As< CgMatrixFrameVariable< T, 4, 4 > >( p_pVariable, p_wrap );
			default: return eCG_WRAP::eWrongCode;
			}
		}
	}

	//! Calls p_wrap with the variable cast to the engine's Cg class of its type code and element type.
	template< class F >
	eCG_WRAP CgWrapFrameVariable( FrameVariablePtr const & p_pVariable, F p_wrap )
	{
		// Literal names: the run-time type names of the compiler are not "float" and "double".
		Trivet::String l_strType = p_pVariable->GetTypeName();

		if ( l_strType == FrameValueParser::GetTypeName< double >() )
		{
			return CgWrap::Element< double >( p_pVariable, p_wrap );
		}

		if ( l_strType == FrameValueParser::GetTypeName< float >() )
		{
			return CgWrap::Element< float >( p_pVariable, p_wrap );
		}

		return eCG_WRAP::eWrongElement;
	}
}

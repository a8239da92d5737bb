#pragma once

#include "Trivet3D/material/TCgFrameVariable.h"

#include <cassert>
#include <vector>

namespace Trivet3D
{
	//! A Cg frame variable holding one number per occurrence; its whole text is one number.
	template< typename T >
	class CgOneFrameVariable : public TCgFrameVariable< T >
	{
	public:
		CgOneFrameVariable( CGprogram p_cgProgram, unsigned int p_uiOccurrences )
			: TCgFrameVariable< T >( p_cgProgram, p_uiOccurrences )
			, m_arrayValues( p_uiOccurrences, T() )
		{
		}

		FrameVariable::eTYPE GetType()const override
		{
			return FrameVariable::eOne;
		}

		void SetValue( Trivet::String const & p_strValue, unsigned int p_uiIndex ) override
		{
			if ( this->_storeText( p_strValue, p_uiIndex ) )
			{
				FrameValueParser::ParseOne( p_strValue, m_arrayValues[p_uiIndex] );
				this->SetChanged( true );
			}
		}

		T & GetValue( unsigned int p_uiIndex )
		{
			assert( p_uiIndex < this->m_uiOccurrences );
			return m_arrayValues[p_uiIndex];
		}

		T const & GetValue( unsigned int p_uiIndex )const
		{
			assert( p_uiIndex < this->m_uiOccurrences );
			return m_arrayValues[p_uiIndex];
		}

		//! One value per occurrence, in order.
		T * GetValues() { return m_arrayValues.data(); }
		T const * GetValues()const { return m_arrayValues.data(); }

	private:
		std::vector< T > m_arrayValues;
	};

	extern template class CgOneFrameVariable< float >;
	extern template class CgOneFrameVariable< double >;
}

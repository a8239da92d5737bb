#pragma once

#include "Trivet3D/material/TFrameVariable.h"

#include <cassert>
#include <vector>

namespace Trivet3D
{
	//! A frame variable holding one number per occurrence; its whole text is one number.
	template< typename T >
	class OneFrameVariable : public TFrameVariable< T >
	{
	public:
		explicit OneFrameVariable( unsigned int p_uiOccurrences )
			: TFrameVariable< T >( p_uiOccurrences )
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

	extern template class OneFrameVariable< int >;
	extern template class OneFrameVariable< unsigned int >;
	extern template class OneFrameVariable< float >;
}

/*
 * Keeps one parsed number per occurrence beside the text held by the base: SetValue stores the
 * text first, then parses it into that occurrence's slot and raises the changed flag, and the
 * getters hand out the slots.
 */
#pragma once

#include "Trivet3D/material/FrameValueParser.h"

#include <cassert>
#include <utility>
#include <vector>

namespace Trivet3D
{
	//! One number per occurrence over a typed base (plain or Cg); its whole text is one number.
	template< class TBase, typename T >
	class TOneFrameVariable : public TBase
	{
	public:
		// The base is built first, so its occurrence count can size the array.
		template< typename ... TArgs >
		explicit TOneFrameVariable( TArgs && ... p_args )
			: TBase( std::forward< TArgs >( p_args ) ... )
			, m_arrayValues( this->m_uiOccurrences, T() )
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

		// Writing through this reference does not raise the changed flag, unlike SetValue.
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
}

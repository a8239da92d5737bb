#pragma once

#include "Trivet3D/material/FrameValueParser.h"
#include "Trivet3D/material/FrameVariableViews.h"

#include "trivetutils/Point.h"

#include <utility>

namespace Trivet3D
{
	//! A point of N numbers per occurrence over a typed base (plain or Cg); its text is N numbers
	//! separated by commas, blanks or tabs.
	/*!
	Occurrence k is the N values starting at index k * N of the buffer.
	*/
	template< class TBase, typename T, uint32_t N >
	class TPointFrameVariable : public TBase
	{
	public:
		typedef Trivet::Math::Point< T, N > point_type;

	public:
		template< typename ... TArgs >
		explicit TPointFrameVariable( TArgs && ... p_args )
			: TBase( std::forward< TArgs >( p_args ) ... )
			, m_values( this->m_uiOccurrences )
		{
		}

		FrameVariable::eTYPE GetType()const override
		{
			return FrameVariable::eTYPE( N );
		}

		//! A text of another count of numbers stores the text and leaves the numbers as they were.
		void SetValue( Trivet::String const & p_strValue, unsigned int p_uiIndex ) override
		{
			if ( this->_storeText( p_strValue, p_uiIndex ) && FrameValueParser::ParsePoint( p_strValue, m_values.GetOccurrence( p_uiIndex ), N ) )
			{
				this->SetChanged( true );
			}
		}

		point_type & GetValue( unsigned int p_uiIndex ) { return m_values.GetView( p_uiIndex ); }
		point_type const & GetValue( unsigned int p_uiIndex )const { return m_values.GetView( p_uiIndex ); }
		//! Occurrences * N values.
		T * GetValues() { return m_values.GetValues(); }
		T const * GetValues()const { return m_values.GetValues(); }

	private:
		FrameVariableViews< T, point_type, N > m_values;
	};
}

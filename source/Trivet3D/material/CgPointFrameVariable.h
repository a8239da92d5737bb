#pragma once

#include "Trivet3D/material/FrameVariableViews.h"
#include "Trivet3D/material/TCgFrameVariable.h"

#include "trivetutils/Point.h"

namespace Trivet3D
{
	//! A Cg frame variable holding a point of N numbers per occurrence; its text is N numbers separated by
	//! commas, blanks or tabs.
	/*!
	Occurrence k is the N values starting at index k * N of the buffer.
	*/
	template< typename T, uint32_t N >
	class CgPointFrameVariable : public TCgFrameVariable< T >
	{
	public:
		typedef Trivet::Math::Point< T, N > point_type;

	public:
		CgPointFrameVariable( CGprogram p_cgProgram, unsigned int p_uiOccurrences )
			: TCgFrameVariable< T >( p_cgProgram, p_uiOccurrences )
			, m_values( p_uiOccurrences )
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

	extern template class CgPointFrameVariable< float, 1 >;
	extern template class CgPointFrameVariable< float, 2 >;
	extern template class CgPointFrameVariable< float, 3 >;
	extern template class CgPointFrameVariable< float, 4 >;
	extern template class CgPointFrameVariable< double, 1 >;
	extern template class CgPointFrameVariable< double, 2 >;
	extern template class CgPointFrameVariable< double, 3 >;
	extern template class CgPointFrameVariable< double, 4 >;
}

#pragma once

#include "Trivet3D/material/FrameVariableViews.h"
#include "Trivet3D/material/TFrameVariable.h"

#include "trivetutils/Matrix.h"

namespace Trivet3D
{
	//! A frame variable holding a matrix of R rows by C columns per occurrence; its text is R rows separated
	//! by ";", each of C numbers separated by commas, blanks or tabs.
	/*!
	The values are stored column after column: the element at row i, column j of occurrence k is at index
	k * R * C + j * R + i, and the matrix view's point j is column j.
	*/
	template< typename T, uint32_t R, uint32_t C >
	class MatrixFrameVariable : public TFrameVariable< T >
	{
	public:
		typedef Trivet::Math::Matrix< T, R, C > matrix_type;

	public:
		explicit MatrixFrameVariable( unsigned int p_uiOccurrences )
			: TFrameVariable< T >( p_uiOccurrences )
			, m_values( p_uiOccurrences )
		{
		}

		FrameVariable::eTYPE GetType()const override
		{
			return FrameVariable::GetShapeCode( R, C );
		}

		//! Rows are taken up to the first one with another count of numbers; another count of rows changes
		//! no number. The text is stored in every case.
		void SetValue( Trivet::String const & p_strValue, unsigned int p_uiIndex ) override
		{
			if ( this->_storeText( p_strValue, p_uiIndex ) && FrameValueParser::ParseMatrix( p_strValue, m_values.GetOccurrence( p_uiIndex ), R, C ) )
			{
				this->SetChanged( true );
			}
		}

		matrix_type & GetValue( unsigned int p_uiIndex ) { return m_values.GetView( p_uiIndex ); }
		matrix_type const & GetValue( unsigned int p_uiIndex )const { return m_values.GetView( p_uiIndex ); }
		//! Occurrences * R * C values.
		T * GetValues() { return m_values.GetValues(); }
		T const * GetValues()const { return m_values.GetValues(); }

	private:
		FrameVariableViews< T, matrix_type, R * C > m_values;
	};

	extern template class MatrixFrameVariable< float, 2, 2 >;
	extern template class MatrixFrameVariable< float, 2, 3 >;
	extern template class MatrixFrameVariable< float, 2, 4 >;
	extern template class MatrixFrameVariable< float, 3, 2 >;
	extern template class MatrixFrameVariable< float, 3, 3 >;
	extern template class MatrixFrameVariable< float, 3, 4 >;
	extern template class MatrixFrameVariable< float, 4, 2 >;
	extern template class MatrixFrameVariable< float, 4, 3 >;
	extern template class MatrixFrameVariable< float, 4, 4 >;
}

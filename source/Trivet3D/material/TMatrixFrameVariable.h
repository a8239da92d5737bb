#pragma once

#include "Trivet3D/material/FrameValueParser.h"
#include "Trivet3D/material/FrameVariableViews.h"

#include "trivetutils/Matrix.h"

#include <utility>

namespace Trivet3D
{
	//! A matrix of R rows by C columns per occurrence over a typed base (plain or Cg); its text is R rows
	//! separated by ";", each of C numbers separated by commas, blanks or tabs.
	/*!
	The values are stored column after column: the element at row i, column j of occurrence k is at index
	k * R * C + j * R + i, and the matrix view's point j is column j.
	*/
	template< class TBase, typename T, uint32_t R, uint32_t C >
	class TMatrixFrameVariable : public TBase
	{
	public:
		typedef Trivet::Math::Matrix< T, R, C > matrix_type;

	public:
		template< typename ... TArgs >
		explicit TMatrixFrameVariable( TArgs && ... p_args )
			: TBase( std::forward< TArgs >( p_args ) ... )
			, m_values( this->m_uiOccurrences )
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
}

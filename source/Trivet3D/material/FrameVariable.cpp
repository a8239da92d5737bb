/*
 * Keeps a frame variable's name, changed flag and one text per occurrence. The text list is sized
 * from the occurrence count and copied along with it, which is what the index checks in
 * GetStrValue and _storeText rely on.
 */
#include "Trivet3D/material/FrameVariable.h"

using namespace Trivet;

namespace Trivet3D
{
	FrameVariable::FrameVariable( unsigned int p_uiOccurrences )
		: m_bChanged( false )
		, m_uiOccurrences( p_uiOccurrences )
		, m_strValues( p_uiOccurrences )
	{
	}

	FrameVariable::FrameVariable( FrameVariable const & p_other )
		: m_strName( p_other.m_strName )
		, m_bChanged( p_other.IsChanged() )
		, m_uiOccurrences( p_other.m_uiOccurrences )
		, m_strValues( p_other.m_strValues )
	{
	}

	FrameVariable & FrameVariable::operator=( FrameVariable const & p_other )
	{
		if ( this != &p_other )
		{
			m_strName = p_other.m_strName;
			m_uiOccurrences = p_other.m_uiOccurrences;
			m_strValues = p_other.m_strValues;
			SetChanged( p_other.IsChanged() );
		}

		return *this;
	}

	FrameVariable::~FrameVariable()
	{
	}

	// One row gives the column count as code; matrices follow from 6, three codes per row count,
	// so 3 × 4 gives 6 + 3 + 2 = 11. The matrix formula needs 2 to 4 columns: 3 × 1 would give 8,
	// the code of 2 × 4.
	FrameVariable::eTYPE FrameVariable::GetShapeCode( unsigned int p_uiRows, unsigned int p_uiColumns )
	{
		eTYPE l_eReturn = eOne;

		if ( p_uiRows <= 1 )
		{
			l_eReturn = eTYPE( p_uiColumns );
		}
		else
		{
			l_eReturn = eTYPE( 6 + 3 * ( p_uiRows - 2 ) + ( p_uiColumns - 2 ) );
		}

		return l_eReturn;
	}

	String FrameVariable::GetStrValue( unsigned int p_uiIndex )const
	{
		String l_strReturn;

		if ( p_uiIndex < m_uiOccurrences )
		{
			l_strReturn = m_strValues[p_uiIndex];
		}

		return l_strReturn;
	}

	// Leaves the changed flag alone; false means the index was out of range and nothing was
	// stored.
	bool FrameVariable::_storeText( String const & p_strValue, unsigned int p_uiIndex )
	{
		bool l_bReturn = p_uiIndex < m_uiOccurrences;

		if ( l_bReturn )
		{
			m_strValues[p_uiIndex] = p_strValue;
		}

		return l_bReturn;
	}
}

/*
 * Decides when a shader constant has to be sent. Apply in the derived template asks _takeChange,
 * which agrees only for an enabled variable with a table, a known handle and a change or pending
 * mark.
 */
#include "D3d9Backend/Dx9FrameVariableBase.h"

namespace Trivet3D
{
	Dx9FrameVariableBase::Dx9FrameVariableBase( ID3DXConstantTable * p_pTable )
		: m_pTable( p_pTable )
		, m_hConstant( nullptr )
		, m_bEnabled( true )
		, m_bPending( true )
	{
	}

	Dx9FrameVariableBase::~Dx9FrameVariableBase()
	{
	}

	void Dx9FrameVariableBase::SetTable( ID3DXConstantTable * p_pTable )
	{
		m_pTable = p_pTable;
		m_hConstant = nullptr;
		m_bEnabled = true;
		m_bPending = true;
	}

	void Dx9FrameVariableBase::MakeTwins( std::shared_ptr< Dx9FrameVariableBase > const & p_pFirst, std::shared_ptr< Dx9FrameVariableBase > const & p_pSecond )
	{
		if ( p_pFirst && p_pSecond && p_pFirst != p_pSecond )
		{
			p_pFirst->m_pTwin = p_pSecond;
			p_pSecond->m_pTwin = p_pFirst;
		}
	}

	bool Dx9FrameVariableBase::_takeChange( FrameVariable & p_variable )
	{
		bool l_bChanged = p_variable.IsChanged();
		p_variable.SetChanged( false );
		if ( l_bChanged )
		{
			// Comes before the test below because the shared flag is already cleared: if the
			// vertex upload runs first, the fragment one sees no change but finds itself pending.
			if ( std::shared_ptr< Dx9FrameVariableBase > l_pTwin = m_pTwin.lock() )
			{
				l_pTwin->m_bPending = true;
			}
		}
		if ( !m_bEnabled || !m_pTable )
		{
			return false;
		}
		bool l_bDue = m_bPending || l_bChanged;
		m_bPending = false;
		if ( l_bDue && !m_hConstant )
		{
			std::string l_strName = p_variable.GetName();
			m_hConstant = m_pTable->GetConstantByName( nullptr, l_strName.c_str() );
			m_bEnabled = m_hConstant != nullptr;
		}
		return l_bDue && m_bEnabled;
	}
}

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

	bool Dx9FrameVariableBase::_takeChange( FrameVariable & p_variable )
	{
		if ( !m_bEnabled || !m_pTable )
		{
			p_variable.SetChanged( false );
			return false;
		}
		bool l_bDue = m_bPending || p_variable.IsChanged();
		m_bPending = false;
		p_variable.SetChanged( false );
		if ( l_bDue && !m_hConstant )
		{
			std::string l_strName = p_variable.GetName();
			m_hConstant = m_pTable->GetConstantByName( nullptr, l_strName.c_str() );
			m_bEnabled = m_hConstant != nullptr;
		}
		return l_bDue && m_bEnabled;
	}
}

#pragma once

#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9FrameVariableBase.h"

#include "D3d9Layer/D3dx9Math.h"

#include <memory>
#include <vector>

namespace Trivet3D
{
	//! An HLSL constant bound to the engine variable V it uploads: V of T values, Components values per occurrence.
	/*!
	The engine variable is the one place the values live, so a value written by a script or the editor
	reaches the constant at the next Apply after its changed flag is set.
	*/
	template< class V, typename T, unsigned Components >
	class Dx9FrameVariable : public Dx9FrameVariableBase
	{
	public:
		Dx9FrameVariable( std::shared_ptr< V > const & p_pVariable, ID3DXConstantTable * p_pTable )
			: Dx9FrameVariableBase( p_pTable )
			, m_pVariable( p_pVariable )
		{
		}

		void Apply()override
		{
			if ( !m_pVariable || !_takeChange( *m_pVariable ) )
			{
				return;
			}
			IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
			UINT l_uiCount = m_pVariable->GetOccurrences();
			T const * l_pValues = m_pVariable->GetValues();
			if constexpr ( std::is_same_v< T, int > )
			{
				if ( Components == 1 && l_uiCount == 1 )
				{
					m_pTable->SetInt( l_pDevice, m_hConstant, l_pValues[0] );
				}
				else
				{
					m_pTable->SetIntArray( l_pDevice, m_hConstant, l_pValues, l_uiCount * Components );
				}
			}
			else if constexpr ( Components == 16 )
			{
				// 16 floats each, in the engine's stored order.
				std::vector< D3DXMATRIX > l_matrices( l_uiCount );
				for ( UINT l_ui = 0; l_ui < l_uiCount; ++l_ui )
				{
					l_matrices[l_ui] = D3DXMATRIX( l_pValues + 16 * std::size_t( l_ui ) );
				}
				if ( l_uiCount == 1 )
				{
					m_pTable->SetMatrix( l_pDevice, m_hConstant, l_matrices.data() );
				}
				else
				{
					m_pTable->SetMatrixArray( l_pDevice, m_hConstant, l_matrices.data(), l_uiCount );
				}
			}
			else if constexpr ( Components == 4 )
			{
				std::vector< D3DXVECTOR4 > l_vectors( l_uiCount );
				for ( UINT l_ui = 0; l_ui < l_uiCount; ++l_ui )
				{
					T const * l_p = l_pValues + 4 * std::size_t( l_ui );
					l_vectors[l_ui] = D3DXVECTOR4{ l_p[0], l_p[1], l_p[2], l_p[3] };
				}
				if ( l_uiCount == 1 )
				{
					m_pTable->SetVector( l_pDevice, m_hConstant, l_vectors.data() );
				}
				else
				{
					m_pTable->SetVectorArray( l_pDevice, m_hConstant, l_vectors.data(), l_uiCount );
				}
			}
			else if ( Components == 1 && l_uiCount == 1 )
			{
				m_pTable->SetFloat( l_pDevice, m_hConstant, l_pValues[0] );
			}
			else
			{
				m_pTable->SetFloatArray( l_pDevice, m_hConstant, l_pValues, l_uiCount * Components );
			}
		}

		std::shared_ptr< V > const & GetVariable()const { return m_pVariable; }

	private:
		std::shared_ptr< V > m_pVariable;
	};
}

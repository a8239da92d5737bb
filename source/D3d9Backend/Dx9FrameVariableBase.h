#pragma once

#include "D3d9Layer/D3dx9Shader.h"

#include "Trivet3D/material/FrameVariable.h"

#include <memory>

namespace Trivet3D
{
	//! The upload side of an HLSL constant: the stage's constant table, the constant's handle and whether it is still tried.
	/*!
	A new table (each compilation) forgets the handle, enables the variable again and marks its values
	to be sent; a constant the table lacks disables the variable until the next table. Two uploads of one
	engine variable to two stages are twins: the one that sees the change marks the other's upload due.
	*/
	class Dx9FrameVariableBase
	{
	public:
		explicit Dx9FrameVariableBase( ID3DXConstantTable * p_pTable );
		Dx9FrameVariableBase( Dx9FrameVariableBase const & ) = delete;
		Dx9FrameVariableBase & operator=( Dx9FrameVariableBase const & ) = delete;
		virtual ~Dx9FrameVariableBase();
		//! Sends the values when they changed since the last upload (or the last table change).
		virtual void Apply() = 0;
		void SetTable( ID3DXConstantTable * p_pTable );
		bool IsEnabled()const { return m_bEnabled; }
		D3DXHANDLE GetHandle()const { return m_hConstant; }
		//! Pairs two uploads of one engine variable (each stage clears the variable's changed flag).
		static void MakeTwins( std::shared_ptr< Dx9FrameVariableBase > const & p_pFirst, std::shared_ptr< Dx9FrameVariableBase > const & p_pSecond );

	protected:
		//! Whether an upload is due now, the handle being found; clears the change marks.
		bool _takeChange( FrameVariable & p_variable );

	protected:
		ID3DXConstantTable * m_pTable;
		D3DXHANDLE m_hConstant;
		bool m_bEnabled;
		bool m_bPending;
		std::weak_ptr< Dx9FrameVariableBase > m_pTwin;
	};
}

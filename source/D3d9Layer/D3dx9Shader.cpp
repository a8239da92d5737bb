/*
 * Provides the D3DX byte buffer and the shader compile entry points. The HLSL and Cg entry points
 * clear their outputs, check their arguments and hand over to the same CompileHlsl, told apart by
 * its last argument. Results come back through the pointers the caller passes in.
 */
#include "D3d9Layer/D3dx9Shader.h"

#include "D3d9Layer/D3d9Core.h"
#include "D3d9Layer/D3dx9ConstantTable.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{
	// Holds its bytes in a vector sized once at construction and zero-filled, so the pointer it
	// gives stays the same for the buffer's life. The private destructor rules out stack objects
	// and direct deletion from outside.
	class Buffer : public Trivet::D3d9::RefCounted< ID3DXBuffer >
	{
	public:
		explicit Buffer( DWORD p_dwSize )
			: m_data( p_dwSize )
		{
		}

		void * GetBufferPointer()override
		{
			return m_data.data();
		}

		DWORD GetBufferSize()override
		{
			return DWORD( m_data.size() );
		}

	private:
		~Buffer()override = default;

	private:
		std::vector< BYTE > m_data;
	};

	//! Buffers above 256 MiB are refused.
	constexpr DWORD MaxBufferSize = 1u << 28;
}

namespace Trivet
{
	namespace D3d9
	{
		// Declared here but defined elsewhere, so this signature must change together with the
		// definition.
		HRESULT CompileHlsl( LPCSTR p_pSource, UINT p_uiLength, LPCSTR p_pFunctionName, LPCSTR p_pProfile, ID3DXBuffer ** p_ppShader, ID3DXBuffer ** p_ppErrorMsgs, ID3DXConstantTable ** p_ppConstantTable, bool p_bCg );
	}
}

HRESULT D3DXCreateBuffer( DWORD p_dwSize, ID3DXBuffer ** p_ppBuffer )
{
	// Checked before anything is allocated; on refusal *p_ppBuffer is left as it was. A size of 0
	// is accepted.
	if ( !p_ppBuffer || p_dwSize > MaxBufferSize )
	{
		return D3DERR_INVALIDCALL;
	}
	*p_ppBuffer = new Buffer( p_dwSize );
	return D3D_OK;
}

HRESULT D3DXCompileShader( LPCSTR p_pSource, UINT p_uiLength, D3DXMACRO const *, ID3DXInclude *, LPCSTR p_pFunctionName, LPCSTR p_pProfile, DWORD
	, ID3DXBuffer ** p_ppShader, ID3DXBuffer ** p_ppErrorMsgs, ID3DXConstantTable ** p_ppConstantTable )
{
	// Outputs are cleared before the arguments are checked, so even a refused call leaves no stale
	// pointer behind. The constant table and messages are optional; the shader output is required
	// below.
	if ( p_ppShader )
	{
		*p_ppShader = nullptr;
	}
	if ( p_ppConstantTable )
	{
		*p_ppConstantTable = nullptr;
	}
	if ( p_ppErrorMsgs )
	{
		*p_ppErrorMsgs = nullptr;
	}
	if ( !p_pSource || !p_pFunctionName || !p_pProfile || !p_ppShader )
	{
		return D3DERR_INVALIDCALL;
	}
	return Trivet::D3d9::CompileHlsl( p_pSource, p_uiLength, p_pFunctionName, p_pProfile, p_ppShader, p_ppErrorMsgs, p_ppConstantTable, false );
}

namespace Trivet
{
	namespace D3d9
	{
		HRESULT CompileCgShader( LPCSTR p_pSource, LPCSTR p_pFunctionName, LPCSTR p_pProfile, ID3DXBuffer ** p_ppShader, ID3DXBuffer ** p_ppErrorMsgs, ID3DXConstantTable ** p_ppConstantTable )
		{
			// Same order as in D3DXCompileShader: clear first, then validate.
			if ( p_ppShader )
			{
				*p_ppShader = nullptr;
			}
			if ( p_ppConstantTable )
			{
				*p_ppConstantTable = nullptr;
			}
			if ( p_ppErrorMsgs )
			{
				*p_ppErrorMsgs = nullptr;
			}
			if ( !p_pSource || !p_pFunctionName || !p_pProfile || !p_ppShader )
			{
				return D3DERR_INVALIDCALL;
			}
			return CompileHlsl( p_pSource, 0, p_pFunctionName, p_pProfile, p_ppShader, p_ppErrorMsgs, p_ppConstantTable, true );
		}
	}
}

LPCSTR D3DXGetVertexShaderProfile( IDirect3DDevice9 * p_pDevice )
{
	// The device is tested for null and not queried, so the answer is the same for every device.
	return p_pDevice ? "vs_3_0" : nullptr;
}

LPCSTR D3DXGetPixelShaderProfile( IDirect3DDevice9 * p_pDevice )
{
	return p_pDevice ? "ps_3_0" : nullptr;
}

#pragma once

// D3DX 9's shader entry points. D3DXCompileShader compiles HLSL through the shader translator; the code
// buffer it gives names the compiled stage for CreateVertexShader and CreatePixelShader.

#include "D3d9Layer/D3dx9Math.h"

typedef LPCSTR D3DXHANDLE;

enum D3DXREGISTER_SET
{
	D3DXRS_BOOL = 0,
	D3DXRS_INT4 = 1,
	D3DXRS_FLOAT4 = 2,
	D3DXRS_SAMPLER = 3,
};

enum D3DXPARAMETER_CLASS
{
	D3DXPC_SCALAR = 0,
	D3DXPC_VECTOR = 1,
	D3DXPC_MATRIX_ROWS = 2,
	D3DXPC_MATRIX_COLUMNS = 3,
	D3DXPC_OBJECT = 4,
	D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE
{
	D3DXPT_VOID = 0,
	D3DXPT_BOOL = 1,
	D3DXPT_INT = 2,
	D3DXPT_FLOAT = 3,
	D3DXPT_SAMPLER = 10,
	D3DXPT_SAMPLER1D = 11,
	D3DXPT_SAMPLER2D = 12,
};

struct D3DXCONSTANT_DESC
{
	LPCSTR Name;
	D3DXREGISTER_SET RegisterSet;
	UINT RegisterIndex;
	UINT RegisterCount;
	D3DXPARAMETER_CLASS Class;
	D3DXPARAMETER_TYPE Type;
	UINT Rows;
	UINT Columns;
	UINT Elements;
	UINT StructMembers;
	UINT Bytes;
	void const * DefaultValue;
};

struct D3DXCONSTANTTABLE_DESC
{
	LPCSTR Creator;
	DWORD Version;
	UINT Constants;
};

struct D3DXMACRO
{
	LPCSTR Name;
	LPCSTR Definition;
};

class D3D9_LAYER_API ID3DXInclude
{
protected:
	virtual ~ID3DXInclude() = default;
};

class D3D9_LAYER_API ID3DXBuffer : public IUnknown
{
public:
	virtual void * GetBufferPointer() = 0;
	virtual DWORD GetBufferSize() = 0;
};

//! The constants of a compiled shader, set by handle on the device.
class D3D9_LAYER_API ID3DXConstantTable : public IUnknown
{
public:
	virtual HRESULT GetDesc( D3DXCONSTANTTABLE_DESC * p_pDesc ) = 0;
	//! The handle of the top-level constant of that index (p_hParent null), or null.
	virtual D3DXHANDLE GetConstant( D3DXHANDLE p_hParent, UINT p_uiIndex ) = 0;
	//! The handle of a top-level constant (p_hParent null), or null when there is none of that name.
	virtual D3DXHANDLE GetConstantByName( D3DXHANDLE p_hParent, LPCSTR p_pName ) = 0;
	//! The description of a constant (*p_puiCount is 1 on return; struct members are constants of their own).
	virtual HRESULT GetConstantDesc( D3DXHANDLE p_hConstant, D3DXCONSTANT_DESC * p_pDesc, UINT * p_puiCount ) = 0;
	virtual HRESULT SetMatrix( IDirect3DDevice9 * p_pDevice, D3DXHANDLE p_hConstant, D3DXMATRIX const * p_pMatrix ) = 0;
	virtual HRESULT SetMatrixArray( IDirect3DDevice9 * p_pDevice, D3DXHANDLE p_hConstant, D3DXMATRIX const * p_pMatrices, UINT p_uiCount ) = 0;
	virtual HRESULT SetInt( IDirect3DDevice9 * p_pDevice, D3DXHANDLE p_hConstant, INT p_iValue ) = 0;
	virtual HRESULT SetIntArray( IDirect3DDevice9 * p_pDevice, D3DXHANDLE p_hConstant, INT const * p_piValues, UINT p_uiCount ) = 0;
	virtual HRESULT SetFloat( IDirect3DDevice9 * p_pDevice, D3DXHANDLE p_hConstant, FLOAT p_fValue ) = 0;
	virtual HRESULT SetFloatArray( IDirect3DDevice9 * p_pDevice, D3DXHANDLE p_hConstant, FLOAT const * p_pfValues, UINT p_uiCount ) = 0;
	virtual HRESULT SetVector( IDirect3DDevice9 * p_pDevice, D3DXHANDLE p_hConstant, D3DXVECTOR4 const * p_pVector ) = 0;
	virtual HRESULT SetVectorArray( IDirect3DDevice9 * p_pDevice, D3DXHANDLE p_hConstant, D3DXVECTOR4 const * p_pVectors, UINT p_uiCount ) = 0;
};

extern "C"
{
	D3D9_LAYER_API HRESULT D3DXCreateBuffer( DWORD p_dwSize, ID3DXBuffer ** p_ppBuffer );
	//! On failure *p_ppShader and *p_ppConstantTable are null and *p_ppErrorMsgs (when asked) holds the compiler's message.
	D3D9_LAYER_API HRESULT D3DXCompileShader( LPCSTR p_pSource, UINT p_uiLength, D3DXMACRO const * p_pDefines, ID3DXInclude * p_pInclude, LPCSTR p_pFunctionName, LPCSTR p_pProfile, DWORD p_dwFlags
		, ID3DXBuffer ** p_ppShader, ID3DXBuffer ** p_ppErrorMsgs, ID3DXConstantTable ** p_ppConstantTable );
	D3D9_LAYER_API LPCSTR D3DXGetVertexShaderProfile( IDirect3DDevice9 * p_pDevice );
	D3D9_LAYER_API LPCSTR D3DXGetPixelShaderProfile( IDirect3DDevice9 * p_pDevice );
}

namespace Trivet
{
	namespace D3d9
	{
		//! D3DXCompileShader for Cg source (its prelude and sampler semantics): the same code buffer and constant table.
		D3D9_LAYER_API HRESULT CompileCgShader( LPCSTR p_pSource, LPCSTR p_pFunctionName, LPCSTR p_pProfile, ID3DXBuffer ** p_ppShader, ID3DXBuffer ** p_ppErrorMsgs, ID3DXConstantTable ** p_ppConstantTable );
	}
}

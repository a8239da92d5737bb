#pragma once

#include "D3d9Layer/D3d9Types.h"

namespace Trivet3D
{
	//! Engine enumerations to Direct3D 9 values. A value outside a table gives the table's first entry.
	class Dx9Enum
	{
	public:
		static D3DPRIMITIVETYPE GetPrimitiveType( int p_iValue );
		static D3DCMPFUNC GetComparisonFunc( int p_iValue );
		static D3DTEXTUREADDRESS GetWrapMode( int p_iValue );
		static D3DTEXTUREFILTERTYPE GetInterpolationMode( int p_iValue );
		static D3DTEXTUREOP GetRgbOperation( int p_iValue );
		static D3DTEXTUREOP GetAlphaOperation( int p_iValue );
		static DWORD GetTextureArgument( int p_iValue );
		static D3DLIGHTTYPE GetLightType( int p_iValue );
		static D3DBLEND GetSrcBlendFactor( int p_iValue );
		static D3DBLEND GetDstBlendFactor( int p_iValue );
		static D3DFORMAT GetPixelFormat( int p_iValue );
		static D3DTRANSFORMSTATETYPE GetMatrixMode( int p_iValue );
		//! Engine lock flags: 2 (write only) gives DISCARD, else 1 (read only) READONLY, else 0.
		static DWORD GetLockFlags( unsigned int p_uiFlags );
	};
}

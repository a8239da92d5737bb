/*
 * Translates engine enumeration values into Direct3D 9 constants by using them as indices into
 * fixed tables. Each getter passes its own table to Lookup, which also deals with values outside
 * it. Lock flags are bits, not an enumeration, and are tested one by one instead.
 */
#include "D3d9Backend/Dx9Enum.h"

#include <iterator>

namespace Trivet3D
{
	namespace
	{
		template< typename T, std::size_t N >
		T Lookup( T const ( & p_table )[N], int p_iValue )
		{
			// The sign is tested before the conversion to an unsigned size. With the seven
			// primitives, 3 gives D3DPT_TRIANGLESTRIP, while -1 and 7 both give entry 0,
			// D3DPT_TRIANGLELIST.
			return ( p_iValue >= 0 && std::size_t( p_iValue ) < N ) ? p_table[p_iValue] : p_table[0];
		}

		// In all these tables the position is the engine value, so an entry can't be moved or
		// inserted without changing the enumeration too. Entry 0 doubles as the fallback.
		D3DPRIMITIVETYPE const s_primitives[] = { D3DPT_TRIANGLELIST, D3DPT_LINELIST, D3DPT_POINTLIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN, D3DPT_POINTLIST, D3DPT_POINTLIST };
		D3DCMPFUNC const s_comparisons[] = { D3DCMP_ALWAYS, D3DCMP_LESS, D3DCMP_LESSEQUAL, D3DCMP_EQUAL, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_GREATER, D3DCMP_NEVER };
		D3DTEXTUREADDRESS const s_wraps[] = { D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, D3DTADDRESS_BORDER, D3DTADDRESS_BORDER };
		D3DTEXTUREFILTERTYPE const s_filters[] = { D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC };
		D3DTEXTUREOP const s_operations[] = { D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTOP_ADD, D3DTOP_MODULATE };
		DWORD const s_arguments[] = { D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTA_TFACTOR };
		D3DLIGHTTYPE const s_lights[] = { D3DLIGHT_DIRECTIONAL, D3DLIGHT_POINT, D3DLIGHT_SPOT };
		// Entries 3 and 4 use the destination colour here but the source colour in the table
		// below. This one also has a tenth entry: 9 gives D3DBLEND_SRCALPHASAT as a source factor
		// but falls back to D3DBLEND_ZERO as a destination factor.
		D3DBLEND const s_srcBlends[] = { D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLEND_SRCALPHASAT };
		D3DBLEND const s_dstBlends[] = { D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA };
		D3DFORMAT const s_formats[] = { D3DFMT_A4L4, D3DFMT_A4L4, D3DFMT_L8, D3DFMT_A8L8, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5 };
		D3DTRANSFORMSTATETYPE const s_modes[] = { D3DTS_PROJECTION, D3DTS_VIEW, D3DTS_TEXTURE0, D3DTS_TEXTURE1, D3DTS_TEXTURE2, D3DTS_TEXTURE3 };
	}

	D3DPRIMITIVETYPE Dx9Enum::GetPrimitiveType( int p_iValue ) { return Lookup( s_primitives, p_iValue ); }
	D3DCMPFUNC Dx9Enum::GetComparisonFunc( int p_iValue ) { return Lookup( s_comparisons, p_iValue ); }
	D3DTEXTUREADDRESS Dx9Enum::GetWrapMode( int p_iValue ) { return Lookup( s_wraps, p_iValue ); }
	D3DTEXTUREFILTERTYPE Dx9Enum::GetInterpolationMode( int p_iValue ) { return Lookup( s_filters, p_iValue ); }
	D3DTEXTUREOP Dx9Enum::GetRgbOperation( int p_iValue ) { return Lookup( s_operations, p_iValue ); }
	D3DTEXTUREOP Dx9Enum::GetAlphaOperation( int p_iValue ) { return Lookup( s_operations, p_iValue ); }
	DWORD Dx9Enum::GetTextureArgument( int p_iValue ) { return Lookup( s_arguments, p_iValue ); }
	D3DLIGHTTYPE Dx9Enum::GetLightType( int p_iValue ) { return Lookup( s_lights, p_iValue ); }
	D3DBLEND Dx9Enum::GetSrcBlendFactor( int p_iValue ) { return Lookup( s_srcBlends, p_iValue ); }
	D3DBLEND Dx9Enum::GetDstBlendFactor( int p_iValue ) { return Lookup( s_dstBlends, p_iValue ); }
	D3DFORMAT Dx9Enum::GetPixelFormat( int p_iValue ) { return Lookup( s_formats, p_iValue ); }
	D3DTRANSFORMSTATETYPE Dx9Enum::GetMatrixMode( int p_iValue ) { return Lookup( s_modes, p_iValue ); }

	DWORD Dx9Enum::GetLockFlags( unsigned int p_uiFlags )
	{
		// Bit 2 is tested first and wins: 3 gives D3DLOCK_DISCARD, 1 gives D3DLOCK_READONLY, 0 and
		// 4 give no flag.
		if ( p_uiFlags & 2 )
		{
			return D3DLOCK_DISCARD;
		}
		return ( p_uiFlags & 1 ) ? D3DLOCK_READONLY : 0;
	}
}

// HLSL on the layer's device: D3DXCompileShader, the constant table's setters and packing, shaders drawn on Mesa.
#include "D3d9Layer/D3d9.h"
#include "D3d9Layer/D3dx9Math.h"
#include "D3d9Layer/D3dx9Shader.h"

#include "D3d9Layer/QuadDevice.h"
#include "D3d9Layer/WindowPixels.h"
#include "ShaderTranslator/ShaderTranslator.h"
#include "support/BareXWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace TrivetTest::WindowPixels;

namespace
{
	// The sample points are worked out from this as the window's side: Size - 10 is 54, well
	// inside the right or bottom half.
	constexpr int Size = 64;

	// Five packed floats, 20 bytes. The layout must stay in step with s_elements, and sizeof(
	// TestVertex ) is the stride given to BindQuad.
	struct TestVertex
	{
		float x, y, z;
		float u, v;
	};

	// The second offset is 12 because the three position floats come first. D3DDECL_END closes the
	// list, which carries no count of its own.
	D3DVERTEXELEMENT9 const s_elements[] =
	{
		{ 0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0 },
		{ 0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0 },
		D3DDECL_END(),
	};

	//! Places the window-filling quad through a matrix: mul( v, placement ).
	char const * const s_vertexSource =
		"float4x4 placement;\n"
		"struct VsOut { float4 pos : POSITION; float2 uv : TEXCOORD0; };\n"
		"VsOut mainVS( float3 pos : POSITION, float2 uv : TEXCOORD0 )\n"
		"{ VsOut o; o.pos = mul( float4( pos, 1.0 ), placement ); o.uv = uv; return o; }\n";

	//! Holds what D3DXCompileShader gives; releases it.
	struct Compiled
	{
		// The three pointers start as null and stay so where the compile gives nothing. Errors()
		// and the destructor depend on that to tell what is there.
		ID3DXBuffer * m_pCode = nullptr;
		ID3DXBuffer * m_pErrors = nullptr;
		ID3DXConstantTable * m_pTable = nullptr;
		HRESULT m_hr = E_FAIL;

		Compiled( std::string const & p_strSource, char const * p_szEntry, char const * p_szProfile )
		{
			// The result is stored, not asserted, so that tests of refused source can look at m_hr
			// and the error text. Callers that expect success must check m_hr before they use the
			// code or the table.
			m_hr = D3DXCompileShader( p_strSource.c_str(), UINT( p_strSource.size() ), nullptr, nullptr, p_szEntry, p_szProfile, 0, &m_pCode, &m_pErrors, &m_pTable );
		}

		// Releases one reference for each interface received. Pass a Compiled by reference, as
		// UsePair does: a copy would hold the same pointers and release them a second time.
		~Compiled()
		{
			// The list converts three different interface types to IUnknown, so one loop can
			// release them all.
			for ( IUnknown * l_p : std::initializer_list< IUnknown * >{ m_pCode, m_pErrors, m_pTable } )
			{
				if ( l_p )
				{
					l_p->Release();
				}
			}
		}

		std::string Errors()const
		{
			// Without an error buffer the text is empty, so this can be streamed into an assertion
			// message whatever the compile's outcome.
			return m_pErrors ? static_cast< char const * >( m_pErrors->GetBufferPointer() ) : std::string();
		}

		// Needs a successful compile, since m_pCode is dereferenced without a null check.
		DWORD const * Code()const
		{
			return static_cast< DWORD const * >( m_pCode->GetBufferPointer() );
		}
	};

	class D3dx9Shader : public QuadDevice
	{
	protected:
		D3dx9Shader()
			: QuadDevice( 7 )
		{
		}

		void SetUp()override
		{
			QuadDevice::SetUp();
			// A failed ASSERT in the base SetUp only returns from that function. Without this
			// check BindQuad would run on a fixture that is not fully set up.
			if ( HasFatalFailure() )
			{
				return;
			}
			// The corners run clockwise from the top left in clip space, y up, and uv starts at
			// (0, 0) in the top left. Under the identity placement they fill the window.
			TestVertex const l_vertices[4] = { { -1, 1, 0.5f, 0, 0 }, { 1, 1, 0.5f, 1, 0 }, { 1, -1, 0.5f, 1, 1 }, { -1, -1, 0.5f, 0, 1 } };
			BindQuad( l_vertices, sizeof( l_vertices ), sizeof( TestVertex ), s_elements );
		}

		//! Compiles and sets the pair; the vertex stage's placement is the identity unless p_pPlacement says.
		void UsePair( Compiled const & p_vertex, Compiled const & p_pixel, D3DXMATRIX const * p_pPlacement = nullptr )
		{
			// Both results are checked before anything below touches Code() or m_pTable, which may
			// be null after a failed compile. The compiler's text goes into the failure message.
			ASSERT_EQ( D3D_OK, p_vertex.m_hr ) << p_vertex.Errors();
			ASSERT_EQ( D3D_OK, p_pixel.m_hr ) << p_pixel.Errors();
			IDirect3DVertexShader9 * l_pVertex = nullptr;
			IDirect3DPixelShader9 * l_pPixel = nullptr;
			ASSERT_EQ( D3D_OK, m_pDevice->CreateVertexShader( p_vertex.Code(), &l_pVertex ) );
			// Handed to Keep right after creation, because a later ASSERT that fails would leave
			// this function and lose the local pointer.
			Keep( l_pVertex );
			ASSERT_EQ( D3D_OK, m_pDevice->CreatePixelShader( p_pixel.Code(), &l_pPixel ) );
			Keep( l_pPixel );
			ASSERT_EQ( D3D_OK, m_pDevice->SetVertexShader( l_pVertex ) );
			ASSERT_EQ( D3D_OK, m_pDevice->SetPixelShader( l_pPixel ) );
			D3DXMATRIX l_identity;
			D3DXMatrixIdentity( &l_identity );
			// The vertex source must therefore declare a constant named placement, as
			// s_vertexSource does. The matrix is set at each call, identity included, so a
			// placement from an earlier pair does not carry over.
			D3DXHANDLE l_hPlacement = p_vertex.m_pTable->GetConstantByName( nullptr, "placement" );
			ASSERT_NE( nullptr, l_hPlacement );
			ASSERT_EQ( D3D_OK, p_vertex.m_pTable->SetMatrix( m_pDevice, l_hPlacement, p_pPlacement ? p_pPlacement : &l_identity ) );
		}
	};
}

TEST_F( D3dx9Shader, ColourConstantAndPlacementMatrixReachThePixels )
{
	// The profile strings come from the device here, where the other tests name vs_3_0 and ps_3_0
	// outright.
	Compiled l_vertex( s_vertexSource, "mainVS", D3DXGetVertexShaderProfile( m_pDevice ) );
	Compiled l_pixel( "float4 tint;\nfloat4 mainPS( float2 uv : TEXCOORD0 ) : COLOR0 { return tint; }\n", "mainPS", D3DXGetPixelShaderProfile( m_pDevice ) );
	// Translation in the fourth row: v.M moves the quad by (1, 1), so only the top right quarter stays
	// (y up in clip space, rows from the top). Taken as M.v it would scale w instead and cover other pixels.
	D3DXMATRIX l_placement;
	D3DXMatrixTranslation( &l_placement, 1.0f, 1.0f, 0.0f );
	UsePair( l_vertex, l_pixel, &l_placement );
	D3DXVECTOR4 const l_tint{ 0.8f, 0.4f, 0.2f, 1.0f };
	ASSERT_EQ( D3D_OK, l_pixel.m_pTable->SetVector( m_pDevice, l_pixel.m_pTable->GetConstantByName( nullptr, "tint" ), &l_tint ) );
	// The moved quad spans 0 to 2 in x and y, and clipping leaves 0 to 1: columns 32 to 63 and
	// rows 0 to 31, which hold (54, 10). The tint arrives as 0.8 * 255 = 204, 0.4 * 255 = 102 and
	// 0.2 * 255 = 51.
	ExpectPixel( DrawAndRead( Size - 10, 10, 204, 102, 51 ), 204, 102, 51 );
	// The other three quarters must stay black, which shows both the direction and the size of the
	// move.
	ExpectPixel( ReadPixel( m_window, 10, 10 ), 0, 0, 0, 0 );
	ExpectPixel( ReadPixel( m_window, Size - 10, Size - 10 ), 0, 0, 0, 0 );
	ExpectPixel( ReadPixel( m_window, 10, Size - 10 ), 0, 0, 0, 0 );
	// A changed constant shows at the next draw.
	D3DXVECTOR4 const l_green{ 0.0f, 1.0f, 0.0f, 1.0f };
	// This time the constant's name stands in for the handle, so both ways of addressing a
	// constant are covered. The shaders are not set again between the draws.
	ASSERT_EQ( D3D_OK, l_pixel.m_pTable->SetVector( m_pDevice, "tint", &l_green ) );
	ExpectPixel( DrawAndRead( Size - 10, 10, 0, 255, 0 ), 0, 255, 0 );
}

TEST_F( D3dx9Shader, EverySetterFamilyReachesTheShader )
{
	// One setter and the colour it should produce. Each source names its constant k and its entry
	// mainPS, as the loop below looks up and compiles just those names; m_r, m_g and m_b are on
	// the 0 to 255 scale.
	struct SetterCase
	{
		char const * m_szName;
		char const * m_szSource;
		std::function< HRESULT( IDirect3DDevice9 *, ID3DXConstantTable *, D3DXHANDLE ) > m_set;
		int m_r, m_g, m_b;
	};
	// Read as rows of four. Row 1 starts 0.5, 0.6, 0.7 and gives 128, 153, 179; row 2 starts 0.9,
	// 1.0, 0.0 and gives 230, 255, 0; row 3 starts 0.3, 0.4, 0.5 and gives 77, 102, 128. The rows
	// differ, so a wrong row or a transposed upload changes the colour.
	float const l_values[16] = { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 0.0f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f };
	D3DXMATRIX const l_matrix( l_values );
	// Fills element 0 of the matrix array, so a shader that read k[0] in place of k[1] would draw
	// black.
	D3DXMATRIX l_zero;
	std::memset( &l_zero, 0, sizeof( l_zero ) );
	// The inputs are chosen so that a misplaced value shows. SetFloatArray returns its elements in
	// reverse order, SetVectorArray has white in the element that must not be read, and SetInt
	// compares k with 51 exactly, so green is 255 only if the integer arrives intact.
	SetterCase const l_cases[] =
	{
		{ "SetFloat", "float k;\nfloat4 mainPS( float2 uv : TEXCOORD0 ) : COLOR0 { return float4( k, 0.5 * k, 0.0, 1.0 ); }\n"
			, []( IDirect3DDevice9 * d, ID3DXConstantTable * t, D3DXHANDLE h ) { return t->SetFloat( d, h, 0.6f ); }, 153, 77, 0 },
		{ "SetFloatArray", "float k[3];\nfloat4 mainPS( float2 uv : TEXCOORD0 ) : COLOR0 { return float4( k[2], k[1], k[0], 1.0 ); }\n"
			, []( IDirect3DDevice9 * d, ID3DXConstantTable * t, D3DXHANDLE h ) { float const f[3] = { 0.2f, 0.4f, 0.6f }; return t->SetFloatArray( d, h, f, 3 ); }, 153, 102, 51 },
		{ "SetInt", "int k;\nfloat4 mainPS( float2 uv : TEXCOORD0 ) : COLOR0 { return float4( k / 255.0, ( k == 51 ) ? 1.0 : 0.0, 0.0, 1.0 ); }\n"
			, []( IDirect3DDevice9 * d, ID3DXConstantTable * t, D3DXHANDLE h ) { return t->SetInt( d, h, 51 ); }, 51, 255, 0 },
		{ "SetIntArray", "int k[2];\nfloat4 mainPS( float2 uv : TEXCOORD0 ) : COLOR0 { return float4( k[0] / 255.0, k[1] / 255.0, 0.0, 1.0 ); }\n"
			, []( IDirect3DDevice9 * d, ID3DXConstantTable * t, D3DXHANDLE h ) { INT const i[2] = { 20, 200 }; return t->SetIntArray( d, h, i, 2 ); }, 20, 200, 0 },
		{ "SetVectorArray", "float4 k[2];\nfloat4 mainPS( float2 uv : TEXCOORD0 ) : COLOR0 { return k[1]; }\n"
			, []( IDirect3DDevice9 * d, ID3DXConstantTable * t, D3DXHANDLE h ) { D3DXVECTOR4 const v[2] = { { 1, 1, 1, 1 }, { 0.2f, 0.6f, 1.0f, 1.0f } }; return t->SetVectorArray( d, h, v, 2 ); }, 51, 153, 255 },
		// mul( e, M ) with the unit vector e picks row 1 of M; M's column 1 would be (0.2, 0.6, 1.0).
		{ "SetMatrix", "float4x4 k;\nfloat4 mainPS( float2 uv : TEXCOORD0 ) : COLOR0 { return float4( mul( float4( 0, 1, 0, 0 ), k ).xyz, 1.0 ); }\n"
			, [l_matrix]( IDirect3DDevice9 * d, ID3DXConstantTable * t, D3DXHANDLE h ) { return t->SetMatrix( d, h, &l_matrix ); }, 128, 153, 179 },
		{ "SetMatrix float3x4", "float3x4 k;\nfloat4 mainPS( float2 uv : TEXCOORD0 ) : COLOR0 { return float4( mul( float3( 0, 0, 1 ), k ).xyz, 1.0 ); }\n"
			, [l_matrix]( IDirect3DDevice9 * d, ID3DXConstantTable * t, D3DXHANDLE h ) { return t->SetMatrix( d, h, &l_matrix ); }, 230, 255, 0 },
		{ "SetMatrixArray", "float4x4 k[2];\nfloat4 mainPS( float2 uv : TEXCOORD0 ) : COLOR0 { return float4( k[1][3].xyz, 1.0 ); }\n"
			, [l_matrix, l_zero]( IDirect3DDevice9 * d, ID3DXConstantTable * t, D3DXHANDLE h ) { D3DXMATRIX const m[2] = { l_zero, l_matrix }; return t->SetMatrixArray( d, h, m, 2 ); }, 77, 102, 128 },
	};
	// Compiled once for all cases; UsePair creates a fresh shader object from it on each pass.
	Compiled l_vertex( s_vertexSource, "mainVS", "vs_3_0" );
	for ( SetterCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		// Lives for one pass of the loop, so its constant table is still there for the setter and
		// the draw, and is released before the next case.
		Compiled l_pixel( l_case.m_szSource, "mainPS", "ps_3_0" );
		UsePair( l_vertex, l_pixel );
		D3DXHANDLE l_hK = l_pixel.m_pTable->GetConstantByName( nullptr, "k" );
		ASSERT_NE( nullptr, l_hK );
		// The setter writes through the device, so it has to come before the draw that reads k.
		ASSERT_EQ( D3D_OK, l_case.m_set( m_pDevice, l_pixel.m_pTable, l_hK ) );
		ExpectPixel( DrawAndRead( Size / 2, Size / 2, l_case.m_r, l_case.m_g, l_case.m_b ), l_case.m_r, l_case.m_g, l_case.m_b );
	}
}

TEST_F( D3dx9Shader, ConstantTablePacksAsTheReflectionSays )
{
	// The body reads every constant, including the last elements of b and f, since a compiler may
	// drop what it finds unused. The integers stand between d and g to show that they do not use
	// up float registers.
	std::string const l_strSource =
		"float4 a;\nfloat3 b[2];\nfloat4x4 c;\nrow_major float3x4 d;\nint e;\nint2 f[3];\nfloat g;\nsampler2D s : register( s2 );\n"
		"float4 mainPS( float2 uv : TEXCOORD0 ) : COLOR0 { return a + float4( b[1], g ) + mul( float4( uv, 0, 1 ), c ) + float4( mul( float3( uv, 1 ), d ).xyz, 0 )"
		" + e * f[2].x + tex2D( s, uv ); }\n";
	Compiled l_pixel( l_strSource, "mainPS", "ps_3_0" );
	ASSERT_EQ( D3D_OK, l_pixel.m_hr ) << l_pixel.Errors();
	// The oracle: the translator's own reflection of the same source.
	Trivet::Shader::TranslatorOptions l_options;
	// Language, stage and entry must match the compile above, or the two descriptions would not be
	// of the same shader.
	l_options.m_eLanguage = Trivet::Shader::eLANGUAGE::eHLSL;
	l_options.m_eStage = Trivet::Shader::eSTAGE::eFRAGMENT;
	l_options.m_strEntry = "mainPS";
	Trivet::Shader::TranslatedShader l_reflection;
	std::string l_strError;
	ASSERT_TRUE( Trivet::Shader::ShaderTranslator::Translate( l_strSource, l_options, l_reflection, l_strError ) ) << l_strError;
	struct PackCase
	{
		char const * m_szName;
		D3DXREGISTER_SET m_eSet;
		// Counted separately for each register set: e and f start again from 0 among the integers,
		// and g follows d at 7 + 3 = 10. The sampler's 2 comes from register( s2 ).
		UINT m_uiIndex;
		UINT m_uiCount;
		D3DXPARAMETER_CLASS m_eClass;
		D3DXPARAMETER_TYPE m_eType;
		// Counts the components, not whole registers: b is 2 * 3 * 4 = 24 bytes although it
		// occupies two registers of 16. The sampler's 0 is not compared.
		UINT m_uiBytes;
	};
	// Float registers in the order the constants come: a 1, b 2, c 4 (a column each), d 3 (a row each), g 1.
	PackCase const l_cases[] =
	{
		{ "a", D3DXRS_FLOAT4, 0, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 16 },
		{ "b", D3DXRS_FLOAT4, 1, 2, D3DXPC_VECTOR, D3DXPT_FLOAT, 24 },
		{ "c", D3DXRS_FLOAT4, 3, 4, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 64 },
		{ "d", D3DXRS_FLOAT4, 7, 3, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 48 },
		{ "e", D3DXRS_INT4, 0, 1, D3DXPC_SCALAR, D3DXPT_INT, 4 },
		{ "f", D3DXRS_INT4, 1, 3, D3DXPC_VECTOR, D3DXPT_INT, 24 },
		{ "g", D3DXRS_FLOAT4, 10, 1, D3DXPC_SCALAR, D3DXPT_FLOAT, 4 },
		{ "s", D3DXRS_SAMPLER, 2, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 0 },
	};
	// Checked before the loop because l_cases and the reflection are walked with one index. It
	// also catches a constant that is extra or absent.
	ASSERT_EQ( std::size( l_cases ), l_reflection.m_arrayUniforms.size() );
	for ( std::size_t l_i = 0; l_i < std::size( l_cases ); ++l_i )
	{
		PackCase const & l_case = l_cases[l_i];
		SCOPED_TRACE( l_case.m_szName );
		Trivet::Shader::UniformInfo const & l_info = l_reflection.m_arrayUniforms[l_i];
		// Confirms that both lists are at the same constant; the comparisons of rows, columns and
		// array size below mean nothing otherwise.
		ASSERT_EQ( l_case.m_szName, l_info.m_strName );
		D3DXHANDLE l_hConstant = l_pixel.m_pTable->GetConstantByName( nullptr, l_case.m_szName );
		ASSERT_NE( nullptr, l_hConstant );
		D3DXCONSTANT_DESC l_desc;
		UINT l_uiCount = 0;
		ASSERT_EQ( D3D_OK, l_pixel.m_pTable->GetConstantDesc( l_hConstant, &l_desc, &l_uiCount ) );
		EXPECT_EQ( 1u, l_uiCount );
		EXPECT_STREQ( l_case.m_szName, l_desc.Name );
		EXPECT_EQ( l_case.m_eSet, l_desc.RegisterSet );
		EXPECT_EQ( l_case.m_uiIndex, l_desc.RegisterIndex );
		EXPECT_EQ( l_case.m_uiCount, l_desc.RegisterCount );
		EXPECT_EQ( l_case.m_eClass, l_desc.Class );
		EXPECT_EQ( l_case.m_eType, l_desc.Type );
		EXPECT_EQ( l_info.m_uiRows, l_desc.Rows );
		EXPECT_EQ( l_info.m_uiColumns, l_desc.Columns );
		// The larger of 1 and the reflected size is expected, so a constant with a reflected array
		// size of 0 still counts as one element.
		EXPECT_EQ( std::max( 1u, l_info.m_uiArraySize ), l_desc.Elements );
		if ( l_case.m_eSet != D3DXRS_SAMPLER )
		{
			EXPECT_EQ( l_case.m_uiBytes, l_desc.Bytes );
		}
		else
		{
			// For a sampler the register is compared with the unit in the reflection instead of a
			// byte size.
			EXPECT_EQ( l_case.m_uiIndex, UINT( l_info.m_iUnit ) );
		}
	}
	// An unknown name gives a null handle, and a setter called with that name reports an error
	// instead of ignoring it.
	EXPECT_EQ( nullptr, l_pixel.m_pTable->GetConstantByName( nullptr, "missing" ) );
	D3DXVECTOR4 const l_v{ 1, 2, 3, 4 };
	EXPECT_EQ( D3DERR_INVALIDCALL, l_pixel.m_pTable->SetVector( m_pDevice, "missing", &l_v ) );
}

TEST_F( D3dx9Shader, BrokenSourceAndForeignCodeAreRefused )
{
	// A failed compile must leave code and table null, and the error text must name the identifier
	// that was not declared.
	Compiled l_broken( "float4 mainPS( float2 uv : TEXCOORD0 ) : COLOR0 { return undeclared; }\n", "mainPS", "ps_3_0" );
	EXPECT_EQ( D3DXERR_INVALIDDATA, l_broken.m_hr );
	EXPECT_EQ( nullptr, l_broken.m_pCode );
	EXPECT_EQ( nullptr, l_broken.m_pTable );
	EXPECT_NE( std::string::npos, l_broken.Errors().find( "undeclared" ) ) << l_broken.Errors();
	// The source itself is valid but holds no mainVS; a missing entry gives the same result as
	// broken source.
	Compiled l_noEntry( "float4 mainPS( float2 uv : TEXCOORD0 ) : COLOR0 { return 1; }\n", "mainVS", "vs_3_0" );
	EXPECT_EQ( D3DXERR_INVALIDDATA, l_noEntry.m_hr );
	// An unsupported profile is a bad argument, not bad source, hence D3DERR_INVALIDCALL where the
	// two cases above expect D3DXERR_INVALIDDATA.
	Compiled l_badProfile( "float4 mainPS() : COLOR0 { return 1; }\n", "mainPS", "gs_4_0" );
	EXPECT_EQ( D3DERR_INVALIDCALL, l_badProfile.m_hr );
	// Code that is not from D3DXCompileShader, or a stage of the wrong kind, makes no shader.
	Compiled l_pixel( "float4 mainPS() : COLOR0 { return 1; }\n", "mainPS", "ps_3_0" );
	ASSERT_EQ( D3D_OK, l_pixel.m_hr ) << l_pixel.Errors();
	IDirect3DVertexShader9 * l_pVertex = nullptr;
	// The code is valid, only compiled for the pixel stage. The refusal must also leave the out
	// pointer null.
	EXPECT_EQ( D3DERR_INVALIDCALL, m_pDevice->CreateVertexShader( l_pixel.Code(), &l_pVertex ) );
	EXPECT_EQ( nullptr, l_pVertex );
	// Written by hand, not compiled, and offered to both stages, so each creation call has to
	// recognise foreign code.
	DWORD const l_foreign[8] = { 0xFFFE0300u, 1, 2, 3, 4, 5, 6, 0x0000FFFFu };
	EXPECT_EQ( D3DERR_INVALIDCALL, m_pDevice->CreateVertexShader( l_foreign, &l_pVertex ) );
	IDirect3DPixelShader9 * l_pPixel = nullptr;
	EXPECT_EQ( D3DERR_INVALIDCALL, m_pDevice->CreatePixelShader( l_foreign, &l_pPixel ) );
}

TEST_F( D3dx9Shader, PixelShaderAloneDrawsOverFixedFunctionVertices )
{
	// No vertex shader: the fixed-function stage places the quad through the device's transforms.
	Compiled l_pixel( "float4 tint;\nfloat4 mainPS() : COLOR0 { return tint; }\n", "mainPS", "ps_3_0" );
	ASSERT_EQ( D3D_OK, l_pixel.m_hr ) << l_pixel.Errors();
	IDirect3DPixelShader9 * l_pPixel = nullptr;
	// Done by hand because UsePair requires a vertex shader with a placement constant.
	ASSERT_EQ( D3D_OK, m_pDevice->CreatePixelShader( l_pixel.Code(), &l_pPixel ) );
	Keep( l_pPixel );
	ASSERT_EQ( D3D_OK, m_pDevice->SetPixelShader( l_pPixel ) );
	D3DXVECTOR4 const l_tint{ 0.0f, 0.2f, 1.0f, 1.0f };
	ASSERT_EQ( D3D_OK, l_pixel.m_pTable->SetVector( m_pDevice, "tint", &l_tint ) );
	D3DXMATRIX l_world;
	// Moves the quad from -1..1 to -2..0 in x, so only the left half of the window is covered: x =
	// 10 takes the tint and x = 54 stays black.
	D3DXMatrixTranslation( &l_world, -1.0f, 0.0f, 0.0f );
	ASSERT_EQ( D3D_OK, m_pDevice->SetTransform( D3DTS_WORLD, &l_world ) );
	// The tint of 0.0, 0.2, 1.0 reads back as 0, 51, 255, so the pixel shader's constant works
	// without a vertex shader set.
	ExpectPixel( DrawAndRead( 10, Size / 2, 0, 51, 255 ), 0, 51, 255 );
	ExpectPixel( ReadPixel( m_window, Size - 10, Size / 2 ), 0, 0, 0, 0 );
}

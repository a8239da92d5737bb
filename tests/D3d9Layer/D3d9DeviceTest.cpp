// The layer's device on Mesa: pixels read back from the window, refused calls, release orders.
#include "D3d9Layer/D3d9.h"
#include "D3d9Layer/D3dx9Math.h"
#include "D3d9Layer/D3dx9Shader.h"

#include "D3d9Layer/WindowPixels.h"
#include "support/BareXWindow.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>



using namespace TrivetTest::WindowPixels;

namespace
{
	// Edge of the square test window in pixels. The positions read back and the expected back
	// buffer size are derived from it.
	constexpr int Size = 64;

	//! Position, normal, D3DCOLOR, texture coordinates: 36 bytes.
	struct TestVertex
	{
		float x, y, z;
		float nx, ny, nz;
		// A 32-bit ARGB value, which lies in little-endian memory as blue, green, red, alpha.
		D3DCOLOR colour;
		float u, v;
	};

	// The offsets must follow TestVertex: three floats of position end at 12, three of the normal
	// at 24, the four colour bytes at 28, and two floats of texture coordinates at 36, which is
	// the stride given to SetStreamSource. Changing the struct means changing this table too.
	D3DVERTEXELEMENT9 const s_elements[] =
	{
		{ 0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0 },
		{ 0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0 },
		{ 0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0 },
		{ 0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0 },
		D3DDECL_END(),
	};

	//! A window-filling quad at depth 0.5 facing the viewer (normal -z), clockwise on screen; uv (0, 0) top left.
	std::vector< TestVertex > Quad( D3DCOLOR p_colour, bool p_bClockwise = true )
	{
		// The corners run top left, top right, bottom right, bottom left, which the indices 0 1 2
		// and 0 2 3 of BindQuad turn into two clockwise triangles. With identity transforms the
		// coordinates from -1 to 1 reach the edges of the window.
		std::vector< TestVertex > l_vertices =
		{
			{ -1, 1, 0.5f, 0, 0, -1, p_colour, 0, 0 },
			{ 1, 1, 0.5f, 0, 0, -1, p_colour, 1, 0 },
			{ 1, -1, 0.5f, 0, 0, -1, p_colour, 1, 1 },
			{ -1, -1, 0.5f, 0, 0, -1, p_colour, 0, 1 },
		};
		if ( !p_bClockwise )
		{
			// Exchanging top right and bottom left reverses both triangles while each corner keeps
			// its own texture coordinates; the area covered is the same, so culling alone decides
			// whether it shows.
			std::swap( l_vertices[1], l_vertices[3] );
		}
		return l_vertices;
	}

	// A device on a small window, with helpers for one frame: Begin binds and clears the back
	// buffer and opens the scene, BindQuad supplies geometry, DrawQuad draws, and End closes the
	// scene and presents, after which pixels can be read from the window. Device state such as
	// matrices, lights and textures carries over from one frame to the next within a test.
	class D3d9Device : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			ASSERT_TRUE( m_window.IsOk() );
			Place( m_window );
			m_pD3d = Direct3DCreate9( D3D_SDK_VERSION );
			ASSERT_NE( nullptr, m_pD3d );
			D3DPRESENT_PARAMETERS l_parameters = Parameters( m_window.GetWindow() );
			ASSERT_EQ( D3D_OK, m_pD3d->CreateDevice( D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window.GetWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &l_parameters, &m_pDevice ) );
			// The parameters went in with a back buffer size of 0 by 0; the device takes the size
			// from the window and writes it back into the structure.
			EXPECT_EQ( UINT( Size ), l_parameters.BackBufferWidth );
			EXPECT_EQ( UINT( Size ), l_parameters.BackBufferHeight );
		}

		void TearDown()override
		{
			// Resources go first, then the device, then the object that created it. GoogleTest
			// runs TearDown even when SetUp failed, hence the null checks on the last two.
			for ( IUnknown * l_pObject : m_objects )
			{
				l_pObject->Release();
			}
			if ( m_pDevice )
			{
				m_pDevice->Release();
			}
			if ( m_pD3d )
			{
				m_pD3d->Release();
			}
		}

		static D3DPRESENT_PARAMETERS Parameters( HWND p_hWindow )
		{
			D3DPRESENT_PARAMETERS l_parameters;
			// Zeroing leaves the back buffer's width, height, format and count at 0, so the layer
			// chooses them; the fields set below are those the tests depend on.
			std::memset( &l_parameters, 0, sizeof( l_parameters ) );
			l_parameters.Windowed = TRUE;
			l_parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
			l_parameters.hDeviceWindow = p_hWindow;
			l_parameters.EnableAutoDepthStencil = TRUE;
			l_parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
			l_parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
			return l_parameters;
		}

		// Hands the caller's reference over to the fixture, which releases it in TearDown. No
		// reference is added, so a kept object must not be released by the test as well.
		template< class T >
		T * Keep( T * p_pObject )
		{
			m_objects.push_back( p_pObject );
			return p_pObject;
		}

		//! Binds the implicit back buffer and clears it.
		void Begin( D3DCOLOR p_colour = 0xFF000000 )
		{
			// GetBackBuffer returns a reference of its own, given back as soon as the device has
			// the surface as its target. In Direct3D 9, setting target 0 also resets the viewport
			// to the whole surface, so a test that wants a smaller viewport sets it after Begin. A
			// failed ASSERT here leaves this helper, not the calling test.
			IDirect3DSurface9 * l_pBack = nullptr;
			ASSERT_EQ( D3D_OK, m_pDevice->GetBackBuffer( 0, 0, D3DBACKBUFFER_TYPE_MONO, &l_pBack ) );
			ASSERT_EQ( D3D_OK, m_pDevice->SetRenderTarget( 0, l_pBack ) );
			l_pBack->Release();
			ASSERT_EQ( D3D_OK, m_pDevice->Clear( 0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, p_colour, 1.0f, 0 ) );
			ASSERT_EQ( D3D_OK, m_pDevice->BeginScene() );
		}

		void End()
		{
			ASSERT_EQ( D3D_OK, m_pDevice->EndScene() );
			// The window is raised before the picture is presented, since the tests read the
			// pixels from the window afterwards.
			Raise( m_window );
			ASSERT_EQ( D3D_OK, m_pDevice->Present( nullptr, nullptr, 0, nullptr ) );
		}

		//! Binds the vertices (two triangles of a quad) on stream 0 with the test declaration.
		void BindQuad( std::vector< TestVertex > const & p_vertices )
		{
			// Each call makes new buffers and a new declaration, and they live until TearDown. A
			// later call therefore replaces what is bound without touching the earlier buffers.
			IDirect3DVertexBuffer9 * l_pVertices = Keep( MakeVertexBuffer( p_vertices ) );
			IDirect3DIndexBuffer9 * l_pIndices = nullptr;
			// Six indices of four bytes: two triangles sharing the diagonal from corner 0 to
			// corner 2.
			ASSERT_EQ( D3D_OK, m_pDevice->CreateIndexBuffer( 6 * 4, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &l_pIndices, nullptr ) );
			Keep( l_pIndices );
			void * l_pData = nullptr;
			ASSERT_EQ( D3D_OK, l_pIndices->Lock( 0, 0, &l_pData, D3DLOCK_DISCARD ) );
			uint32_t const l_indices[6] = { 0, 1, 2, 0, 2, 3 };
			std::memcpy( l_pData, l_indices, sizeof( l_indices ) );
			ASSERT_EQ( D3D_OK, l_pIndices->Unlock() );
			IDirect3DVertexDeclaration9 * l_pDeclaration = nullptr;
			ASSERT_EQ( D3D_OK, m_pDevice->CreateVertexDeclaration( s_elements, &l_pDeclaration ) );
			Keep( l_pDeclaration );
			// The stride must equal the vertex size that the declaration describes, or the second
			// vertex would already be read from the wrong place.
			ASSERT_EQ( D3D_OK, m_pDevice->SetStreamSource( 0, l_pVertices, 0, sizeof( TestVertex ) ) );
			ASSERT_EQ( D3D_OK, m_pDevice->SetIndices( l_pIndices ) );
			ASSERT_EQ( D3D_OK, m_pDevice->SetVertexDeclaration( l_pDeclaration ) );
		}

		// Returns a filled buffer with one reference that the caller owns; BindQuad passes it to
		// Keep. The checks are EXPECT because GoogleTest's ASSERT works only in functions
		// returning void.
		IDirect3DVertexBuffer9 * MakeVertexBuffer( std::vector< TestVertex > const & p_vertices )
		{
			IDirect3DVertexBuffer9 * l_pBuffer = nullptr;
			EXPECT_EQ( D3D_OK, m_pDevice->CreateVertexBuffer( UINT( p_vertices.size() * sizeof( TestVertex ) ), D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &l_pBuffer, nullptr ) );
			void * l_pData = nullptr;
			EXPECT_EQ( D3D_OK, l_pBuffer->Lock( 0, 0, &l_pData, D3DLOCK_DISCARD ) );
			std::memcpy( l_pData, p_vertices.data(), p_vertices.size() * sizeof( TestVertex ) );
			EXPECT_EQ( D3D_OK, l_pBuffer->Unlock() );
			return l_pBuffer;
		}

		HRESULT DrawQuad()
		{
			// Base vertex 0, lowest index 0, 4 vertices, first index 0, 2 triangles. The result is
			// returned, not checked, so that the assertion fails in the test itself.
			return m_pDevice->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2 );
		}

		// TearDown runs before the members are destroyed, so the window is still there while the
		// device is released.
		TrivetTest::BareXWindow m_window{ Size, Size };
		IDirect3D9 * m_pD3d = nullptr;
		IDirect3DDevice9 * m_pDevice = nullptr;
		// Holds one reference for each entry, put there by Keep.
		std::vector< IUnknown * > m_objects;
	};
}

TEST_F( D3d9Device, ClearFillsTheWindow )
{
	// The colour has alpha 0; what the window shows must be plain grey all the same. The two
	// pixels read lie near opposite corners.
	Begin( 0x808080 );
	End();
	ExpectPixel( ReadPixel( m_window, 3, 3 ), 128, 128, 128, 0 );
	ExpectPixel( ReadPixel( m_window, Size - 2, Size - 2 ), 128, 128, 128, 0 );
}

TEST_F( D3d9Device, ClearHonoursRectanglesAndViewport )
{
	Begin( 0xFF000000 );
	RECT const l_rect{ 0, 0, Size / 2, Size / 2 };
	// Cleared while the viewport still covers the whole target. A clear is confined to the
	// viewport, and the one set next, from 32 to 64 both ways, does not touch this rectangle from
	// 0 to 32.
	ASSERT_EQ( D3D_OK, m_pDevice->Clear( 1, &l_rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0 ) );
	D3DVIEWPORT9 const l_viewport{ Size / 2, Size / 2, Size / 2, Size / 2, 0.0f, 1.0f };
	ASSERT_EQ( D3D_OK, m_pDevice->SetViewport( &l_viewport ) );
	ASSERT_EQ( D3D_OK, m_pDevice->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0 ) );
	End();
	// Rows count from the top, as Direct3D counts them.
	ExpectPixel( ReadPixel( m_window, 4, 4 ), 255, 0, 0, 0 );
	ExpectPixel( ReadPixel( m_window, Size - 4, Size - 4 ), 0, 0, 255, 0 );
	// The top right quarter belongs to neither clear and keeps the black of Begin. If rows were
	// counted from the bottom, the viewport would land here and the pixel would be blue.
	ExpectPixel( ReadPixel( m_window, Size - 4, 4 ), 0, 0, 0, 0 );
}

TEST_F( D3d9Device, UnlitQuadTakesItsBgraVertexColourAndCullsCounterClockwise )
{
	// Lighting is on by default in Direct3D 9; without it the vertex colour goes through
	// unchanged.
	ASSERT_EQ( D3D_OK, m_pDevice->SetRenderState( D3DRS_LIGHTING, FALSE ) );
	Begin();
	// Three different channel values, so that a mixed-up byte order shows: with red and blue
	// exchanged the pixel would read 30, 100, 200.
	BindQuad( Quad( D3DCOLOR_ARGB( 255, 200, 100, 30 ) ) );
	ASSERT_EQ( D3D_OK, DrawQuad() );
	End();
	ExpectPixel( ReadPixel( m_window, 20, 30 ), 200, 100, 30 );
	// The default cull mode (counter-clockwise) removes the same quad wound the other way.
	Begin();
	BindQuad( Quad( D3DCOLOR_ARGB( 255, 200, 100, 30 ), false ) );
	ASSERT_EQ( D3D_OK, DrawQuad() );
	End();
	ExpectPixel( ReadPixel( m_window, 20, 30 ), 0, 0, 0, 0 );
	// Now clockwise triangles are removed, so the reversed quad has to appear. It gets a new
	// colour, which keeps it from being confused with the first picture.
	ASSERT_EQ( D3D_OK, m_pDevice->SetRenderState( D3DRS_CULLMODE, D3DCULL_CW ) );
	Begin();
	BindQuad( Quad( D3DCOLOR_ARGB( 255, 10, 250, 90 ), false ) );
	ASSERT_EQ( D3D_OK, DrawQuad() );
	End();
	ExpectPixel( ReadPixel( m_window, 20, 30 ), 10, 250, 90 );
}

TEST_F( D3d9Device, TransformsAreRowVectorsWithDepthFromZeroToOne )
{
	ASSERT_EQ( D3D_OK, m_pDevice->SetRenderState( D3DRS_LIGHTING, FALSE ) );
	// The quad moved right by a world matrix: only the right half is covered.
	D3DXMATRIX l_world;
	// With row vectors the translation sits in the fourth row. It moves x from -1..1 to 0..2, of
	// which 0..1 is visible: columns 32 to 63. A transposed matrix would alter w instead of x.
	D3DXMatrixTranslation( &l_world, 1.0f, 0.0f, 0.0f );
	ASSERT_EQ( D3D_OK, m_pDevice->SetTransform( D3DTS_WORLD, &l_world ) );
	Begin();
	BindQuad( Quad( 0xFFFFFFFF ) );
	ASSERT_EQ( D3D_OK, DrawQuad() );
	End();
	ExpectPixel( ReadPixel( m_window, Size - 10, 30 ), 255, 255, 255, 0 );
	ExpectPixel( ReadPixel( m_window, 10, 30 ), 0, 0, 0, 0 );
	// Depth 0.5 passes a depth buffer cleared to 0.6 and fails one cleared to 0.4: depth runs 0 to 1.
	D3DXMatrixIdentity( &l_world );
	// The world matrix stays set between frames, so the shift has to be undone before the depth
	// test.
	ASSERT_EQ( D3D_OK, m_pDevice->SetTransform( D3DTS_WORLD, &l_world ) );
	for ( float l_fClear : { 0.6f, 0.4f } )
	{
		Begin();
		// Replaces just the depth of 1.0 that Begin wrote; the colour stays black. The quad at 0.5
		// is drawn against 0.6 and hidden against 0.4. Were depth taken as running from -1 to 1,
		// 0.5 would be stored as 0.75 and fail both times.
		ASSERT_EQ( D3D_OK, m_pDevice->Clear( 0, nullptr, D3DCLEAR_ZBUFFER, 0, l_fClear, 0 ) );
		BindQuad( Quad( 0xFFFFFFFF ) );
		ASSERT_EQ( D3D_OK, DrawQuad() );
		End();
		int l_expected = l_fClear > 0.5f ? 255 : 0;
		ExpectPixel( ReadPixel( m_window, 30, 30 ), l_expected, l_expected, l_expected, 0 );
	}
}

TEST_F( D3d9Device, LitQuadMatchesHandComputedLighting )
{
	// The quad's corners are at (+-1, +-1, 0.5) with normal (0, 0, -1); lit per vertex, all four corners get
	// one value, so every pixel has it. Material diffuse (0.8, 0.6, 1.0), no ambient.
	struct LightCase
	{
		char const * m_pName;
		D3DLIGHT9 m_light;
		float m_fFactor;
	};
	// Base light for the cases: white diffuse, no ambient or specular because of the zeroing, a
	// range far beyond the distances used, and constant attenuation 1, which leaves the brightness
	// to the angle alone.
	auto l_make = []( D3DLIGHTTYPE p_eType )
	{
		D3DLIGHT9 l_light;
		std::memset( &l_light, 0, sizeof( l_light ) );
		l_light.Type = p_eType;
		l_light.Diffuse = D3DCOLORVALUE{ 1.0f, 1.0f, 1.0f, 1.0f };
		l_light.Range = 100.0f;
		l_light.Attenuation0 = 1.0f;
		return l_light;
	};
	std::vector< LightCase > l_cases;
	{
		D3DLIGHT9 l_light = l_make( D3DLIGHT_DIRECTIONAL );
		// The direction is the way the light travels. Going along +z it meets the normal (0, 0,
		// -1) head on, for a cosine of 1.
		l_light.Direction = D3DVECTOR{ 0.0f, 0.0f, 1.0f };
		l_cases.push_back( { "directional along the normal", l_light, 1.0f } );
		// 1.0471976 radians are 60 degrees, whose cosine is 0.5. The vector still has length 1, so
		// the factor is exactly that cosine.
		l_light.Direction = D3DVECTOR{ 0.0f, -std::sin( 1.0471976f ), std::cos( 1.0471976f ) };
		l_cases.push_back( { "directional at 60 degrees", l_light, 0.5f } );
	}
	// A light at (0, 0, -1.5): each corner is at distance sqrt(1 + 1 + 4) and sees it at cos = 2 / sqrt(6).
	float const l_fCos = 2.0f / std::sqrt( 6.0f );
	{
		D3DLIGHT9 l_light = l_make( D3DLIGHT_POINT );
		l_light.Position = D3DVECTOR{ 0.0f, 0.0f, -1.5f };
		l_cases.push_back( { "point", l_light, l_fCos } );
		// The table holds copies, so this light can be altered for the next case. With a squared
		// distance of 6 the divisor is 0.5 + 1.5 = 2, which halves the plain point light: red
		// falls from about 167 to 83.
		l_light.Attenuation0 = 0.5f;
		l_light.Attenuation2 = 0.25f;
		l_cases.push_back( { "point with attenuation 1 / (0.5 + 0.25 d^2)", l_light, l_fCos / ( 0.5f + 0.25f * 6.0f ) } );
		l_light.Type = D3DLIGHT_SPOT;
		// The attenuation goes back to a constant 1, so the spot cases differ from the plain point
		// light by the cone alone.
		l_light.Attenuation0 = 1.0f;
		l_light.Attenuation2 = 0.0f;
		l_light.Direction = D3DVECTOR{ 0.0f, 0.0f, 1.0f };
		// The corners are 35.3 degrees off the axis: inside a 90-degree cone, outside a 60-degree one.
		l_light.Theta = 0.5f;
		// Theta and Phi are full angles, so the outer half angle is 45 degrees and the inner one
		// about 14. At 35.3 degrees the corners lie between the two cones, where the falloff
		// exponent applies; it is 0 from the zeroing, which makes the spot factor 1.
		l_light.Phi = 3.14159265f / 2.0f;
		l_cases.push_back( { "spot with the corners inside", l_light, l_fCos } );
		// The half angle is now 30 degrees, less than 35.3, so no corner receives light. As
		// lighting is computed per vertex, the middle of the quad is black too, although it lies
		// on the axis.
		l_light.Phi = 3.14159265f / 3.0f;
		l_cases.push_back( { "spot with the corners outside", l_light, 0.0f } );
	}
	D3DMATERIAL9 l_material;
	// Ambient, specular and emissive stay 0, so the diffuse product is all that reaches the pixel.
	std::memset( &l_material, 0, sizeof( l_material ) );
	l_material.Diffuse = D3DCOLORVALUE{ 0.8f, 0.6f, 1.0f, 1.0f };
	ASSERT_EQ( D3D_OK, m_pDevice->SetMaterial( &l_material ) );
	ASSERT_EQ( D3D_OK, m_pDevice->SetRenderState( D3DRS_AMBIENT, 0 ) );
	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_pName );
		// Each case overwrites light 0, so there is one light at a time and no sum of several.
		ASSERT_EQ( D3D_OK, m_pDevice->SetLight( 0, &l_case.m_light ) );
		ASSERT_EQ( D3D_OK, m_pDevice->LightEnable( 0, TRUE ) );
		Begin();
		BindQuad( Quad( 0xFFFFFFFF ) );
		ASSERT_EQ( D3D_OK, DrawQuad() );
		End();
		float l_f = l_case.m_fFactor;
		// Expected channel is material times factor times 255, rounded: at 60 degrees red is 0.8 *
		// 0.5 * 255 = 102.
		ExpectPixel( ReadPixel( m_window, 32, 32 ), int( std::lround( 0.8f * l_f * 255.0f ) ), int( std::lround( 0.6f * l_f * 255.0f ) ), int( std::lround( 1.0f * l_f * 255.0f ) ) );
	}
	// Lights are in world space: a view matrix turning the scene leaves a directional light's effect where it was.
	ASSERT_EQ( D3D_OK, m_pDevice->SetLight( 0, &l_cases[0].m_light ) );
	D3DXMATRIX l_view;
	D3DXVECTOR3 l_axis( 0, 1, 0 );
	D3DXMatrixRotationAxis( &l_view, &l_axis, 0.5f );
	D3DXMATRIX l_world;
	D3DXMATRIX l_back;
	D3DXMatrixRotationAxis( &l_back, &l_axis, -0.5f );
	// World and view turn by opposite angles about the same axis and cancel out, so the quad still
	// fills the window. Its normal in world space, however, is turned by half a radian.
	l_world = l_back;
	ASSERT_EQ( D3D_OK, m_pDevice->SetTransform( D3DTS_VIEW, &l_view ) );
	ASSERT_EQ( D3D_OK, m_pDevice->SetTransform( D3DTS_WORLD, &l_world ) );
	Begin();
	BindQuad( Quad( 0xFFFFFFFF ) );
	ASSERT_EQ( D3D_OK, DrawQuad() );
	End();
	// The world turns the normal by -0.5 rad about y: the light meets it at cos(0.5).
	float l_f = std::cos( 0.5f );
	// Red should be 0.8 * 0.878 * 255, about 179. If the light were taken in view space, where the
	// two rotations have cancelled, it would be the full 204.
	ExpectPixel( ReadPixel( m_window, 32, 32 ), int( std::lround( 0.8f * l_f * 255.0f ) ), int( std::lround( 0.6f * l_f * 255.0f ) ), int( std::lround( 255.0f * l_f ) ) );
}

TEST_F( D3d9Device, TexturedQuadIsTheRightWayUpInEveryFormat )
{
	// 2x2 textures: top left red, top right green, bottom left blue, bottom right white, as each format
	// stores them; luminance formats give grey levels.
	struct FormatCase
	{
		// One format with its four texels in memory order, top row first, and the colours the
		// window should show at the matching four points.
		D3DFORMAT m_eFormat;
		std::vector< BYTE > m_texels;
		std::array< unsigned long, 4 > m_expected;
	};
	std::array< unsigned long, 4 > const l_colours = { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF };
	// Multi-byte texels are little-endian: in A1R5G5B5 the bytes 0x00, 0xFC form 0xFC00, alpha 1
	// and red 31. In A4L4 the low half is the luminance, so 0xF5 is opaque with level 5, shown as
	// 0x55. X8R8G8B8 carries 0 in its unused byte, which must not affect the picture.
	std::vector< FormatCase > const l_cases =
	{
		{ D3DFMT_A8R8G8B8, { 0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255 }, l_colours },
		{ D3DFMT_X8R8G8B8, { 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0 }, l_colours },
		{ D3DFMT_R8G8B8, { 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255 }, l_colours },
		{ D3DFMT_A1R5G5B5, { 0x00, 0xFC, 0xE0, 0x83, 0x1F, 0x80, 0xFF, 0xFF }, l_colours },
		{ D3DFMT_A4R4G4B4, { 0x00, 0xFF, 0xF0, 0xF0, 0x0F, 0xF0, 0xFF, 0xFF }, l_colours },
		{ D3DFMT_L8, { 0, 85, 170, 255 }, { 0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF } },
		{ D3DFMT_A8L8, { 0, 255, 85, 255, 170, 255, 255, 255 }, { 0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF } },
		{ D3DFMT_A4L4, { 0xF0, 0xF5, 0xFA, 0xFF }, { 0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF } },
	};
	ASSERT_EQ( D3D_OK, m_pDevice->SetRenderState( D3DRS_LIGHTING, FALSE ) );
	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( "format " + std::to_string( l_case.m_eFormat ) );
		IDirect3DTexture9 * l_pTexture = nullptr;
		ASSERT_EQ( D3D_OK, m_pDevice->CreateTexture( 2, 2, 1, 0, l_case.m_eFormat, D3DPOOL_MANAGED, &l_pTexture, nullptr ) );
		Keep( l_pTexture );
		D3DLOCKED_RECT l_locked;
		ASSERT_EQ( D3D_OK, l_pTexture->LockRect( 0, &l_locked, nullptr, 0 ) );
		// Two rows, so half of the bytes is one row. The pitch check also guards the single memcpy
		// below: R8G8B8 has rows of 6 bytes, and padding them to 8 would shift the second row.
		std::size_t l_row = l_case.m_texels.size() / 2;
		ASSERT_EQ( INT( l_row ), l_locked.Pitch );
		std::memcpy( l_locked.pBits, l_case.m_texels.data(), l_case.m_texels.size() );
		ASSERT_EQ( D3D_OK, l_pTexture->UnlockRect( 0 ) );
		ASSERT_EQ( D3D_OK, m_pDevice->SetTexture( 0, l_pTexture ) );
		Begin();
		// White vertices, because the first texture stage multiplies texture and vertex colour by
		// default; the result is then the texel itself.
		BindQuad( Quad( 0xFFFFFFFF ) );
		ASSERT_EQ( D3D_OK, DrawQuad() );
		End();
		// The middle of each quarter of the window. Each texel covers 32 by 32 pixels, so these
		// points are as far as possible from its borders.
		std::array< std::pair< int, int >, 4 > const l_points = { { { 16, 16 }, { 48, 16 }, { 16, 48 }, { 48, 48 } } };
		for ( std::size_t l_i = 0; l_i < 4; ++l_i )
		{
			unsigned long l_expected = l_case.m_expected[l_i];
			ExpectPixel( ReadPixel( m_window, l_points[l_i].first, l_points[l_i].second ), Channel( l_expected, 16 ), Channel( l_expected, 8 ), Channel( l_expected, 0 ), 1 );
		}
	}
	// The device keeps a bound texture in use; unbinding leaves the texture to the fixture's list.
	ASSERT_EQ( D3D_OK, m_pDevice->SetTexture( 0, nullptr ) );
}

TEST_F( D3d9Device, CompressedTexturesLockByBlocks )
{
	struct DxtCase
	{
		D3DFORMAT m_eFormat;
		// Bytes of one block of 4 by 4 texels.
		INT m_iBlockBytes;
	};
	for ( DxtCase const & l_case : { DxtCase{ D3DFMT_DXT1, 8 }, DxtCase{ D3DFMT_DXT3, 16 }, DxtCase{ D3DFMT_DXT5, 16 } } )
	{
		SCOPED_TRACE( "format " + std::to_string( l_case.m_eFormat ) );
		IDirect3DTexture9 * l_pTexture = nullptr;
		// Level count 0 asks for the full chain: 10x8, 5x4, 2x2, 1x1, which makes four levels.
		ASSERT_EQ( D3D_OK, m_pDevice->CreateTexture( 10, 8, 0, 0, l_case.m_eFormat, D3DPOOL_MANAGED, &l_pTexture, nullptr ) );
		Keep( l_pTexture );
		EXPECT_EQ( 4u, l_pTexture->GetLevelCount() );
		D3DLOCKED_RECT l_locked;
		ASSERT_EQ( D3D_OK, l_pTexture->LockRect( 0, &l_locked, nullptr, 0 ) );
		// Three blocks across, two block rows.
		EXPECT_EQ( 3 * l_case.m_iBlockBytes, l_locked.Pitch );
		// The pitch counts a row of blocks, not of texels, so two pitches cover all eight texel
		// rows.
		std::memset( l_locked.pBits, 0, std::size_t( l_locked.Pitch ) * 2 );
		EXPECT_EQ( D3D_OK, l_pTexture->UnlockRect( 0 ) );
		// The last level is a single texel but still occupies a whole block.
		ASSERT_EQ( D3D_OK, l_pTexture->LockRect( 3, &l_locked, nullptr, 0 ) );
		EXPECT_EQ( l_case.m_iBlockBytes, l_locked.Pitch );
		EXPECT_EQ( D3D_OK, l_pTexture->UnlockRect( 3 ) );
		// Automatic mipmaps are not offered for compressed formats, which agrees with
		// CreateTexture refusing that combination in the test of refused calls.
		EXPECT_NE( D3D_OK, m_pD3d->CheckDeviceFormat( 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, l_case.m_eFormat ) );
	}
	// A red DXT1 block (colour 0 is 0xF800, every texel index 0) draws red.
	IDirect3DTexture9 * l_pTexture = nullptr;
	ASSERT_EQ( D3D_OK, m_pDevice->CreateTexture( 4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &l_pTexture, nullptr ) );
	Keep( l_pTexture );
	D3DLOCKED_RECT l_locked;
	ASSERT_EQ( D3D_OK, l_pTexture->LockRect( 0, &l_locked, nullptr, 0 ) );
	// The first two bytes are colour 0 in little-endian order; in 5-6-5 layout 0xF800 is red 31,
	// which expands to 255.
	BYTE const l_block[8] = { 0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0 };
	std::memcpy( l_locked.pBits, l_block, 8 );
	ASSERT_EQ( D3D_OK, l_pTexture->UnlockRect( 0 ) );
	ASSERT_EQ( D3D_OK, m_pDevice->SetRenderState( D3DRS_LIGHTING, FALSE ) );
	ASSERT_EQ( D3D_OK, m_pDevice->SetTexture( 0, l_pTexture ) );
	Begin();
	BindQuad( Quad( 0xFFFFFFFF ) );
	ASSERT_EQ( D3D_OK, DrawQuad() );
	End();
	ExpectPixel( ReadPixel( m_window, 30, 30 ), 255, 0, 0, 1 );
}

TEST_F( D3d9Device, AutomaticMipmapsShowOneLevelAndFollowTheTop )
{
	EXPECT_EQ( D3D_OK, m_pD3d->CheckDeviceFormat( 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8 ) );
	IDirect3DTexture9 * l_pTexture = nullptr;
	ASSERT_EQ( D3D_OK, m_pDevice->CreateTexture( 64, 64, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &l_pTexture, nullptr ) );
	Keep( l_pTexture );
	// A 64x64 chain has seven levels, but with automatic generation the caller sees just the top
	// one.
	EXPECT_EQ( 1u, l_pTexture->GetLevelCount() );
	D3DLOCKED_RECT l_locked;
	ASSERT_EQ( D3D_OK, l_pTexture->LockRect( 0, &l_locked, nullptr, 0 ) );
	// Fills the level as one run of 4096 colours, which relies on rows of exactly 256 bytes.
	for ( int l_i = 0; l_i < 64 * 64; ++l_i )
	{
		static_cast< D3DCOLOR * >( l_locked.pBits )[l_i] = 0xFF00FF00;
	}
	ASSERT_EQ( D3D_OK, l_pTexture->UnlockRect( 0 ) );
	// Drawn into a 4x4 viewport, the quad samples the small levels the device generated.
	ASSERT_EQ( D3D_OK, m_pDevice->SetRenderState( D3DRS_LIGHTING, FALSE ) );
	// The mip filter is off by default and would leave sampling on the top level. The 64 texels
	// across 4 pixels make a step of 16, which selects level 4, itself 4x4. It is green only if
	// the generated levels follow what was written to the top.
	ASSERT_EQ( D3D_OK, m_pDevice->SetSamplerState( 0, D3DSAMP_MIPFILTER, D3DTEXF_POINT ) );
	ASSERT_EQ( D3D_OK, m_pDevice->SetTexture( 0, l_pTexture ) );
	Begin();
	D3DVIEWPORT9 const l_viewport{ 0, 0, 4, 4, 0.0f, 1.0f };
	// Comes after Begin, whose change of render target would put the viewport back to full size.
	ASSERT_EQ( D3D_OK, m_pDevice->SetViewport( &l_viewport ) );
	BindQuad( Quad( 0xFFFFFFFF ) );
	ASSERT_EQ( D3D_OK, DrawQuad() );
	End();
	ExpectPixel( ReadPixel( m_window, 1, 1 ), 0, 255, 0, 0 );
}

TEST_F( D3d9Device, BuffersLockWholeWithSizeZeroAndKeepStaticContentsUnderDiscard )
{
	IDirect3DVertexBuffer9 * l_pBuffer = nullptr;
	// No dynamic usage, so this is a static buffer. Each byte is then given its own offset as
	// value, which makes positions easy to check.
	ASSERT_EQ( D3D_OK, m_pDevice->CreateVertexBuffer( 64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &l_pBuffer, nullptr ) );
	Keep( l_pBuffer );
	BYTE * l_pData = nullptr;
	ASSERT_EQ( D3D_OK, l_pBuffer->Lock( 0, 0, reinterpret_cast< void ** >( &l_pData ), 0 ) );
	for ( int l_i = 0; l_i < 64; ++l_i )
	{
		l_pData[l_i] = BYTE( l_i );
	}
	ASSERT_EQ( D3D_OK, l_pBuffer->Unlock() );
	// A second lock of 0 bytes from offset 16 reaches the end; DISCARD on a static buffer keeps the data.
	ASSERT_EQ( D3D_OK, l_pBuffer->Lock( 16, 0, reinterpret_cast< void ** >( &l_pData ), D3DLOCK_DISCARD ) );
	EXPECT_EQ( 16, l_pData[0] );
	// Byte 47 of the locked part is byte 16 + 47 = 63 of the buffer, its last one: size 0 means up
	// to the end.
	EXPECT_EQ( 63, l_pData[47] );
	EXPECT_EQ( D3DERR_INVALIDCALL, l_pBuffer->Lock( 0, 4, reinterpret_cast< void ** >( &l_pData ), 0 ) ) << "locked twice";
	ASSERT_EQ( D3D_OK, l_pBuffer->Unlock() );
	// The lock has already been given back, so an unlock without a matching lock is an error.
	EXPECT_EQ( D3DERR_INVALIDCALL, l_pBuffer->Unlock() );
}

TEST_F( D3d9Device, RefusedCallsReturnErrorsAndChangeNothing )
{
	IDirect3DTexture9 * l_pTexture = nullptr;
	IDirect3DVertexBuffer9 * l_pVertices = nullptr;
	IDirect3DIndexBuffer9 * l_pIndices = nullptr;
	struct RefusedCase
	{
		char const * m_pName;
		std::function< HRESULT() > m_call;
	};
	D3DLIGHT9 l_badType;
	// Type 0 is no light type, so this light is refused for its type alone.
	std::memset( &l_badType, 0, sizeof( l_badType ) );
	D3DLIGHT9 l_badSpot = l_badType;
	l_badSpot.Type = D3DLIGHT_SPOT;
	l_badSpot.Direction = D3DVECTOR{ 0, 0, 1 };
	l_badSpot.Attenuation0 = 1.0f;
	// The inner cone is wider than the outer one, 1.0 against 0.5; type, direction and attenuation
	// are otherwise usable, so the cones are the reason for the refusal.
	l_badSpot.Theta = 1.0f;
	l_badSpot.Phi = 0.5f;
	// One pixel wider than the back buffer, the smallest excess there is.
	D3DVIEWPORT9 const l_bigViewport{ 0, 0, Size + 1, Size, 0.0f, 1.0f };
	D3DVIEWPORT9 const l_badDepth{ 0, 0, 8, 8, 0.0f, 2.0f };
	D3DVERTEXELEMENT9 const l_badDeclaration[] = { { 0, 0, 42, 0, D3DDECLUSAGE_POSITION, 0 }, D3DDECL_END() };
	D3DXMATRIX l_matrix;
	// Not the identity, so that a matrix stored by mistake would show: its _41 is 1, which the
	// snapshot below would record as 1000.
	D3DXMatrixTranslation( &l_matrix, 1, 2, 3 );
	// The lambdas capture by reference, so a resource created against expectation would end up in
	// the pointers declared above, which are checked after the loop.
	std::vector< RefusedCase > const l_cases =
	{
		{ "z function 0", [&] { return m_pDevice->SetRenderState( D3DRS_ZFUNC, 0 ); } },
		{ "cull mode 7", [&] { return m_pDevice->SetRenderState( D3DRS_CULLMODE, 7 ); } },
		{ "blend 99", [&] { return m_pDevice->SetRenderState( D3DRS_SRCBLEND, 99 ); } },
		{ "render state out of the table", [&] { return m_pDevice->SetRenderState( D3DRENDERSTATETYPE( 100000 ), 1 ); } },
		{ "unknown transform", [&] { return m_pDevice->SetTransform( D3DTRANSFORMSTATETYPE( 99 ), &l_matrix ); } },
		{ "null transform", [&] { return m_pDevice->SetTransform( D3DTS_VIEW, nullptr ); } },
		{ "light of type 0", [&] { return m_pDevice->SetLight( 0, &l_badType ); } },
		{ "spot with theta above phi", [&] { return m_pDevice->SetLight( 1, &l_badSpot ); } },
		{ "viewport past the target", [&] { return m_pDevice->SetViewport( &l_bigViewport ); } },
		{ "viewport depth above 1", [&] { return m_pDevice->SetViewport( &l_badDepth ); } },
		{ "stage 8", [&] { return m_pDevice->SetTextureStageState( 8, D3DTSS_COLOROP, D3DTOP_ADD ); } },
		{ "colour op 0", [&] { return m_pDevice->SetTextureStageState( 0, D3DTSS_COLOROP, 0 ); } },
		{ "sampler 8", [&] { return m_pDevice->SetSamplerState( 8, D3DSAMP_MINFILTER, D3DTEXF_LINEAR ); } },
		{ "address mode 0", [&] { return m_pDevice->SetSamplerState( 0, D3DSAMP_ADDRESSU, 0 ); } },
		{ "texture of width 0", [&] { return m_pDevice->CreateTexture( 0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &l_pTexture, nullptr ); } },
		{ "texture of 100000 texels across", [&] { return m_pDevice->CreateTexture( 100000, 100000, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &l_pTexture, nullptr ); } },
		{ "texture of an unknown format", [&] { return m_pDevice->CreateTexture( 4, 4, 1, 0, D3DFORMAT( 12345 ), D3DPOOL_MANAGED, &l_pTexture, nullptr ); } },
		{ "compressed texture with automatic mipmaps", [&] { return m_pDevice->CreateTexture( 4, 4, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_DXT1, D3DPOOL_MANAGED, &l_pTexture, nullptr ); } },
		{ "vertex buffer of 0 bytes", [&] { return m_pDevice->CreateVertexBuffer( 0, 0, 0, D3DPOOL_DEFAULT, &l_pVertices, nullptr ); } },
		{ "vertex buffer of 4 GiB", [&] { return m_pDevice->CreateVertexBuffer( 0xFFFFFFFFu, 0, 0, D3DPOOL_DEFAULT, &l_pVertices, nullptr ); } },
		{ "index buffer of format D24S8", [&] { return m_pDevice->CreateIndexBuffer( 16, 0, D3DFMT_D24S8, D3DPOOL_DEFAULT, &l_pIndices, nullptr ); } },
		{ "declaration of type 42", [&] { IDirect3DVertexDeclaration9 * l_p = nullptr; return m_pDevice->CreateVertexDeclaration( l_badDeclaration, &l_p ); } },
		{ "draw with nothing bound", [&] { return m_pDevice->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1 ); } },
		{ "clear without flags", [&] { return m_pDevice->Clear( 0, nullptr, 0, 0, 1.0f, 0 ); } },
		{ "clear with rectangles but no count", [&] { RECT l_r{ 0, 0, 1, 1 }; return m_pDevice->Clear( 0, &l_r, D3DCLEAR_TARGET, 0, 1.0f, 0 ); } },
		{ "render target 1", [&] { return m_pDevice->SetRenderTarget( 1, nullptr ); } },
		{ "vertex shader", [&] { IDirect3DVertexShader9 * l_p = nullptr; DWORD l_code = 0; return m_pDevice->CreateVertexShader( &l_code, &l_p ); } },
		{ "second swap chain 0 window", [&] { D3DPRESENT_PARAMETERS l_p = Parameters( 0 ); IDirect3DSwapChain9 * l_pChain = nullptr; return m_pDevice->CreateAdditionalSwapChain( &l_p, &l_pChain ); } },
		{ "end scene outside a scene", [&] { return m_pDevice->EndScene(); } },
	};
	// Reads back the states that the setter cases aim at, packed as integers so that two snapshots
	// compare in one step. Floats are multiplied by 1000 before the cast: the far depth 1.0
	// becomes 1000, and the refused 2.0 would have become 2000.
	auto l_snapshot = [&]()
	{
		std::vector< DWORD > l_values;
		for ( DWORD l_state : { D3DRS_ZFUNC, D3DRS_CULLMODE, D3DRS_SRCBLEND } )
		{
			DWORD l_value = 0;
			m_pDevice->GetRenderState( D3DRENDERSTATETYPE( l_state ), &l_value );
			l_values.push_back( l_value );
		}
		DWORD l_value = 0;
		m_pDevice->GetTextureStageState( 0, D3DTSS_COLOROP, &l_value );
		l_values.push_back( l_value );
		m_pDevice->GetSamplerState( 0, D3DSAMP_ADDRESSU, &l_value );
		l_values.push_back( l_value );
		D3DMATRIX l_view;
		m_pDevice->GetTransform( D3DTS_VIEW, &l_view );
		l_values.push_back( DWORD( l_view._41 * 1000.0f ) );
		D3DVIEWPORT9 l_viewport;
		m_pDevice->GetViewport( &l_viewport );
		l_values.push_back( l_viewport.Width );
		l_values.push_back( DWORD( l_viewport.MaxZ * 1000.0f ) );
		BOOL l_bEnabled = 7;
		// What is kept is the result code, not the flag. It records how the device answers for
		// slots 0 and 1, the two that the refused SetLight calls address.
		l_values.push_back( DWORD( m_pDevice->GetLightEnable( 0, &l_bEnabled ) ) );
		l_values.push_back( DWORD( m_pDevice->GetLightEnable( 1, &l_bEnabled ) ) );
		return l_values;
	};
	std::vector< DWORD > const l_before = l_snapshot();
	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_pName );
		HRESULT l_hr = l_case.m_call();
		// Any failure code will do here; the cases are about refusal and unchanged state, not
		// about a particular error.
		EXPECT_TRUE( FAILED( l_hr ) ) << std::hex << l_hr;
		EXPECT_EQ( l_before, l_snapshot() );
	}
	// No failed creation may leave something in its output pointer.
	EXPECT_EQ( nullptr, l_pTexture );
	EXPECT_EQ( nullptr, l_pVertices );
	EXPECT_EQ( nullptr, l_pIndices );
	// A draw whose indices reach past the vertex buffer is refused.
	Begin();
	BindQuad( Quad( 0xFFFFFFFF ) );
	IDirect3DIndexBuffer9 * l_pFar = nullptr;
	// Twelve bytes hold three indices, enough for exactly one triangle.
	ASSERT_EQ( D3D_OK, m_pDevice->CreateIndexBuffer( 12, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &l_pFar, nullptr ) );
	Keep( l_pFar );
	void * l_pData = nullptr;
	ASSERT_EQ( D3D_OK, l_pFar->Lock( 0, 0, &l_pData, 0 ) );
	uint32_t const l_indices[3] = { 0, 1, 1000000 };
	std::memcpy( l_pData, l_indices, sizeof( l_indices ) );
	ASSERT_EQ( D3D_OK, l_pFar->Unlock() );
	// Replaces the valid indices from BindQuad. The four vertices stay bound and the scene is
	// open, so the indices are what the draws are refused for.
	ASSERT_EQ( D3D_OK, m_pDevice->SetIndices( l_pFar ) );
	EXPECT_EQ( D3DERR_INVALIDCALL, m_pDevice->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1 ) );
	// Starting at index 1, a triangle needs indices 1 to 3, but the buffer ends at 2.
	EXPECT_EQ( D3DERR_INVALIDCALL, m_pDevice->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 1, 1 ) ) << "past the index buffer";
	EXPECT_EQ( D3DERR_INVALIDCALL, m_pDevice->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, -1, 0, 4, 0, 1 ) ) << "a negative vertex";
	End();
}

TEST_F( D3d9Device, TwoWindowsShowTheirOwnBackBuffers )
{
	TrivetTest::BareXWindow l_second( 32, 32 );
	ASSERT_TRUE( l_second.IsOk() );
	Place( l_second, 1 );
	// A second window of another size, so that a swap chain taking its size from the device's
	// window would be noticed.
	D3DPRESENT_PARAMETERS l_parameters = Parameters( l_second.GetWindow() );
	IDirect3DSwapChain9 * l_pChain = nullptr;
	ASSERT_EQ( D3D_OK, m_pDevice->CreateAdditionalSwapChain( &l_parameters, &l_pChain ) );
	EXPECT_EQ( 32u, l_parameters.BackBufferWidth );
	IDirect3DSurface9 * l_pBack = nullptr;
	ASSERT_EQ( D3D_OK, l_pChain->GetBackBuffer( 0, D3DBACKBUFFER_TYPE_MONO, &l_pBack ) );
	EXPECT_EQ( 32u, l_pBack->GetWidth() );
	Begin( 0xFFFF0000 );
	End();
	// The first window has already been presented in red. The device now draws into the other
	// chain's back buffer, and presenting that chain must leave the first window as it is.
	ASSERT_EQ( D3D_OK, m_pDevice->SetRenderTarget( 0, l_pBack ) );
	ASSERT_EQ( D3D_OK, m_pDevice->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0 ) );
	Raise( l_second );
	ASSERT_EQ( D3D_OK, l_pChain->Present( nullptr, nullptr, 0, nullptr, 0 ) );
	ExpectPixel( ReadPixel( m_window, 10, 10 ), 255, 0, 0, 0 );
	ExpectPixel( ReadPixel( l_second, 10, 10 ), 0, 0, 255, 0 );
	// Neither object was given to Keep. They are released here because the second window is a
	// local and goes at the end of this test, before TearDown.
	l_pBack->Release();
	l_pChain->Release();
}

TEST_F( D3d9Device, ShaderCompilationFailsWithItsReason )
{
	ID3DXBuffer * l_pCode = nullptr;
	ID3DXBuffer * l_pErrors = nullptr;
	ID3DXConstantTable * l_pTable = nullptr;
	// No function of the entry point's name: the compiler's message names it.
	char const l_source[] = "float4 otherVS( float4 p : POSITION ) : POSITION { return p; }";
	// The length leaves out the terminating zero, so the compiler has to go by the count. The
	// source itself is valid; it fails for the missing entry point.
	EXPECT_EQ( D3DXERR_INVALIDDATA, D3DXCompileShader( l_source, sizeof( l_source ) - 1, nullptr, nullptr, "mainVS", D3DXGetVertexShaderProfile( m_pDevice ), 0, &l_pCode, &l_pErrors, &l_pTable ) );
	EXPECT_EQ( nullptr, l_pCode );
	EXPECT_EQ( nullptr, l_pTable );
	ASSERT_NE( nullptr, l_pErrors );
	// The message buffer is read as a zero-terminated string. It is the one output of a failed
	// compilation, and the caller releases it.
	EXPECT_NE( std::string::npos, std::string( static_cast< char const * >( l_pErrors->GetBufferPointer() ) ).find( "mainVS" ) );
	l_pErrors->Release();
	EXPECT_STREQ( "ps_3_0", D3DXGetPixelShaderProfile( m_pDevice ) );
}

TEST( D3d9Layer, CreationRefusesWrongArguments )
{
	// The layer accepts the SDK version of its own header, which is 32; any other number gives no
	// object at all.
	EXPECT_EQ( nullptr, Direct3DCreate9( 31 ) );
	TrivetTest::BareXWindow l_window( Size, Size );
	ASSERT_TRUE( l_window.IsOk() );
	IDirect3D9 * l_pD3d = Direct3DCreate9( D3D_SDK_VERSION );
	ASSERT_NE( nullptr, l_pD3d );
	D3DPRESENT_PARAMETERS l_parameters;
	std::memset( &l_parameters, 0, sizeof( l_parameters ) );
	// Starts from a pointer that is not null, so the check below proves that the failing call
	// itself wrote null.
	IDirect3DDevice9 * l_pDevice = reinterpret_cast< IDirect3DDevice9 * >( 1 );
	// Adapters count from 0, and adapter 1 does not exist here.
	EXPECT_EQ( D3DERR_INVALIDCALL, l_pD3d->CreateDevice( 1, D3DDEVTYPE_HAL, l_window.GetWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &l_parameters, &l_pDevice ) );
	EXPECT_EQ( nullptr, l_pDevice );
	// Neither the focus window nor the zeroed parameters name a window, so there is nothing to
	// present to.
	EXPECT_EQ( D3DERR_INVALIDCALL, l_pD3d->CreateDevice( 0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &l_parameters, &l_pDevice ) );
	// A window id the server does not know.
	EXPECT_TRUE( FAILED( l_pD3d->CreateDevice( 0, D3DDEVTYPE_HAL, 0x7FFFFFF, D3DCREATE_HARDWARE_VERTEXPROCESSING, &l_parameters, &l_pDevice ) ) );
	EXPECT_EQ( nullptr, l_pDevice );
	// A depth format cannot be used as a texture here, whereas the 24-bit colour format that
	// follows can.
	EXPECT_EQ( D3DERR_NOTAVAILABLE, l_pD3d->CheckDeviceFormat( 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_D24S8 ) );
	EXPECT_EQ( D3D_OK, l_pD3d->CheckDeviceFormat( 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_R8G8B8 ) );
	// Filled with 9 so that untouched fields would show; right and bottom must become the window's
	// size.
	RECT l_rect{ 9, 9, 9, 9 };
	EXPECT_TRUE( GetClientRect( l_window.GetWindow(), &l_rect ) );
	EXPECT_EQ( Size, l_rect.right );
	EXPECT_EQ( Size, l_rect.bottom );
	// A count of 0 also shows that the refused CreateDevice calls left no reference behind.
	EXPECT_EQ( 0u, l_pD3d->Release() );
}

TEST( D3d9Layer, ReleaseInEveryOrderIsClean )
{
	// Device, swap chain, buffer and texture released in each of the 24 orders; AddressSanitizer checks the rest.
	TrivetTest::BareXWindow l_window( 16, 16 );
	TrivetTest::BareXWindow l_other( 16, 16 );
	ASSERT_TRUE( l_window.IsOk() && l_other.IsOk() );
	IDirect3D9 * l_pD3d = Direct3DCreate9( D3D_SDK_VERSION );
	ASSERT_NE( nullptr, l_pD3d );
	// Has to start in ascending order: next_permutation returns false after the last arrangement,
	// so a later start would skip some of them.
	std::array< int, 4 > l_order = { 0, 1, 2, 3 };
	int l_runs = 0;
	do
	{
		SCOPED_TRACE( std::to_string( l_order[0] ) + std::to_string( l_order[1] ) + std::to_string( l_order[2] ) + std::to_string( l_order[3] ) );
		D3DPRESENT_PARAMETERS l_parameters;
		std::memset( &l_parameters, 0, sizeof( l_parameters ) );
		l_parameters.hDeviceWindow = l_window.GetWindow();
		IDirect3DDevice9 * l_pDevice = nullptr;
		ASSERT_EQ( D3D_OK, l_pD3d->CreateDevice( 0, D3DDEVTYPE_HAL, l_window.GetWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &l_parameters, &l_pDevice ) );
		l_parameters.hDeviceWindow = l_other.GetWindow();
		// CreateDevice wrote the first window's size into these fields. Back at 0, they make the
		// swap chain take the size of its own window.
		l_parameters.BackBufferWidth = 0;
		l_parameters.BackBufferHeight = 0;
		IDirect3DSwapChain9 * l_pChain = nullptr;
		ASSERT_EQ( D3D_OK, l_pDevice->CreateAdditionalSwapChain( &l_parameters, &l_pChain ) );
		IDirect3DVertexBuffer9 * l_pBuffer = nullptr;
		ASSERT_EQ( D3D_OK, l_pDevice->CreateVertexBuffer( 48, 0, 0, D3DPOOL_DEFAULT, &l_pBuffer, nullptr ) );
		IDirect3DTexture9 * l_pTexture = nullptr;
		ASSERT_EQ( D3D_OK, l_pDevice->CreateTexture( 8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &l_pTexture, nullptr ) );
		// Bound objects are kept by the device until it goes.
		ASSERT_EQ( D3D_OK, l_pDevice->SetTexture( 0, l_pTexture ) );
		// A stride of 12 bytes is one position, so the 48 bytes hold four vertices.
		ASSERT_EQ( D3D_OK, l_pDevice->SetStreamSource( 0, l_pBuffer, 0, 12 ) );
		// The positions here give the digits of the order their meaning: 0 device, 1 swap chain, 2
		// buffer, 3 texture. In the order 0123, for instance, the device goes first and the other
		// three must outlive it.
		std::array< IUnknown *, 4 > const l_objects = { l_pDevice, l_pChain, l_pBuffer, l_pTexture };
		for ( int l_index : l_order )
		{
			IUnknown * l_pObject = l_objects[std::size_t( l_index )];
			if ( l_index == 2 )
			{
				// A buffer still works after its device is gone.
				void * l_pData = nullptr;
				ASSERT_EQ( D3D_OK, static_cast< IDirect3DVertexBuffer9 * >( l_pObject )->Lock( 0, 0, &l_pData, 0 ) );
				// Writes all 48 bytes, so memory that went away together with the device would be
				// touched and reported.
				std::memset( l_pData, 1, 48 );
				static_cast< IDirect3DVertexBuffer9 * >( l_pObject )->Unlock();
			}
			l_pObject->Release();
		}
		++l_runs;
	}
	while ( std::next_permutation( l_order.begin(), l_order.end() ) );
	// Four objects have 4! = 24 orders; the count confirms that the loop went through them all.
	EXPECT_EQ( 24, l_runs );
	l_pD3d->Release();
}

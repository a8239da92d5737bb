// Frame time of the Direct3D 9 layer on Mesa: N lit cubes in a 64x64 window, one draw each, then Present.
#include "D3d9Layer/D3d9.h"
#include "D3d9Layer/D3dx9Math.h"

#include "support/BareXWindow.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
	// Six packed floats make 24 bytes, with the normal starting at byte 12. The vertex declaration
	// and the stream stride in CubesFrame rely on this layout.
	struct CubeVertex
	{
		float x, y, z;
		float nx, ny, nz;
	};

	//! 24 vertices (4 per face, with the face's normal), 36 indices, clockwise seen from outside.
	void MakeCube( std::vector< CubeVertex > & p_vertices, std::vector< uint32_t > & p_indices )
	{
		float const l_normals[6][3] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
		for ( auto const & l_n : l_normals )
		{
			// Two axes across the face, chosen so that u x v is the normal.
			float l_u[3] = { l_n[1] + l_n[2], l_n[2] + l_n[0], l_n[0] + l_n[1] };
			float l_v[3] = { l_n[1] * l_u[2] - l_n[2] * l_u[1], l_n[2] * l_u[0] - l_n[0] * l_u[2], l_n[0] * l_u[1] - l_n[1] * l_u[0] };
			// This is read before the face's corners are added, so each face's indices start at
			// its own first vertex: 0 for the first face, 4 for the second and 20 for the last.
			uint32_t l_base = uint32_t( p_vertices.size() );
			float const l_corners[4][2] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
			for ( auto const & l_c : l_corners )
			{
				p_vertices.push_back( { 0.5f * ( l_n[0] + l_c[0] * l_u[0] + l_c[1] * l_v[0] ), 0.5f * ( l_n[1] + l_c[0] * l_u[1] + l_c[1] * l_v[1] )
					, 0.5f * ( l_n[2] + l_c[0] * l_u[2] + l_c[1] * l_v[2] ), l_n[0], l_n[1], l_n[2] } );
			}
			// Two triangles share the diagonal from corner 0 to corner 2. For the second face the
			// indices are 4, 5, 6 and 4, 6, 7.
			for ( uint32_t l_i : { 0u, 1u, 2u, 0u, 2u, 3u } )
			{
				p_indices.push_back( l_base + l_i );
			}
		}
	}

	// Buffers, declaration, light, camera and world matrices are all prepared before the timed
	// loop, which then only binds them, draws and presents. The same vertex and index buffers
	// serve every cube.
	void CubesFrame( benchmark::State & p_state )
	{
		int const l_count = int( p_state.range( 0 ) );
		TrivetTest::BareXWindow l_window( 64, 64 );
		IDirect3D9 * l_pD3d = Direct3DCreate9( D3D_SDK_VERSION );
		if ( !l_window.IsOk() || !l_pD3d )
		{
			p_state.SkipWithError( "no X display" );
			return;
		}
		D3DPRESENT_PARAMETERS l_parameters;
		std::memset( &l_parameters, 0, sizeof( l_parameters ) );
		l_parameters.hDeviceWindow = l_window.GetWindow();
		IDirect3DDevice9 * l_pDevice = nullptr;
		if ( FAILED( l_pD3d->CreateDevice( 0, D3DDEVTYPE_HAL, l_window.GetWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &l_parameters, &l_pDevice ) ) )
		{
			// No device exists on this path, so the Direct3D object is the only interface left to
			// give back.
			l_pD3d->Release();
			p_state.SkipWithError( "no device" );
			return;
		}
		std::vector< CubeVertex > l_vertices;
		std::vector< uint32_t > l_indices;
		MakeCube( l_vertices, l_indices );
		IDirect3DVertexBuffer9 * l_pVertices = nullptr;
		IDirect3DIndexBuffer9 * l_pIndices = nullptr;
		IDirect3DVertexDeclaration9 * l_pDeclaration = nullptr;
		// The size is in bytes: 24 vertices of 24 bytes give 576.
		l_pDevice->CreateVertexBuffer( UINT( l_vertices.size() * sizeof( CubeVertex ) ), D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &l_pVertices, nullptr );
		// 36 indices of 4 bytes give 144 bytes. D3DFMT_INDEX32 has to agree with the uint32_t
		// elements copied in below.
		l_pDevice->CreateIndexBuffer( UINT( l_indices.size() * 4 ), 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &l_pIndices, nullptr );
		void * l_pData = nullptr;
		// Offset and size 0 lock the whole buffer. The pointer is valid only until Unlock, after
		// which l_pData is reused for the index buffer.
		l_pVertices->Lock( 0, 0, &l_pData, 0 );
		std::memcpy( l_pData, l_vertices.data(), l_vertices.size() * sizeof( CubeVertex ) );
		l_pVertices->Unlock();
		l_pIndices->Lock( 0, 0, &l_pData, 0 );
		std::memcpy( l_pData, l_indices.data(), l_indices.size() * 4 );
		l_pIndices->Unlock();
		// The second element starts at byte 12, just after the three position floats. D3DDECL_END
		// marks the end of the array, whose length is not passed to the call.
		D3DVERTEXELEMENT9 const l_elements[] =
		{
			{ 0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0 },
			{ 0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0 },
			D3DDECL_END(),
		};
		l_pDevice->CreateVertexDeclaration( l_elements, &l_pDeclaration );
		D3DLIGHT9 l_light;
		// Zeroing leaves the ambient and specular colours black, so the light adds only its white
		// diffuse part.
		std::memset( &l_light, 0, sizeof( l_light ) );
		l_light.Type = D3DLIGHT_DIRECTIONAL;
		l_light.Diffuse = D3DCOLORVALUE{ 1, 1, 1, 1 };
		l_light.Direction = D3DVECTOR{ 0.3f, -0.5f, 1.0f };
		l_pDevice->SetLight( 0, &l_light );
		l_pDevice->LightEnable( 0, TRUE );
		D3DXMATRIX l_view;
		D3DXMATRIX l_projection;
		// The eye looks along +z from z = -30. Cube centres lie at z = 0 to 24, hence 30 to 54
		// units away and well within the clip planes at 1 and 100.
		D3DXVECTOR3 l_eye( 0, 0, -30 ), l_at( 0, 0, 0 ), l_up( 0, 1, 0 );
		D3DXMatrixLookAtLH( &l_view, &l_eye, &l_at, &l_up );
		// The field of view is in radians. At the nearest layer it reaches about 30 * tan( 0.45 )
		// = 14.5 units each way, which covers centres from -10 to 9.
		D3DXMatrixPerspectiveFovLH( &l_projection, 0.9f, 1.0f, 1.0f, 100.0f );
		l_pDevice->SetTransform( D3DTS_VIEW, &l_view );
		l_pDevice->SetTransform( D3DTS_PROJECTION, &l_projection );
		// One matrix per cube is computed ahead, so that the timed loop measures the draw calls
		// and not the matrix arithmetic.
		std::vector< D3DXMATRIX > l_worlds( static_cast< std::size_t >( l_count ) );
		for ( int l_i = 0; l_i < l_count; ++l_i )
		{
			// For l_i = 8765 the position is x = 5 - 10 = -5, y = 18 - 10 = 8, because 8765 / 20
			// is 438, and z = 21.
			D3DXMatrixTranslation( &l_worlds[std::size_t( l_i )], float( l_i % 20 - 10 ), float( ( l_i / 20 ) % 20 - 10 ), float( l_i / 400 ) );
		}
		IDirect3DSurface9 * l_pBack = nullptr;
		// GetBackBuffer hands out a counted reference, which is why l_pBack has a Release of its
		// own at the end.
		l_pDevice->GetBackBuffer( 0, 0, D3DBACKBUFFER_TYPE_MONO, &l_pBack );
		for ( auto _ : p_state )
		{
			l_pDevice->SetRenderTarget( 0, l_pBack );
			// Depth is cleared to 1.0, the far end of the range, so that the first cube drawn at a
			// pixel passes a less-or-equal test.
			l_pDevice->Clear( 0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x808080, 1.0f, 0 );
			l_pDevice->BeginScene();
			// Geometry is bound once per frame. Only the world matrix changes between draws, so
			// the inner loop costs two calls per cube.
			l_pDevice->SetStreamSource( 0, l_pVertices, 0, sizeof( CubeVertex ) );
			l_pDevice->SetIndices( l_pIndices );
			l_pDevice->SetVertexDeclaration( l_pDeclaration );
			for ( auto const & l_world : l_worlds )
			{
				l_pDevice->SetTransform( D3DTS_WORLD, &l_world );
				// The arguments name 24 vertices and 12 triangles, which consume the 36 indices
				// made by MakeCube.
				l_pDevice->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 24, 0, 12 );
			}
			l_pDevice->EndScene();
			// Null rectangles present the whole back buffer. The call is inside the timed loop, so
			// any wait in it counts as frame time.
			l_pDevice->Present( nullptr, nullptr, 0, nullptr );
		}
		p_state.SetItemsProcessed( int64_t( p_state.iterations() ) * l_count );
		// What the device created is released before the device, and the device before the
		// Direct3D object that made it.
		l_pBack->Release();
		l_pDeclaration->Release();
		l_pIndices->Release();
		l_pVertices->Release();
		l_pDevice->Release();
		l_pD3d->Release();
	}
}

BENCHMARK( CubesFrame )->Arg( 100 )->Arg( 1000 )->Arg( 10000 )->Unit( benchmark::kMillisecond );

#pragma once

// A device of the Direct3D 9 layer on a window of its own, drawing one window-filling quad: the fixture of
// the shader pixel tests.
#include "D3d9Layer/D3d9.h"
#include "D3d9Layer/WindowPixels.h"
#include "support/BareXWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace TrivetTest
{
	namespace WindowPixels
	{
		class QuadDevice : public ::testing::Test
		{
		protected:
			static constexpr int Size = 64;

			//! The window goes to the screen place of that offset (see Place).
			explicit QuadDevice( int p_iPlace )
				: m_iPlace( p_iPlace )
			{
			}

			//! The device, unlit and without culling, on the placed window.
			void SetUp()override
			{
				ASSERT_TRUE( m_window.IsOk() );
				Place( m_window, m_iPlace );
				m_pD3d = Direct3DCreate9( D3D_SDK_VERSION );
				ASSERT_NE( nullptr, m_pD3d );
				D3DPRESENT_PARAMETERS l_parameters;
				std::memset( &l_parameters, 0, sizeof( l_parameters ) );
				l_parameters.Windowed = TRUE;
				l_parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
				l_parameters.hDeviceWindow = m_window.GetWindow();
				l_parameters.EnableAutoDepthStencil = TRUE;
				l_parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
				l_parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
				ASSERT_EQ( D3D_OK, m_pD3d->CreateDevice( D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window.GetWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &l_parameters, &m_pDevice ) );
				ASSERT_EQ( D3D_OK, m_pDevice->SetRenderState( D3DRS_LIGHTING, FALSE ) );
				ASSERT_EQ( D3D_OK, m_pDevice->SetRenderState( D3DRS_CULLMODE, D3DCULL_NONE ) );
			}

			void TearDown()override
			{
				if ( m_pDevice )
				{
					m_pDevice->SetVertexShader( nullptr );
					m_pDevice->SetPixelShader( nullptr );
				}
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

			//! Released with the fixture.
			template< class T >
			T * Keep( T * p_pObject )
			{
				m_objects.push_back( p_pObject );
				return p_pObject;
			}

			//! The quad's four corners (top left first, clockwise) in the layout given, drawn as two triangles.
			void BindQuad( void const * p_pVertices, UINT p_uiBytes, UINT p_uiStride, D3DVERTEXELEMENT9 const * p_pElements )
			{
				IDirect3DVertexBuffer9 * l_pVertices = nullptr;
				ASSERT_EQ( D3D_OK, m_pDevice->CreateVertexBuffer( p_uiBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &l_pVertices, nullptr ) );
				Keep( l_pVertices );
				void * l_pData = nullptr;
				ASSERT_EQ( D3D_OK, l_pVertices->Lock( 0, 0, &l_pData, D3DLOCK_DISCARD ) );
				std::memcpy( l_pData, p_pVertices, p_uiBytes );
				ASSERT_EQ( D3D_OK, l_pVertices->Unlock() );
				IDirect3DIndexBuffer9 * l_pIndices = nullptr;
				ASSERT_EQ( D3D_OK, m_pDevice->CreateIndexBuffer( 6 * 4, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &l_pIndices, nullptr ) );
				Keep( l_pIndices );
				ASSERT_EQ( D3D_OK, l_pIndices->Lock( 0, 0, &l_pData, D3DLOCK_DISCARD ) );
				uint32_t const l_indices[6] = { 0, 1, 2, 0, 2, 3 };
				std::memcpy( l_pData, l_indices, sizeof( l_indices ) );
				ASSERT_EQ( D3D_OK, l_pIndices->Unlock() );
				IDirect3DVertexDeclaration9 * l_pDeclaration = nullptr;
				ASSERT_EQ( D3D_OK, m_pDevice->CreateVertexDeclaration( p_pElements, &l_pDeclaration ) );
				Keep( l_pDeclaration );
				ASSERT_EQ( D3D_OK, m_pDevice->SetStreamSource( 0, l_pVertices, 0, p_uiStride ) );
				ASSERT_EQ( D3D_OK, m_pDevice->SetIndices( l_pIndices ) );
				ASSERT_EQ( D3D_OK, m_pDevice->SetVertexDeclaration( l_pDeclaration ) );
			}

			//! Clears to black, draws the quad and presents.
			void Draw()
			{
				IDirect3DSurface9 * l_pBack = nullptr;
				ASSERT_EQ( D3D_OK, m_pDevice->GetBackBuffer( 0, 0, D3DBACKBUFFER_TYPE_MONO, &l_pBack ) );
				ASSERT_EQ( D3D_OK, m_pDevice->SetRenderTarget( 0, l_pBack ) );
				l_pBack->Release();
				ASSERT_EQ( D3D_OK, m_pDevice->Clear( 0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0 ) );
				ASSERT_EQ( D3D_OK, m_pDevice->BeginScene() );
				ASSERT_EQ( D3D_OK, m_pDevice->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2 ) );
				ASSERT_EQ( D3D_OK, m_pDevice->EndScene() );
				Raise( m_window );
				ASSERT_EQ( D3D_OK, m_pDevice->Present( nullptr, nullptr, 0, nullptr ) );
			}

			//! Draws until the X server shows the colour at (x, y), a bounded number of times (a window of another
			//! test program may cover this one for a while), and gives the last pixel read.
			unsigned long DrawAndRead( int p_x, int p_y, int p_r, int p_g, int p_b )
			{
				unsigned long l_pixel = 0;
				for ( int l_attempt = 0; l_attempt < 20; ++l_attempt )
				{
					Draw();
					l_pixel = ReadPixel( m_window, p_x, p_y );
					if ( std::abs( Channel( l_pixel, 16 ) - p_r ) <= 2 && std::abs( Channel( l_pixel, 8 ) - p_g ) <= 2 && std::abs( Channel( l_pixel, 0 ) - p_b ) <= 2 )
					{
						break;
					}
					std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
				}
				return l_pixel;
			}

			TrivetTest::BareXWindow m_window{ Size, Size };
			IDirect3D9 * m_pD3d = nullptr;
			IDirect3DDevice9 * m_pDevice = nullptr;
			std::vector< IUnknown * > m_objects;

		private:
			int m_iPlace;
		};
	}
}

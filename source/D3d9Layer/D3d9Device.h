/*
 * Holds Direct3D 9 state in plain members and turns it into OpenGL calls when something is drawn.
 * DrawIndexedPrimitive first checks the bound buffers and the index range against that state, then
 * _bindTarget makes the context current, and the _apply helpers translate the recorded state
 * before the indexed draw is issued. A vertex shader, when set, switches the vertex inputs from
 * the fixed-function arrays to generic attributes. After the draw the pipeline, attributes and
 * arrays are switched off again, so the next draw starts by building them afresh.
 */
#pragma once

#include "D3d9Layer/D3d9Core.h"

#include <array>
#include <map>

namespace Trivet
{
	namespace D3d9
	{
		class SwapChain;
		class Surface;
		class Texture;
		class VertexBuffer;
		class IndexBuffer;
		class VertexDeclaration;
		class VertexShader;
		class PixelShader;

		//! The device: records Direct3D state and applies it to OpenGL fixed function at each draw and clear.
		class Device : public RefCounted< IDirect3DDevice9 >
		{
		public:
			// Sizes the texture, stage, sampler and texture-matrix arrays, and bounds the loops
			// over texture units in _applyTextures and _disableVertexArrays.
			static constexpr DWORD StageCount = 8;
			// The light loop in _applyTransformsAndLights is bounded by GL_LIGHT7 rather than by
			// this constant, so the two must change together.
			static constexpr DWORD LightCount = 8;

		public:
			//! Takes the swap chain's reference.
			Device( std::shared_ptr< DeviceCore > p_pCore, SwapChain * p_pImplicit );

			HRESULT GetSwapChain( UINT p_uiIndex, IDirect3DSwapChain9 ** p_ppSwapChain )override;
			HRESULT CreateAdditionalSwapChain( D3DPRESENT_PARAMETERS * p_pParameters, IDirect3DSwapChain9 ** p_ppSwapChain )override;
			HRESULT GetBackBuffer( UINT p_uiSwapChain, UINT p_uiIndex, D3DBACKBUFFER_TYPE p_eType, IDirect3DSurface9 ** p_ppSurface )override;
			HRESULT SetRenderTarget( DWORD p_dwIndex, IDirect3DSurface9 * p_pSurface )override;
			HRESULT GetRenderTarget( DWORD p_dwIndex, IDirect3DSurface9 ** p_ppSurface )override;
			HRESULT Present( RECT const * p_pSource, RECT const * p_pDest, HWND p_hDestWindow, void const * p_pDirtyRegion )override;
			HRESULT BeginScene()override;
			HRESULT EndScene()override;
			HRESULT Clear( DWORD p_dwCount, RECT const * p_pRects, DWORD p_dwFlags, D3DCOLOR p_colour, float p_fZ, DWORD p_dwStencil )override;
			HRESULT SetRenderState( D3DRENDERSTATETYPE p_eState, DWORD p_dwValue )override;
			HRESULT GetRenderState( D3DRENDERSTATETYPE p_eState, DWORD * p_pdwValue )override;
			HRESULT SetTransform( D3DTRANSFORMSTATETYPE p_eState, D3DMATRIX const * p_pMatrix )override;
			HRESULT GetTransform( D3DTRANSFORMSTATETYPE p_eState, D3DMATRIX * p_pMatrix )override;
			HRESULT SetViewport( D3DVIEWPORT9 const * p_pViewport )override;
			HRESULT GetViewport( D3DVIEWPORT9 * p_pViewport )override;
			HRESULT SetLight( DWORD p_dwIndex, D3DLIGHT9 const * p_pLight )override;
			HRESULT GetLight( DWORD p_dwIndex, D3DLIGHT9 * p_pLight )override;
			HRESULT LightEnable( DWORD p_dwIndex, BOOL p_bEnable )override;
			HRESULT GetLightEnable( DWORD p_dwIndex, BOOL * p_pbEnable )override;
			HRESULT SetMaterial( D3DMATERIAL9 const * p_pMaterial )override;
			HRESULT GetMaterial( D3DMATERIAL9 * p_pMaterial )override;
			HRESULT SetTexture( DWORD p_dwStage, IDirect3DTexture9 * p_pTexture )override;
			HRESULT SetTextureStageState( DWORD p_dwStage, D3DTEXTURESTAGESTATETYPE p_eType, DWORD p_dwValue )override;
			HRESULT GetTextureStageState( DWORD p_dwStage, D3DTEXTURESTAGESTATETYPE p_eType, DWORD * p_pdwValue )override;
			HRESULT SetSamplerState( DWORD p_dwSampler, D3DSAMPLERSTATETYPE p_eType, DWORD p_dwValue )override;
			HRESULT GetSamplerState( DWORD p_dwSampler, D3DSAMPLERSTATETYPE p_eType, DWORD * p_pdwValue )override;
			HRESULT CreateTexture( UINT p_uiWidth, UINT p_uiHeight, UINT p_uiLevels, DWORD p_dwUsage, D3DFORMAT p_eFormat, D3DPOOL p_ePool, IDirect3DTexture9 ** p_ppTexture, void * p_pSharedHandle )override;
			HRESULT CreateVertexBuffer( UINT p_uiLength, DWORD p_dwUsage, DWORD p_dwFvf, D3DPOOL p_ePool, IDirect3DVertexBuffer9 ** p_ppBuffer, void * p_pSharedHandle )override;
			HRESULT CreateIndexBuffer( UINT p_uiLength, DWORD p_dwUsage, D3DFORMAT p_eFormat, D3DPOOL p_ePool, IDirect3DIndexBuffer9 ** p_ppBuffer, void * p_pSharedHandle )override;
			HRESULT CreateVertexDeclaration( D3DVERTEXELEMENT9 const * p_pElements, IDirect3DVertexDeclaration9 ** p_ppDeclaration )override;
			HRESULT SetStreamSource( UINT p_uiStream, IDirect3DVertexBuffer9 * p_pBuffer, UINT p_uiOffset, UINT p_uiStride )override;
			HRESULT SetIndices( IDirect3DIndexBuffer9 * p_pBuffer )override;
			HRESULT SetVertexDeclaration( IDirect3DVertexDeclaration9 * p_pDeclaration )override;
			HRESULT CreateVertexShader( DWORD const * p_pFunction, IDirect3DVertexShader9 ** p_ppShader )override;
			HRESULT CreatePixelShader( DWORD const * p_pFunction, IDirect3DPixelShader9 ** p_ppShader )override;
			HRESULT SetVertexShader( IDirect3DVertexShader9 * p_pShader )override;
			HRESULT SetPixelShader( IDirect3DPixelShader9 * p_pShader )override;
			// Ignores the minimum vertex index and the vertex count, and finds the real range by
			// reading the indices.
			HRESULT DrawIndexedPrimitive( D3DPRIMITIVETYPE p_eType, INT p_iBaseVertexIndex, UINT p_uiMinVertexIndex, UINT p_uiNumVertices, UINT p_uiStartIndex, UINT p_uiPrimitiveCount )override;

		private:
			~Device()override;
			void _setDefaults();
			//! Makes the context current and binds the render target; false when neither can be had.
			bool _bindTarget();
			// Needs the context that _bindTarget makes current, and writes its states on each draw
			// without tracking changes.
			void _applyRasterState();
			// Places the lights between loading the view matrix and multiplying in the world
			// matrix.
			void _applyTransformsAndLights();
			void _applyTextures();
			//! Points the vertex arrays at stream 0; false when the declaration needs what is not bound.
			bool _applyVertexArrays( INT p_iBaseVertex );
			// Also unbinds the vertex and index buffers, and runs whether or not the vertex inputs
			// could be set up.
			void _disableVertexArrays();
			//! Binds the set shader stages (an unset stage stays fixed function); false when none is set.
			bool _applyShaders();
			//! Points generic vertex attributes at stream 0 by semantic, for a vertex shader.
			bool _applyShaderInputs( INT p_iBaseVertex );
			void _releaseShaders();
			D3DMATRIX * _findTransform( D3DTRANSFORMSTATETYPE p_eState );

		private:
			// The flag sits beside the light so that a disabled light can keep its parameters.
			struct LightSlot
			{
				D3DLIGHT9 m_light;
				bool m_bEnabled;
			};
			// Offset and stride are in bytes: vertex n starts at m_uiOffset + n * m_uiStride, so
			// offset 64 and stride 32 put vertex 3 at byte 160.
			struct Stream
			{
				VertexBuffer * m_pBuffer;
				UINT m_uiOffset;
				UINT m_uiStride;
			};

			std::shared_ptr< DeviceCore > m_pCore;
			SwapChain * m_pImplicit;
			Surface * m_pRenderTarget;
			bool m_bInScene;
			// Indexed directly by the D3DRS_ value, so an index must stay below D3DRS_LAYER_COUNT.
			std::array< DWORD, D3DRS_LAYER_COUNT > m_renderStates;
			// Indexed by stage first, then by the D3DTSS_ value.
			std::array< std::array< DWORD, D3DTSS_LAYER_COUNT >, StageCount > m_stageStates;
			std::array< std::array< DWORD, D3DSAMP_LAYER_COUNT >, StageCount > m_samplerStates;
			D3DMATRIX m_world;
			D3DMATRIX m_view;
			D3DMATRIX m_projection;
			std::array< D3DMATRIX, StageCount > m_textureMatrices;
			D3DVIEWPORT9 m_viewport;
			D3DMATERIAL9 m_material;
			//! Lights that were set, by index; the enabled ones are drawn (the first LightCount of them).
			std::map< DWORD, LightSlot > m_lights;
			// A null entry turns that stage's texturing off in _applyTextures, but does not stop
			// the later stages.
			std::array< Texture *, StageCount > m_textures;
			Stream m_stream;
			// Must be set for a draw; it also supplies the index width, four bytes or otherwise
			// two.
			IndexBuffer * m_pIndices;
			// Its elements give both the array pointers and the number of bytes a vertex reaches,
			// which the bounds check uses.
			VertexDeclaration * m_pDeclaration;
			bool m_bHasClipControl;
			VertexShader * m_pVertexShader = nullptr;
			PixelShader * m_pPixelShader = nullptr;
			unsigned m_uiPipeline = 0;
			// Bit n marks generic attribute n as one to disable; DrawIndexedPrimitive clears the
			// mask after each draw that gets as far as binding its inputs.
			unsigned m_uiShaderAttributes = 0;
		};
	}
}

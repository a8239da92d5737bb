#pragma once

// The Direct3D 9 objects the layer offers, drawing through OpenGL (compatibility profile) on the GLX layer.
// Objects are reference counted: Release of the last reference destroys the object. An object released
// after its device stays safe: the device's OpenGL context lives until its last object is gone.

#include "D3d9Layer/D3d9Types.h"

#define D3D9_LAYER_API __attribute__( ( visibility( "default" ) ) )

class IDirect3DDevice9;
class IDirect3DSurface9;
class IDirect3DSwapChain9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
class IDirect3DVertexDeclaration9;
class IDirect3DVertexShader9;
class IDirect3DPixelShader9;

//! The reference count every object has.
class D3D9_LAYER_API IUnknown
{
public:
	virtual ULONG AddRef() = 0;
	virtual ULONG Release() = 0;

protected:
	virtual ~IUnknown() = default;
};

class D3D9_LAYER_API IDirect3D9 : public IUnknown
{
public:
	//! One device per call; p_hFocusWindow (or the parameters' window) is the window of its implicit swap chain.
	virtual HRESULT CreateDevice( UINT p_uiAdapter, D3DDEVTYPE p_eType, HWND p_hFocusWindow, DWORD p_dwBehaviourFlags, D3DPRESENT_PARAMETERS * p_pParameters, IDirect3DDevice9 ** p_ppDevice ) = 0;
	//! D3D_OK when a resource of that format and usage can be created.
	virtual HRESULT CheckDeviceFormat( UINT p_uiAdapter, D3DDEVTYPE p_eType, D3DFORMAT p_eAdapterFormat, DWORD p_dwUsage, D3DRESOURCETYPE p_eResourceType, D3DFORMAT p_eCheckFormat ) = 0;
	virtual UINT GetAdapterCount() = 0;
};

class D3D9_LAYER_API IDirect3DResource9 : public IUnknown
{
};

class D3D9_LAYER_API IDirect3DSurface9 : public IDirect3DResource9
{
public:
	virtual UINT GetWidth() = 0;
	virtual UINT GetHeight() = 0;
};

class D3D9_LAYER_API IDirect3DSwapChain9 : public IUnknown
{
public:
	virtual HRESULT GetBackBuffer( UINT p_uiIndex, D3DBACKBUFFER_TYPE p_eType, IDirect3DSurface9 ** p_ppSurface ) = 0;
	//! Copies the back buffer to the window (the swap chain's, or p_hDestWindow when not 0) and leaves the
	//! calling thread without the device's context. Rectangles and dirty regions are not supported.
	virtual HRESULT Present( RECT const * p_pSource, RECT const * p_pDest, HWND p_hDestWindow, void const * p_pDirtyRegion, DWORD p_dwFlags ) = 0;
	virtual HRESULT GetPresentParameters( D3DPRESENT_PARAMETERS * p_pParameters ) = 0;
};

class D3D9_LAYER_API IDirect3DTexture9 : public IDirect3DResource9
{
public:
	virtual DWORD GetLevelCount() = 0;
	virtual HRESULT LockRect( UINT p_uiLevel, D3DLOCKED_RECT * p_pLocked, RECT const * p_pRect, DWORD p_dwFlags ) = 0;
	//! Uploads what the lock wrote (and regenerates the mipmaps of an AUTOGENMIPMAP texture).
	virtual HRESULT UnlockRect( UINT p_uiLevel ) = 0;
};

class D3D9_LAYER_API IDirect3DVertexBuffer9 : public IDirect3DResource9
{
public:
	//! p_uiSize 0 locks from the offset to the end.
	virtual HRESULT Lock( UINT p_uiOffset, UINT p_uiSize, void ** p_ppData, DWORD p_dwFlags ) = 0;
	virtual HRESULT Unlock() = 0;
};

class D3D9_LAYER_API IDirect3DIndexBuffer9 : public IDirect3DResource9
{
public:
	virtual HRESULT Lock( UINT p_uiOffset, UINT p_uiSize, void ** p_ppData, DWORD p_dwFlags ) = 0;
	virtual HRESULT Unlock() = 0;
};

class D3D9_LAYER_API IDirect3DVertexDeclaration9 : public IUnknown
{
public:
	//! Copies the elements, end marker included, when p_pElements is not null; *p_puiCount gets their number.
	virtual HRESULT GetDeclaration( D3DVERTEXELEMENT9 * p_pElements, UINT * p_puiCount ) = 0;
};

class D3D9_LAYER_API IDirect3DVertexShader9 : public IUnknown
{
};

class D3D9_LAYER_API IDirect3DPixelShader9 : public IUnknown
{
};

//! The device: one OpenGL compatibility context serving every swap chain.
/*!
State calls only record the state; draws and clears apply it to OpenGL. SetRenderTarget makes the context
current on the calling thread and binds the target; Present releases it. Calls from several threads must
come one at a time.
*/
class D3D9_LAYER_API IDirect3DDevice9 : public IUnknown
{
public:
	virtual HRESULT GetSwapChain( UINT p_uiIndex, IDirect3DSwapChain9 ** p_ppSwapChain ) = 0;
	virtual HRESULT CreateAdditionalSwapChain( D3DPRESENT_PARAMETERS * p_pParameters, IDirect3DSwapChain9 ** p_ppSwapChain ) = 0;
	virtual HRESULT GetBackBuffer( UINT p_uiSwapChain, UINT p_uiIndex, D3DBACKBUFFER_TYPE p_eType, IDirect3DSurface9 ** p_ppSurface ) = 0;
	virtual HRESULT SetRenderTarget( DWORD p_dwIndex, IDirect3DSurface9 * p_pSurface ) = 0;
	virtual HRESULT GetRenderTarget( DWORD p_dwIndex, IDirect3DSurface9 ** p_ppSurface ) = 0;
	//! Presents the implicit swap chain.
	virtual HRESULT Present( RECT const * p_pSource, RECT const * p_pDest, HWND p_hDestWindow, void const * p_pDirtyRegion ) = 0;

	virtual HRESULT BeginScene() = 0;
	virtual HRESULT EndScene() = 0;
	virtual HRESULT Clear( DWORD p_dwCount, RECT const * p_pRects, DWORD p_dwFlags, D3DCOLOR p_colour, float p_fZ, DWORD p_dwStencil ) = 0;

	virtual HRESULT SetRenderState( D3DRENDERSTATETYPE p_eState, DWORD p_dwValue ) = 0;
	virtual HRESULT GetRenderState( D3DRENDERSTATETYPE p_eState, DWORD * p_pdwValue ) = 0;
	virtual HRESULT SetTransform( D3DTRANSFORMSTATETYPE p_eState, D3DMATRIX const * p_pMatrix ) = 0;
	virtual HRESULT GetTransform( D3DTRANSFORMSTATETYPE p_eState, D3DMATRIX * p_pMatrix ) = 0;
	virtual HRESULT SetViewport( D3DVIEWPORT9 const * p_pViewport ) = 0;
	virtual HRESULT GetViewport( D3DVIEWPORT9 * p_pViewport ) = 0;
	virtual HRESULT SetLight( DWORD p_dwIndex, D3DLIGHT9 const * p_pLight ) = 0;
	virtual HRESULT GetLight( DWORD p_dwIndex, D3DLIGHT9 * p_pLight ) = 0;
	virtual HRESULT LightEnable( DWORD p_dwIndex, BOOL p_bEnable ) = 0;
	virtual HRESULT GetLightEnable( DWORD p_dwIndex, BOOL * p_pbEnable ) = 0;
	virtual HRESULT SetMaterial( D3DMATERIAL9 const * p_pMaterial ) = 0;
	virtual HRESULT GetMaterial( D3DMATERIAL9 * p_pMaterial ) = 0;
	virtual HRESULT SetTexture( DWORD p_dwStage, IDirect3DTexture9 * p_pTexture ) = 0;
	virtual HRESULT SetTextureStageState( DWORD p_dwStage, D3DTEXTURESTAGESTATETYPE p_eType, DWORD p_dwValue ) = 0;
	virtual HRESULT GetTextureStageState( DWORD p_dwStage, D3DTEXTURESTAGESTATETYPE p_eType, DWORD * p_pdwValue ) = 0;
	virtual HRESULT SetSamplerState( DWORD p_dwSampler, D3DSAMPLERSTATETYPE p_eType, DWORD p_dwValue ) = 0;
	virtual HRESULT GetSamplerState( DWORD p_dwSampler, D3DSAMPLERSTATETYPE p_eType, DWORD * p_pdwValue ) = 0;

	virtual HRESULT CreateTexture( UINT p_uiWidth, UINT p_uiHeight, UINT p_uiLevels, DWORD p_dwUsage, D3DFORMAT p_eFormat, D3DPOOL p_ePool, IDirect3DTexture9 ** p_ppTexture, void * p_pSharedHandle ) = 0;
	virtual HRESULT CreateVertexBuffer( UINT p_uiLength, DWORD p_dwUsage, DWORD p_dwFvf, D3DPOOL p_ePool, IDirect3DVertexBuffer9 ** p_ppBuffer, void * p_pSharedHandle ) = 0;
	virtual HRESULT CreateIndexBuffer( UINT p_uiLength, DWORD p_dwUsage, D3DFORMAT p_eFormat, D3DPOOL p_ePool, IDirect3DIndexBuffer9 ** p_ppBuffer, void * p_pSharedHandle ) = 0;
	virtual HRESULT CreateVertexDeclaration( D3DVERTEXELEMENT9 const * p_pElements, IDirect3DVertexDeclaration9 ** p_ppDeclaration ) = 0;
	virtual HRESULT SetStreamSource( UINT p_uiStream, IDirect3DVertexBuffer9 * p_pBuffer, UINT p_uiOffset, UINT p_uiStride ) = 0;
	virtual HRESULT SetIndices( IDirect3DIndexBuffer9 * p_pBuffer ) = 0;
	virtual HRESULT SetVertexDeclaration( IDirect3DVertexDeclaration9 * p_pDeclaration ) = 0;
	//! Shaders are made from the code buffers of D3DXCompileShader; a stage left unset draws with fixed function.
	virtual HRESULT CreateVertexShader( DWORD const * p_pFunction, IDirect3DVertexShader9 ** p_ppShader ) = 0;
	virtual HRESULT CreatePixelShader( DWORD const * p_pFunction, IDirect3DPixelShader9 ** p_ppShader ) = 0;
	virtual HRESULT SetVertexShader( IDirect3DVertexShader9 * p_pShader ) = 0;
	virtual HRESULT SetPixelShader( IDirect3DPixelShader9 * p_pShader ) = 0;
	//! Refused when a count or an index would read past the bound buffers.
	virtual HRESULT DrawIndexedPrimitive( D3DPRIMITIVETYPE p_eType, INT p_iBaseVertexIndex, UINT p_uiMinVertexIndex, UINT p_uiNumVertices, UINT p_uiStartIndex, UINT p_uiPrimitiveCount ) = 0;
};

extern "C" D3D9_LAYER_API IDirect3D9 * Direct3DCreate9( UINT p_uiSdkVersion );

//! The client size of an X window (Win32's GetClientRect); false when the window does not exist.
extern "C" D3D9_LAYER_API BOOL GetClientRect( HWND p_hWindow, RECT * p_pRect );

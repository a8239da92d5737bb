// The Direct3D object: device creation and the format checks.
#include "D3d9Layer/D3d9Device.h"
#include "D3d9Layer/D3d9Resources.h"
#include "D3d9Layer/D3d9SwapChain.h"

#include "GlxLayer/GlxLayer.h"
#include "GlxLayer/GlxSurface.h"


namespace Trivet
{
	namespace D3d9
	{
		namespace
		{
			class Direct3D : public RefCounted< IDirect3D9 >
			{
			public:
				// The checks run from cheap to costly: arguments, window surface, context, then
				// back buffer. The output pointer is nulled early, so each later failure leaves
				// the caller with null.
				HRESULT CreateDevice( UINT p_uiAdapter, D3DDEVTYPE p_eType, HWND p_hFocusWindow, DWORD p_dwBehaviourFlags, D3DPRESENT_PARAMETERS * p_pParameters, IDirect3DDevice9 ** p_ppDevice )override
				{
					if ( !p_ppDevice )
					{
						return D3DERR_INVALIDCALL;
					}
					*p_ppDevice = nullptr;
					if ( p_uiAdapter != D3DADAPTER_DEFAULT || p_eType != D3DDEVTYPE_HAL || !p_pParameters
						|| !( p_dwBehaviourFlags & ( D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING ) ) )
					{
						return D3DERR_INVALIDCALL;
					}
					HWND l_hWindow = p_pParameters->hDeviceWindow ? p_pParameters->hDeviceWindow : p_hFocusWindow;
					if ( !l_hWindow )
					{
						return D3DERR_INVALIDCALL;
					}
					// Work goes on in a copy that is written back only on success, so a failed
					// call leaves the caller's structure as it was.
					D3DPRESENT_PARAMETERS l_parameters = *p_pParameters;
					std::shared_ptr< Glx::GlxSurface > l_pWindow = CreateWindowSurface( l_hWindow, l_parameters );
					if ( !l_pWindow )
					{
						return D3DERR_NOTAVAILABLE;
					}
					bool l_bShared = false;
					GLXContext l_context = Glx::GlxLayer::CreateLegacy( *l_pWindow, nullptr, &l_bShared );
					if ( !l_context )
					{
						LogError( "no OpenGL context for the device" );
						return D3DERR_NOTAVAILABLE;
					}
					auto l_pCore = std::make_shared< DeviceCore >( l_context, l_pWindow );
					// The back buffer's size is read from the copy after the window surface has
					// been made from it.
					Surface * l_pBackBuffer = new Surface( l_pCore, l_pWindow, l_parameters.BackBufferWidth, l_parameters.BackBufferHeight );
					if ( !l_pBackBuffer->IsOk() )
					{
						// No swap chain holds the surface yet, so it has to be released here.
						l_pBackBuffer->Release();
						return D3DERR_NOTAVAILABLE;
					}
					*p_pParameters = l_parameters;
					*p_ppDevice = new Device( l_pCore, new SwapChain( l_parameters, l_pBackBuffer ) );
					return D3D_OK;
				}

				// Bad adapter, device type or adapter format is an invalid call, while a valid
				// question with a negative answer is "not available". Only X8R8G8B8 is taken as
				// the adapter format.
				HRESULT CheckDeviceFormat( UINT p_uiAdapter, D3DDEVTYPE p_eType, D3DFORMAT p_eAdapterFormat, DWORD p_dwUsage, D3DRESOURCETYPE p_eResourceType, D3DFORMAT p_eCheckFormat )override
				{
					if ( p_uiAdapter != D3DADAPTER_DEFAULT || p_eType != D3DDEVTYPE_HAL || p_eAdapterFormat != D3DFMT_X8R8G8B8 )
					{
						return D3DERR_INVALIDCALL;
					}
					// Masking out the two accepted usages leaves the rest: a render target usage,
					// for example, gives a non-zero result and is refused.
					if ( p_eResourceType != D3DRTYPE_TEXTURE || ( p_dwUsage & ~( D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DYNAMIC ) ) )
					{
						return D3DERR_NOTAVAILABLE;
					}
					FormatInfo const * l_pFormat = FindTextureFormat( p_eCheckFormat );
					// Compressed formats are offered only without automatic mipmaps.
					if ( !l_pFormat || ( l_pFormat->m_bCompressed && ( p_dwUsage & D3DUSAGE_AUTOGENMIPMAP ) ) )
					{
						return D3DERR_NOTAVAILABLE;
					}
					return D3D_OK;
				}

				UINT GetAdapterCount()override
				{
					return 1;
				}

			private:
				// Being private, it prevents stack instances and deletion from outside the class.
				~Direct3D()override = default;
			};
		}
	}
}

IDirect3D9 * Direct3DCreate9( UINT p_uiSdkVersion )
{
	if ( p_uiSdkVersion != D3D_SDK_VERSION )
	{
		Trivet::D3d9::LogError( "Direct3DCreate9: SDK version " + std::to_string( p_uiSdkVersion ) + " is not " + std::to_string( D3D_SDK_VERSION ) );
		return nullptr;
	}
	// Refused without an X server: no device could ever be made.
	if ( !Trivet::Glx::GlxLayer::AcquireDisplay() )
	{
		Trivet::D3d9::LogError( "Direct3DCreate9: no X display" );
		return nullptr;
	}
	// The display was acquired only as a probe, so the acquire is balanced here and the new object
	// holds no display.
	Trivet::Glx::GlxLayer::ReleaseDisplay();
	return new Trivet::D3d9::Direct3D;
}

// The size is queried from the native window at each call. The rectangle starts at 0, 0, so right
// and bottom equal the width and height; on failure it is left untouched.
BOOL GetClientRect( HWND p_hWindow, RECT * p_pRect )
{
	if ( !p_pRect || !p_hWindow )
	{
		return FALSE;
	}
	std::string l_strError;
	auto l_pSurface = Trivet::Glx::GlxSurface::FromNative( p_hWindow, l_strError );
	if ( !l_pSurface )
	{
		return FALSE;
	}
	*p_pRect = RECT{ 0, 0, l_pSurface->GetWidth(), l_pSurface->GetHeight() };
	return TRUE;
}

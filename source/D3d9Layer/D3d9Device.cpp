/*
 * Implements the device as a set of recorded states plus factories for its resources. Most Set
 * calls only check their arguments and store them; _bindTarget and Clear later carry the stored
 * values to OpenGL, on the context that m_pCore shares with the resources. Bound objects are held
 * through Assign, which keeps their reference counts right, and the destructor gives them back.
 * The Create calls hand the caller an object with one reference, or an error code. A render target
 * is bound at all times, which the viewport code relies on.
 */
#include "D3d9Layer/D3d9Device.h"

#include "D3d9Layer/D3d9Resources.h"
#include "D3d9Layer/D3d9Shaders.h"
#include "D3d9Layer/D3d9SwapChain.h"

#include "GlxLayer/GlxSurface.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace Trivet
{
	namespace D3d9
	{
		namespace
		{
			// Limit for width and height separately: 8192 x 8192 is accepted, 8193 x 1 is not.
			constexpr UINT MaxTextureSize = 8192;
			//! Buffers above 1 GiB are refused.
			constexpr UINT MaxBufferSize = 1u << 30;

			D3DMATRIX Identity()
			{
				D3DMATRIX l_matrix;
				std::memset( &l_matrix, 0, sizeof( l_matrix ) );
				l_matrix._11 = l_matrix._22 = l_matrix._33 = l_matrix._44 = 1.0f;
				return l_matrix;
			}

			// Replaces a counted pointer. The new object gains its reference before the old one
			// loses its own, so assigning the object already in the slot cannot destroy it, even
			// when the slot holds the last reference. A null object just empties the slot.
			template< class T >
			void Assign( T *& p_pSlot, T * p_pObject )
			{
				if ( p_pObject )
				{
					p_pObject->AddRef();
				}
				if ( p_pSlot )
				{
					p_pSlot->Release();
				}
				p_pSlot = p_pObject;
			}

			// The comparison values run without gaps from D3DCMP_NEVER, which is 1, so a zero is
			// refused.
			bool IsValidCmp( DWORD p_dwValue )
			{
				return p_dwValue >= D3DCMP_NEVER && p_dwValue <= D3DCMP_ALWAYS;
			}

			bool IsValidBlend( DWORD p_dwValue )
			{
				return p_dwValue >= D3DBLEND_ZERO && p_dwValue <= D3DBLEND_SRCALPHASAT;
			}
		}

		// Takes over the caller's reference to p_pImplicit: there is no AddRef here, yet the
		// destructor releases it. The swap chain must already have a back buffer, because its size
		// is read straight away.
		Device::Device( std::shared_ptr< DeviceCore > p_pCore, SwapChain * p_pImplicit )
			: m_pCore( std::move( p_pCore ) )
			, m_pImplicit( p_pImplicit )
			, m_pRenderTarget( nullptr )
			, m_bInScene( false )
			, m_textures{}
			, m_stream{ nullptr, 0, 0 }
			, m_pIndices( nullptr )
			, m_pDeclaration( nullptr )
			, m_bHasClipControl( false )
		{
			// The viewport is not among these defaults; it depends on the back buffer and is
			// filled in below.
			_setDefaults();
			IDirect3DSurface9 * l_pBack = nullptr;
			m_pImplicit->GetBackBuffer( 0, D3DBACKBUFFER_TYPE_MONO, &l_pBack );
			// The surface comes with the reference GetBackBuffer hands out, so it is stored
			// directly; Assign would add a second one that nobody releases.
			m_pRenderTarget = static_cast< Surface * >( l_pBack );
			m_viewport = D3DVIEWPORT9{ 0, 0, m_pRenderTarget->GetWidth(), m_pRenderTarget->GetHeight(), 0.0f, 1.0f };
			// Asking for the version needs a current context. If none can be had,
			// m_bHasClipControl stays false and construction still completes.
			CurrentScope l_scope( *m_pCore );
			if ( l_scope.IsOk() )
			{
				GLint l_major = 0;
				GLint l_minor = 0;
				glGetIntegerv( GL_MAJOR_VERSION, &l_major );
				glGetIntegerv( GL_MINOR_VERSION, &l_minor );
				// glClipControl is part of OpenGL from 4.5 on: 4.4 gives false, 4.5 and 5.0 give
				// true.
				m_bHasClipControl = l_major > 4 || ( l_major == 4 && l_minor >= 5 );
			}
		}

		// Returns each reference the device holds. m_pCore is destroyed only after this body, so
		// the OpenGL context still exists while the objects are released; objects the application
		// still holds keep it alive beyond that.
		Device::~Device()
		{
			for ( auto & l_pTexture : m_textures )
			{
				Assign< Texture >( l_pTexture, nullptr );
			}
			Assign< VertexBuffer >( m_stream.m_pBuffer, nullptr );
			Assign< IndexBuffer >( m_pIndices, nullptr );
			Assign< VertexDeclaration >( m_pDeclaration, nullptr );
			Assign< Surface >( m_pRenderTarget, nullptr );
			_releaseShaders();
			m_pImplicit->Release();
		}

		void Device::_setDefaults()
		{
			// Zero first, so a state not listed below reads as 0 or FALSE, for example alpha
			// blending and the alpha test.
			m_renderStates.fill( 0 );
			m_renderStates[D3DRS_ZENABLE] = D3DZB_TRUE;
			m_renderStates[D3DRS_ZWRITEENABLE] = TRUE;
			// One and zero together write the source colour unchanged if blending is switched on
			// without choosing factors.
			m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
			m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
			m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
			m_renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
			m_renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
			// All bits set, so that stencil tests and writes cover the full value until a mask is
			// chosen.
			m_renderStates[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
			m_renderStates[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
			m_renderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
			m_renderStates[D3DRS_LIGHTING] = TRUE;
			m_renderStates[D3DRS_COLORVERTEX] = TRUE;
			m_renderStates[D3DRS_LOCALVIEWER] = TRUE;
			for ( DWORD l_stage = 0; l_stage < StageCount; ++l_stage )
			{
				auto & l_states = m_stageStates[l_stage];
				l_states.fill( 0 );
				// Only stage 0 is active: it multiplies the texture with the current colour and
				// takes alpha from the texture alone. A disabled colour operation ends the chain,
				// so the later stages have no effect until they are given an operation.
				l_states[D3DTSS_COLOROP] = l_stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
				l_states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
				l_states[D3DTSS_COLORARG2] = D3DTA_CURRENT;
				l_states[D3DTSS_ALPHAOP] = l_stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
				l_states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
				l_states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
				auto & l_samplers = m_samplerStates[l_stage];
				l_samplers.fill( 0 );
				l_samplers[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
				l_samplers[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
				l_samplers[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
				// Point filtering without mipmaps, so a texture with a single level can be sampled
				// under the defaults.
				l_samplers[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
				l_samplers[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
				l_samplers[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
				m_textureMatrices[l_stage] = Identity();
			}
			m_world = m_view = m_projection = Identity();
			// Specular, emissive and power stay zero; only the diffuse and ambient colours set
			// below are white.
			std::memset( &m_material, 0, sizeof( m_material ) );
			m_material.Diffuse = D3DCOLORVALUE{ 1.0f, 1.0f, 1.0f, 1.0f };
			m_material.Ambient = D3DCOLORVALUE{ 1.0f, 1.0f, 1.0f, 1.0f };
		}

		// Only the implicit chain can be fetched, at index 0; the device keeps no list of
		// additional ones. The caller gets a reference of its own and must release it.
		HRESULT Device::GetSwapChain( UINT p_uiIndex, IDirect3DSwapChain9 ** p_ppSwapChain )
		{
			if ( !p_ppSwapChain || p_uiIndex != 0 )
			{
				return D3DERR_INVALIDCALL;
			}
			m_pImplicit->AddRef();
			*p_ppSwapChain = m_pImplicit;
			return D3D_OK;
		}

		// Builds a chain for a second window on the same OpenGL context. The window must be named
		// in the parameters, since there is no focus window to fall back on.
		HRESULT Device::CreateAdditionalSwapChain( D3DPRESENT_PARAMETERS * p_pParameters, IDirect3DSwapChain9 ** p_ppSwapChain )
		{
			if ( !p_pParameters || !p_ppSwapChain || !p_pParameters->hDeviceWindow )
			{
				return D3DERR_INVALIDCALL;
			}
			// The work is done on a copy, so a refused call leaves the caller's parameters as they
			// were; they are overwritten only on success.
			D3DPRESENT_PARAMETERS l_parameters = *p_pParameters;
			std::shared_ptr< Glx::GlxSurface > l_pWindow = CreateWindowSurface( p_pParameters->hDeviceWindow, l_parameters );
			if ( !l_pWindow )
			{
				return D3DERR_INVALIDCALL;
			}
			Surface * l_pSurface = new Surface( m_pCore, l_pWindow, l_parameters.BackBufferWidth, l_parameters.BackBufferHeight );
			if ( !l_pSurface->IsOk() )
			{
				// Drops the only reference, which destroys the half-made surface.
				l_pSurface->Release();
				return D3DERR_OUTOFVIDEOMEMORY;
			}
			*p_pParameters = l_parameters;
			*p_ppSwapChain = new SwapChain( l_parameters, l_pSurface );
			return D3D_OK;
		}

		HRESULT Device::GetBackBuffer( UINT p_uiSwapChain, UINT p_uiIndex, D3DBACKBUFFER_TYPE p_eType, IDirect3DSurface9 ** p_ppSurface )
		{
			if ( p_uiSwapChain != 0 )
			{
				return D3DERR_INVALIDCALL;
			}
			return m_pImplicit->GetBackBuffer( p_uiIndex, p_eType, p_ppSurface );
		}

		HRESULT Device::SetRenderTarget( DWORD p_dwIndex, IDirect3DSurface9 * p_pSurface )
		{
			// Only back buffers are render targets here, and only target 0.
			Surface * l_pSurface = static_cast< Surface * >( p_pSurface );
			// The core identifies the device: a surface made by another device has a different
			// core and is refused.
			if ( p_dwIndex != 0 || !l_pSurface || &l_pSurface->GetCore() != m_pCore.get() )
			{
				return D3DERR_INVALIDCALL;
			}
			// Comes before any state changes, because glBindFramebuffer acts on the current
			// context; a failure here leaves the old target and viewport in force.
			if ( !m_pCore->MakeCurrent( l_pSurface->GetWindow() ) )
			{
				return D3DERR_INVALIDCALL;
			}
			Assign( m_pRenderTarget, l_pSurface );
			glBindFramebuffer( GL_FRAMEBUFFER, m_pRenderTarget->GetFramebuffer() );
			// A new render target resets the viewport to its whole size.
			m_viewport = D3DVIEWPORT9{ 0, 0, m_pRenderTarget->GetWidth(), m_pRenderTarget->GetHeight(), 0.0f, 1.0f };
			return D3D_OK;
		}

		HRESULT Device::GetRenderTarget( DWORD p_dwIndex, IDirect3DSurface9 ** p_ppSurface )
		{
			if ( p_dwIndex != 0 || !p_ppSurface )
			{
				return D3DERR_INVALIDCALL;
			}
			// The constructor sets the target and SetRenderTarget refuses null, so there is always
			// a surface to count.
			m_pRenderTarget->AddRef();
			*p_ppSurface = m_pRenderTarget;
			return D3D_OK;
		}

		HRESULT Device::Present( RECT const * p_pSource, RECT const * p_pDest, HWND p_hDestWindow, void const * p_pDirtyRegion )
		{
			return m_pImplicit->Present( p_pSource, p_pDest, p_hDestWindow, p_pDirtyRegion, 0 );
		}

		// Only sets a flag and touches no OpenGL. A second BeginScene without an EndScene between
		// them is refused, and so is an EndScene without a scene.
		HRESULT Device::BeginScene()
		{
			if ( m_bInScene )
			{
				return D3DERR_INVALIDCALL;
			}
			m_bInScene = true;
			return D3D_OK;
		}

		HRESULT Device::EndScene()
		{
			if ( !m_bInScene )
			{
				return D3DERR_INVALIDCALL;
			}
			m_bInScene = false;
			return D3D_OK;
		}

		// Prepares OpenGL for output to the render target: context, framebuffer, viewport and
		// depth range. Returns false when the context cannot be made current, and the caller must
		// then issue no OpenGL calls.
		bool Device::_bindTarget()
		{
			// Any drawable will do if the context is already current, because the output goes to
			// the framebuffer object bound next and not to the window.
			if ( !m_pCore->IsCurrent() && !m_pCore->MakeCurrent( m_pRenderTarget->GetWindow() ) )
			{
				return false;
			}
			glBindFramebuffer( GL_FRAMEBUFFER, m_pRenderTarget->GetFramebuffer() );
			// Needed to turn the top-based Y into OpenGL's bottom-based one: with height 600, Y
			// 100 and viewport height 200, the lower edge is 600 - 300 = 300.
			GLint l_height = GLint( m_pRenderTarget->GetHeight() );
			// Direct3D counts viewport rows from the top.
			glViewport( GLint( m_viewport.X ), l_height - GLint( m_viewport.Y + m_viewport.Height ), GLsizei( m_viewport.Width ), GLsizei( m_viewport.Height ) );
			glDepthRange( m_viewport.MinZ, m_viewport.MaxZ );
			return true;
		}

		HRESULT Device::Clear( DWORD p_dwCount, RECT const * p_pRects, DWORD p_dwFlags, D3DCOLOR p_colour, float p_fZ, DWORD p_dwStencil )
		{
			// A rectangle count and a rectangle array must come together or not at all. Zero
			// flags, unknown flags and depths outside 0 to 1 are refused before OpenGL is touched.
			if ( ( p_dwCount != 0 ) != ( p_pRects != nullptr ) || p_dwFlags == 0 || ( p_dwFlags & ~( D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL ) )
				|| p_fZ < 0.0f || p_fZ > 1.0f )
			{
				return D3DERR_INVALIDCALL;
			}
			if ( !_bindTarget() )
			{
				return D3DERR_INVALIDCALL;
			}
			GLbitfield l_mask = 0;
			if ( p_dwFlags & D3DCLEAR_TARGET )
			{
				// D3DCOLOR holds alpha, red, green and blue from the top byte down: 0x808080 gives
				// 128 / 255, about 0.502, for each colour and 0 for alpha.
				glClearColor( float( ( p_colour >> 16 ) & 0xFF ) / 255.0f, float( ( p_colour >> 8 ) & 0xFF ) / 255.0f, float( p_colour & 0xFF ) / 255.0f, float( ( p_colour >> 24 ) & 0xFF ) / 255.0f );
				// glClear obeys the write masks, so a colour mask left by an earlier draw would
				// otherwise keep channels from being cleared. The depth mask below is opened for
				// the same reason.
				glColorMask( GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE );
				l_mask |= GL_COLOR_BUFFER_BIT;
			}
			if ( p_dwFlags & D3DCLEAR_ZBUFFER )
			{
				glClearDepth( p_fZ );
				glDepthMask( GL_TRUE );
				l_mask |= GL_DEPTH_BUFFER_BIT;
			}
			if ( p_dwFlags & D3DCLEAR_STENCIL )
			{
				glClearStencil( GLint( p_dwStencil & 0xFF ) );
				glStencilMask( m_renderStates[D3DRS_STENCILWRITEMASK] );
				l_mask |= GL_STENCIL_BUFFER_BIT;
			}
			// Direct3D clears the viewport, or the given rectangles inside it.
			GLint l_height = GLint( m_pRenderTarget->GetHeight() );
			// glClear ignores the viewport but respects the scissor box, which is therefore used
			// to limit the clear.
			glEnable( GL_SCISSOR_TEST );
			// Cuts a top-based rectangle to the viewport, then flips it. On an 800 x 600 target
			// with a full viewport, left 10, top 20, right 110, bottom 70 becomes glScissor( 10,
			// 530, 100, 50 ).
			auto l_clear = [&]( INT p_left, INT p_top, INT p_right, INT p_bottom )
			{
				INT l_left = std::max< INT >( p_left, INT( m_viewport.X ) );
				INT l_top = std::max< INT >( p_top, INT( m_viewport.Y ) );
				INT l_right = std::min< INT >( p_right, INT( m_viewport.X + m_viewport.Width ) );
				INT l_bottom = std::min< INT >( p_bottom, INT( m_viewport.Y + m_viewport.Height ) );
				// Rectangles that miss the viewport are skipped; their negative size would be an
				// error for glScissor.
				if ( l_right > l_left && l_bottom > l_top )
				{
					glScissor( l_left, l_height - l_bottom, l_right - l_left, l_bottom - l_top );
					glClear( l_mask );
				}
			};
			if ( p_dwCount == 0 )
			{
				l_clear( INT( m_viewport.X ), INT( m_viewport.Y ), INT( m_viewport.X + m_viewport.Width ), INT( m_viewport.Y + m_viewport.Height ) );
			}
			for ( DWORD l_i = 0; l_i < p_dwCount; ++l_i )
			{
				l_clear( p_pRects[l_i].left, p_pRects[l_i].top, p_pRects[l_i].right, p_pRects[l_i].bottom );
			}
			// Left enabled, the last box would also cut off the drawing that follows.
			glDisable( GL_SCISSOR_TEST );
			return D3D_OK;
		}

		// Checks the states whose values are limited to a known range and records the result;
		// nothing reaches OpenGL here.
		HRESULT Device::SetRenderState( D3DRENDERSTATETYPE p_eState, DWORD p_dwValue )
		{
			// The state is used as an array index below, so this check also keeps the write inside
			// m_renderStates.
			if ( p_eState >= D3DRS_LAYER_COUNT )
			{
				return D3DERR_INVALIDCALL;
			}
			switch ( p_eState )
			{
			case D3DRS_ZENABLE:
				// Accepts off and on only; the w-buffer value D3DZB_USEW lies above D3DZB_TRUE and
				// is refused.
				if ( p_dwValue > D3DZB_TRUE )
				{
					return D3DERR_INVALIDCALL;
				}
				break;
			case D3DRS_CULLMODE:
				if ( p_dwValue < D3DCULL_NONE || p_dwValue > D3DCULL_CCW )
				{
					return D3DERR_INVALIDCALL;
				}
				break;
			case D3DRS_ZFUNC:
			case D3DRS_ALPHAFUNC:
				if ( !IsValidCmp( p_dwValue ) )
				{
					return D3DERR_INVALIDCALL;
				}
				break;
			case D3DRS_SRCBLEND:
			case D3DRS_DESTBLEND:
				if ( !IsValidBlend( p_dwValue ) )
				{
					return D3DERR_INVALIDCALL;
				}
				break;
			// Other states are stored as given, without a check of their value.
			default:
				break;
			}
			m_renderStates[p_eState] = p_dwValue;
			return D3D_OK;
		}

		HRESULT Device::GetRenderState( D3DRENDERSTATETYPE p_eState, DWORD * p_pdwValue )
		{
			if ( p_eState >= D3DRS_LAYER_COUNT || !p_pdwValue )
			{
				return D3DERR_INVALIDCALL;
			}
			*p_pdwValue = m_renderStates[p_eState];
			return D3D_OK;
		}

		// Maps a transform state to the member that stores it, so SetTransform and GetTransform
		// accept exactly the same states. Texture transforms are indexed by their distance from
		// D3DTS_TEXTURE0: D3DTS_TEXTURE0 + 3 selects entry 3. Any other state yields null, which
		// both callers turn into an error.
		D3DMATRIX * Device::_findTransform( D3DTRANSFORMSTATETYPE p_eState )
		{
			switch ( DWORD( p_eState ) )
			{
			case D3DTS_WORLD:
				return &m_world;
			case D3DTS_VIEW:
				return &m_view;
			case D3DTS_PROJECTION:
				return &m_projection;
			default:
				if ( p_eState >= D3DTS_TEXTURE0 && p_eState <= D3DTS_TEXTURE7 )
				{
					return &m_textureMatrices[p_eState - D3DTS_TEXTURE0];
				}
				return nullptr;
			}
		}

		HRESULT Device::SetTransform( D3DTRANSFORMSTATETYPE p_eState, D3DMATRIX const * p_pMatrix )
		{
			D3DMATRIX * l_pTarget = _findTransform( p_eState );
			if ( !l_pTarget || !p_pMatrix )
			{
				return D3DERR_INVALIDCALL;
			}
			*l_pTarget = *p_pMatrix;
			return D3D_OK;
		}

		HRESULT Device::GetTransform( D3DTRANSFORMSTATETYPE p_eState, D3DMATRIX * p_pMatrix )
		{
			D3DMATRIX * l_pSource = _findTransform( p_eState );
			if ( !l_pSource || !p_pMatrix )
			{
				return D3DERR_INVALIDCALL;
			}
			*p_pMatrix = *l_pSource;
			return D3D_OK;
		}

		HRESULT Device::SetViewport( D3DVIEWPORT9 const * p_pViewport )
		{
			// The sums are made in 64 bits: an X of 0xFFFFFFFF with a Width of 2 would wrap to 1
			// in 32 bits and pass. The depth test is written as a negated condition so that NaN
			// fails it too.
			if ( !p_pViewport || p_pViewport->Width == 0 || p_pViewport->Height == 0
				|| uint64_t( p_pViewport->X ) + p_pViewport->Width > m_pRenderTarget->GetWidth()
				|| uint64_t( p_pViewport->Y ) + p_pViewport->Height > m_pRenderTarget->GetHeight()
				|| !( p_pViewport->MinZ >= 0.0f && p_pViewport->MinZ <= 1.0f && p_pViewport->MaxZ >= 0.0f && p_pViewport->MaxZ <= 1.0f ) )
			{
				return D3DERR_INVALIDCALL;
			}
			m_viewport = *p_pViewport;
			return D3D_OK;
		}

		HRESULT Device::GetViewport( D3DVIEWPORT9 * p_pViewport )
		{
			if ( !p_pViewport )
			{
				return D3DERR_INVALIDCALL;
			}
			*p_pViewport = m_viewport;
			return D3D_OK;
		}

		// Validates the light by type, then copies it into its slot. Any index is possible, since
		// the slots live in a map.
		HRESULT Device::SetLight( DWORD p_dwIndex, D3DLIGHT9 const * p_pLight )
		{
			if ( !p_pLight )
			{
				return D3DERR_INVALIDCALL;
			}
			D3DLIGHT9 const & l_light = *p_pLight;
			bool l_bValid = l_light.Type >= D3DLIGHT_POINT && l_light.Type <= D3DLIGHT_DIRECTIONAL;
			// A directional light has no position, so range and attenuation do not matter for it.
			// For the others at least one attenuation factor must be above zero, as their sum over
			// distance is a divisor.
			if ( l_light.Type != D3DLIGHT_DIRECTIONAL )
			{
				l_bValid = l_bValid && l_light.Range >= 0.0f && l_light.Attenuation0 >= 0.0f && l_light.Attenuation1 >= 0.0f && l_light.Attenuation2 >= 0.0f
					&& ( l_light.Attenuation0 + l_light.Attenuation1 + l_light.Attenuation2 ) > 0.0f;
			}
			if ( l_light.Type != D3DLIGHT_POINT )
			{
				// The squared length is enough to rule out a zero vector; the direction need not
				// be normalised.
				float l_fLength = l_light.Direction.x * l_light.Direction.x + l_light.Direction.y * l_light.Direction.y + l_light.Direction.z * l_light.Direction.z;
				l_bValid = l_bValid && l_fLength > 0.0f;
			}
			if ( l_light.Type == D3DLIGHT_SPOT )
			{
				// The inner cone may not be wider than the outer one, and the outer one may not
				// exceed pi radians.
				l_bValid = l_bValid && l_light.Theta >= 0.0f && l_light.Theta <= l_light.Phi && l_light.Phi <= 3.14159274f;
			}
			if ( !l_bValid )
			{
				return D3DERR_INVALIDCALL;
			}
			auto l_it = m_lights.find( p_dwIndex );
			if ( l_it == m_lights.end() )
			{
				// A new light starts switched off. Setting an existing one below replaces its
				// description only, so a light that is on stays on.
				m_lights.emplace( p_dwIndex, LightSlot{ l_light, false } );
			}
			else
			{
				l_it->second.m_light = l_light;
			}
			return D3D_OK;
		}

		// Fails for an index that neither SetLight nor LightEnable has touched.
		HRESULT Device::GetLight( DWORD p_dwIndex, D3DLIGHT9 * p_pLight )
		{
			auto l_it = m_lights.find( p_dwIndex );
			if ( !p_pLight || l_it == m_lights.end() )
			{
				return D3DERR_INVALIDCALL;
			}
			*p_pLight = l_it->second.m_light;
			return D3D_OK;
		}

		HRESULT Device::LightEnable( DWORD p_dwIndex, BOOL p_bEnable )
		{
			auto l_it = m_lights.find( p_dwIndex );
			if ( l_it == m_lights.end() )
			{
				// Enabling a light never set gives it Direct3D's default: a white directional light along +z.
				D3DLIGHT9 l_light;
				std::memset( &l_light, 0, sizeof( l_light ) );
				l_light.Type = D3DLIGHT_DIRECTIONAL;
				l_light.Diffuse = D3DCOLORVALUE{ 1.0f, 1.0f, 1.0f, 0.0f };
				l_light.Direction = D3DVECTOR{ 0.0f, 0.0f, 1.0f };
				// The slot is created even when p_bEnable is FALSE, so GetLight succeeds for this
				// index from now on.
				l_it = m_lights.emplace( p_dwIndex, LightSlot{ l_light, false } ).first;
			}
			// Any nonzero value counts as on; GetLightEnable reports it back as TRUE.
			l_it->second.m_bEnabled = p_bEnable != FALSE;
			return D3D_OK;
		}

		HRESULT Device::GetLightEnable( DWORD p_dwIndex, BOOL * p_pbEnable )
		{
			auto l_it = m_lights.find( p_dwIndex );
			if ( !p_pbEnable || l_it == m_lights.end() )
			{
				return D3DERR_INVALIDCALL;
			}
			*p_pbEnable = l_it->second.m_bEnabled ? TRUE : FALSE;
			return D3D_OK;
		}

		HRESULT Device::SetMaterial( D3DMATERIAL9 const * p_pMaterial )
		{
			if ( !p_pMaterial )
			{
				return D3DERR_INVALIDCALL;
			}
			// Copied without range checks, so the caller's structure can be reused at once.
			m_material = *p_pMaterial;
			return D3D_OK;
		}

		HRESULT Device::GetMaterial( D3DMATERIAL9 * p_pMaterial )
		{
			if ( !p_pMaterial )
			{
				return D3DERR_INVALIDCALL;
			}
			*p_pMaterial = m_material;
			return D3D_OK;
		}

		HRESULT Device::SetTexture( DWORD p_dwStage, IDirect3DTexture9 * p_pTexture )
		{
			if ( p_dwStage >= StageCount )
			{
				return D3DERR_INVALIDCALL;
			}
			// Null empties the stage. Otherwise the device holds a reference, so a texture its
			// owner releases stays valid while it is bound.
			Assign( m_textures[p_dwStage], static_cast< Texture * >( p_pTexture ) );
			return D3D_OK;
		}

		HRESULT Device::SetTextureStageState( DWORD p_dwStage, D3DTEXTURESTAGESTATETYPE p_eType, DWORD p_dwValue )
		{
			// Stage states are numbered from 1, so type 0 is refused and the first array entry
			// stays unused.
			if ( p_dwStage >= StageCount || p_eType == 0 || p_eType >= D3DTSS_LAYER_COUNT )
			{
				return D3DERR_INVALIDCALL;
			}
			// Only the operations from D3DTOP_DISABLE to D3DTOP_ADDSIGNED are accepted;
			// D3DTOP_ADDSIGNED2X, the next one, is already refused. Arguments and other states are
			// stored unchecked.
			if ( ( p_eType == D3DTSS_COLOROP || p_eType == D3DTSS_ALPHAOP ) && ( p_dwValue < D3DTOP_DISABLE || p_dwValue > D3DTOP_ADDSIGNED ) )
			{
				return D3DERR_INVALIDCALL;
			}
			m_stageStates[p_dwStage][p_eType] = p_dwValue;
			return D3D_OK;
		}

		HRESULT Device::GetTextureStageState( DWORD p_dwStage, D3DTEXTURESTAGESTATETYPE p_eType, DWORD * p_pdwValue )
		{
			if ( p_dwStage >= StageCount || p_eType == 0 || p_eType >= D3DTSS_LAYER_COUNT || !p_pdwValue )
			{
				return D3DERR_INVALIDCALL;
			}
			*p_pdwValue = m_stageStates[p_dwStage][p_eType];
			return D3D_OK;
		}

		HRESULT Device::SetSamplerState( DWORD p_dwSampler, D3DSAMPLERSTATETYPE p_eType, DWORD p_dwValue )
		{
			if ( p_dwSampler >= StageCount || p_eType == 0 || p_eType >= D3DSAMP_LAYER_COUNT )
			{
				return D3DERR_INVALIDCALL;
			}
			if ( ( p_eType == D3DSAMP_ADDRESSU || p_eType == D3DSAMP_ADDRESSV || p_eType == D3DSAMP_ADDRESSW ) && ( p_dwValue < D3DTADDRESS_WRAP || p_dwValue > D3DTADDRESS_BORDER + 1 ) )
			{
				return D3DERR_INVALIDCALL;
			}
			// The value is unsigned and D3DTEXF_NONE is 0, so only the upper end needs a test.
			if ( ( p_eType == D3DSAMP_MAGFILTER || p_eType == D3DSAMP_MINFILTER || p_eType == D3DSAMP_MIPFILTER ) && p_dwValue > D3DTEXF_ANISOTROPIC )
			{
				return D3DERR_INVALIDCALL;
			}
			m_samplerStates[p_dwSampler][p_eType] = p_dwValue;
			return D3D_OK;
		}

		HRESULT Device::GetSamplerState( DWORD p_dwSampler, D3DSAMPLERSTATETYPE p_eType, DWORD * p_pdwValue )
		{
			if ( p_dwSampler >= StageCount || p_eType == 0 || p_eType >= D3DSAMP_LAYER_COUNT || !p_pdwValue )
			{
				return D3DERR_INVALIDCALL;
			}
			*p_pdwValue = m_samplerStates[p_dwSampler][p_eType];
			return D3D_OK;
		}

		HRESULT Device::CreateTexture( UINT p_uiWidth, UINT p_uiHeight, UINT p_uiLevels, DWORD p_dwUsage, D3DFORMAT p_eFormat, D3DPOOL p_ePool, IDirect3DTexture9 ** p_ppTexture, void * p_pSharedHandle )
		{
			FormatInfo const * l_pFormat = FindTextureFormat( p_eFormat );
			// Usage flags other than automatic mipmaps and dynamic are refused, a render target
			// texture among them. The error paths do not write *p_ppTexture, so callers should set
			// it to null beforehand.
			if ( !p_ppTexture || p_pSharedHandle || p_uiWidth == 0 || p_uiHeight == 0 || p_uiWidth > MaxTextureSize || p_uiHeight > MaxTextureSize
				|| ( p_ePool != D3DPOOL_DEFAULT && p_ePool != D3DPOOL_MANAGED ) || ( p_dwUsage & ~( D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DYNAMIC ) ) )
			{
				return D3DERR_INVALIDCALL;
			}
			// An unknown format and a compressed one with automatic mipmaps are turned down before
			// anything is allocated.
			if ( !l_pFormat || ( l_pFormat->m_bCompressed && ( p_dwUsage & D3DUSAGE_AUTOGENMIPMAP ) ) )
			{
				return D3DERR_INVALIDCALL;
			}
			Texture * l_pTexture = new Texture( m_pCore, p_uiWidth, p_uiHeight, p_uiLevels, p_dwUsage, *l_pFormat );
			// The constructor reports trouble through IsOk; the Release that follows drops the
			// only reference and so deletes the object.
			if ( !l_pTexture->IsOk() )
			{
				l_pTexture->Release();
				return D3DERR_OUTOFVIDEOMEMORY;
			}
			*p_ppTexture = l_pTexture;
			return D3D_OK;
		}

		// p_uiLength is in bytes, from 1 up to 1 << 30 = 1073741824. The unnamed parameter, the
		// vertex format code, is ignored: the layout comes from the vertex declaration.
		HRESULT Device::CreateVertexBuffer( UINT p_uiLength, DWORD p_dwUsage, DWORD, D3DPOOL p_ePool, IDirect3DVertexBuffer9 ** p_ppBuffer, void * p_pSharedHandle )
		{
			if ( !p_ppBuffer || p_pSharedHandle || p_uiLength == 0 || p_uiLength > MaxBufferSize || ( p_ePool != D3DPOOL_DEFAULT && p_ePool != D3DPOOL_MANAGED ) )
			{
				return D3DERR_INVALIDCALL;
			}
			VertexBuffer * l_pBuffer = new VertexBuffer( m_pCore, p_uiLength, p_dwUsage );
			if ( !l_pBuffer->GetStorage().IsOk() )
			{
				l_pBuffer->Release();
				return D3DERR_OUTOFVIDEOMEMORY;
			}
			*p_ppBuffer = l_pBuffer;
			return D3D_OK;
		}

		HRESULT Device::CreateIndexBuffer( UINT p_uiLength, DWORD p_dwUsage, D3DFORMAT p_eFormat, D3DPOOL p_ePool, IDirect3DIndexBuffer9 ** p_ppBuffer, void * p_pSharedHandle )
		{
			// Indices are 16 or 32 bits wide; the format is handed to the buffer because the
			// length in bytes alone does not tell how many indices it holds.
			if ( !p_ppBuffer || p_pSharedHandle || p_uiLength == 0 || p_uiLength > MaxBufferSize || ( p_eFormat != D3DFMT_INDEX16 && p_eFormat != D3DFMT_INDEX32 )
				|| ( p_ePool != D3DPOOL_DEFAULT && p_ePool != D3DPOOL_MANAGED ) )
			{
				return D3DERR_INVALIDCALL;
			}
			IndexBuffer * l_pBuffer = new IndexBuffer( m_pCore, p_uiLength, p_dwUsage, p_eFormat );
			if ( !l_pBuffer->GetStorage().IsOk() )
			{
				l_pBuffer->Release();
				return D3DERR_OUTOFVIDEOMEMORY;
			}
			*p_ppBuffer = l_pBuffer;
			return D3D_OK;
		}

		HRESULT Device::CreateVertexDeclaration( D3DVERTEXELEMENT9 const * p_pElements, IDirect3DVertexDeclaration9 ** p_ppDeclaration )
		{
			// At most 64 elements before the end marker.
			constexpr std::size_t MaxElements = 64;
			if ( !p_pElements || !p_ppDeclaration )
			{
				return D3DERR_INVALIDCALL;
			}
			std::vector< D3DVERTEXELEMENT9 > l_elements;
			// Stream 0xFF marks the end. A list without the marker is refused at its 65th element
			// at the latest, which bounds how far the loop reads.
			for ( std::size_t l_i = 0; p_pElements[l_i].Stream != 0xFF; ++l_i )
			{
				D3DVERTEXELEMENT9 const & l_element = p_pElements[l_i];
				bool l_bKnownUsage = l_element.Usage == D3DDECLUSAGE_POSITION || l_element.Usage == D3DDECLUSAGE_NORMAL || l_element.Usage == D3DDECLUSAGE_TEXCOORD
					|| l_element.Usage == D3DDECLUSAGE_TANGENT || l_element.Usage == D3DDECLUSAGE_COLOR;
				// Offsets must be multiples of 4 and texture coordinate sets must belong to an
				// existing stage. The type check relies on the four float types coming before
				// D3DDECLTYPE_D3DCOLOR.
				if ( l_elements.size() == MaxElements || l_element.Stream >= 16 || l_element.Type > D3DDECLTYPE_D3DCOLOR || l_element.Method != D3DDECLMETHOD_DEFAULT
					|| !l_bKnownUsage || ( l_element.Usage == D3DDECLUSAGE_TEXCOORD && l_element.UsageIndex >= StageCount ) || l_element.Offset % 4 )
				{
					return D3DERR_INVALIDCALL;
				}
				for ( auto const & l_other : l_elements )
				{
					// Usage and index together must be unique: texture coordinates 0 and 1 can
					// stand side by side, two sets numbered 0 cannot.
					if ( l_other.Usage == l_element.Usage && l_other.UsageIndex == l_element.UsageIndex )
					{
						return D3DERR_INVALIDCALL;
					}
				}
				l_elements.push_back( l_element );
			}
			*p_ppDeclaration = new VertexDeclaration( std::move( l_elements ) );
			return D3D_OK;
		}

		HRESULT Device::SetStreamSource( UINT p_uiStream, IDirect3DVertexBuffer9 * p_pBuffer, UINT p_uiOffset, UINT p_uiStride )
		{
			// One stream: the engine's layouts all use stream 0.
			if ( p_uiStream != 0 || p_uiOffset % 4 || ( p_pBuffer && p_uiStride == 0 ) )
			{
				return D3DERR_INVALIDCALL;
			}
			// A null buffer unbinds the stream and may come with a stride of 0; a real one needs a
			// stride to step from vertex to vertex.
			Assign( m_stream.m_pBuffer, static_cast< VertexBuffer * >( p_pBuffer ) );
			m_stream.m_uiOffset = p_uiOffset;
			m_stream.m_uiStride = p_uiStride;
			return D3D_OK;
		}

		HRESULT Device::SetIndices( IDirect3DIndexBuffer9 * p_pBuffer )
		{
			// Null unbinds the indices; the reference held here keeps a bound buffer alive after
			// its owner releases it.
			Assign( m_pIndices, static_cast< IndexBuffer * >( p_pBuffer ) );
			return D3D_OK;
		}

		HRESULT Device::SetVertexDeclaration( IDirect3DVertexDeclaration9 * p_pDeclaration )
		{
			Assign( m_pDeclaration, static_cast< VertexDeclaration * >( p_pDeclaration ) );
			return D3D_OK;
		}

		HRESULT Device::CreateVertexShader( DWORD const * p_pFunction, IDirect3DVertexShader9 ** p_ppShader )
		{
			if ( !p_ppShader )
			{
				return D3DERR_INVALIDCALL;
			}
			*p_ppShader = nullptr;
			// The pointer is looked up among the compiled shaders rather than read as Direct3D
			// bytecode. The output was set to null first, so it stays null if the lookup fails or
			// finds a shader for the other stage.
			auto l_pCompiled = FindCompiledShader( p_pFunction );
			if ( !l_pCompiled || l_pCompiled->GetStage() != Shader::eSTAGE::eVERTEX )
			{
				LogError( "CreateVertexShader: the code is not a vertex shader compiled by D3DXCompileShader" );
				return D3DERR_INVALIDCALL;
			}
			*p_ppShader = new VertexShader( m_pCore, std::move( l_pCompiled ) );
			return D3D_OK;
		}

		HRESULT Device::CreatePixelShader( DWORD const * p_pFunction, IDirect3DPixelShader9 ** p_ppShader )
		{
			if ( !p_ppShader )
			{
				return D3DERR_INVALIDCALL;
			}
			*p_ppShader = nullptr;
			auto l_pCompiled = FindCompiledShader( p_pFunction );
			// Pixel shaders carry the stage name eFRAGMENT here, after OpenGL's term.
			if ( !l_pCompiled || l_pCompiled->GetStage() != Shader::eSTAGE::eFRAGMENT )
			{
				LogError( "CreatePixelShader: the code is not a pixel shader compiled by D3DXCompileShader" );
				return D3DERR_INVALIDCALL;
			}
			*p_ppShader = new PixelShader( m_pCore, std::move( l_pCompiled ) );
			return D3D_OK;
		}

		HRESULT Device::SetVertexShader( IDirect3DVertexShader9 * p_pShader )
		{
			// Null unbinds the shader and gives its reference back.
			Assign( m_pVertexShader, static_cast< VertexShader * >( p_pShader ) );
			return D3D_OK;
		}

		HRESULT Device::SetPixelShader( IDirect3DPixelShader9 * p_pShader )
		{
			// Set independently of the vertex shader, so one stage can have a shader while the
			// other has none.
			Assign( m_pPixelShader, static_cast< PixelShader * >( p_pShader ) );
			return D3D_OK;
		}
	}
}

/*
 * Turns a texture unit's image into a Direct3D texture and applies the unit's states around a
 * draw. Initialise creates the texture and copies the pixels into its top level; Render sets the
 * texture, blending and alpha test for the unit's stage; EndRender undoes the texture and the
 * alpha test. Render leaves the pipeline in the unit's texture matrix mode, so EndRender must
 * follow it before model-view transforms are made. m_pTexture is owned here and is null before
 * Initialise and after a failure.
 */
#include "D3d9Backend/Dx9TextureRenderer.h"

#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9Enum.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/Pipeline.h"

#include "trivetutils/Colour.h"
#include "trivetutils/PixelFormat.h"

#include <algorithm>
#include <cstring>

namespace Trivet3D
{
	Dx9TextureRenderer::Dx9TextureRenderer( SceneManager * p_pSceneManager )
		: TextureRenderer( p_pSceneManager )
		, m_pTexture( nullptr )
	{
	}

	Dx9TextureRenderer::~Dx9TextureRenderer()
	{
		Cleanup();
	}

	void Dx9TextureRenderer::Cleanup()
	{
		if ( m_pTexture )
		{
			m_pTexture->Release();
			m_pTexture = nullptr;
		}
	}

	// Copies row by row because the locked surface may pad its rows while the source is tightly
	// packed. With rows of 9 bytes and a pitch of 12, row 2 is read from byte 18 and written at
	// byte 24.
	void Dx9TextureRenderer::CopyRows( unsigned char * p_pDestination, int p_iPitch, unsigned char const * p_pSource, unsigned int p_uiRowBytes, unsigned int p_uiRows )
	{
		for ( unsigned int l_uiRow = 0; l_uiRow < p_uiRows; ++l_uiRow )
		{
			std::memcpy( p_pDestination + std::size_t( l_uiRow ) * std::size_t( p_iPitch ), p_pSource + std::size_t( l_uiRow ) * p_uiRowBytes, p_uiRowBytes );
		}
	}

	bool Dx9TextureRenderer::Initialise()
	{
		// The old texture is released first, so a repeated call does not leak it.
		Cleanup();
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		IDirect3D9 * l_pD3d = D3d9Backend::GetD3dObject();
		if ( !m_pTarget || !l_pDevice || !l_pD3d )
		{
			return false;
		}
		D3DFORMAT l_eFormat = Dx9Enum::GetPixelFormat( m_pTarget->GetPixelFormat() );
		if ( l_eFormat == D3DFMT_DXT1 || l_eFormat == D3DFMT_DXT3 || l_eFormat == D3DFMT_DXT5 )
		{
			// Images reach the engine uncompressed: a compressed format here has no matching pixels.
			Logger::LogError( "Dx9TextureRenderer :: Initialise - Compressed pixel format %d refused", int( m_pTarget->GetPixelFormat() ) );
			return false;
		}
		// The comparison is with D3D_OK itself, not SUCCEEDED: a format without automatic mipmaps
		// is reported with another success code.
		bool l_bAutoGen = l_pD3d->CheckDeviceFormat( D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, l_eFormat ) == D3D_OK;
		l_pDevice->SetSamplerState( 0, D3DSAMP_ADDRESSU, Dx9Enum::GetWrapMode( m_pTarget->GetWrapMode( 0 ) ) );
		l_pDevice->SetSamplerState( 0, D3DSAMP_ADDRESSV, Dx9Enum::GetWrapMode( m_pTarget->GetWrapMode( 1 ) ) );
		l_pDevice->SetSamplerState( 0, D3DSAMP_MINFILTER, Dx9Enum::GetInterpolationMode( m_pTarget->GetInterpolationMode( 0 ) ) );
		l_pDevice->SetSamplerState( 0, D3DSAMP_MAGFILTER, Dx9Enum::GetInterpolationMode( m_pTarget->GetInterpolationMode( 1 ) ) );
		l_pDevice->SetSamplerState( 0, D3DSAMP_MIPFILTER, D3DTEXF_NONE );
		unsigned int l_uiWidth = m_pTarget->GetWidth();
		unsigned int l_uiHeight = m_pTarget->GetHeight();
		// Zero levels asks for the full mipmap chain. The managed pool lets the texture be locked
		// directly and keeps its contents through a device reset.
		if ( FAILED( l_pDevice->CreateTexture( l_uiWidth, l_uiHeight, 0, l_bAutoGen ? D3DUSAGE_AUTOGENMIPMAP : 0, l_eFormat, D3DPOOL_MANAGED, &m_pTexture, nullptr ) ) || !m_pTexture )
		{
			m_pTexture = nullptr;
			Logger::LogError( "Dx9TextureRenderer :: Initialise - CreateTexture failed for %ux%u, format %d", l_uiWidth, l_uiHeight, int( l_eFormat ) );
			return false;
		}
		unsigned int l_uiRowBytes = l_uiWidth * Trivet::Resources::GetBytesPerPixel( m_pTarget->GetPixelFormat() );
		unsigned char const * l_pPixels = m_pTarget->GetImagePixels();
		// Without pixels or with an empty size the copy is skipped, and the call still succeeds
		// with the texture created.
		if ( l_uiRowBytes && l_uiHeight && l_pPixels )
		{
			D3DLOCKED_RECT l_locked;
			RECT const l_rect{ 0, 0, INT( l_uiWidth ), INT( l_uiHeight ) };
			if ( FAILED( m_pTexture->LockRect( 0, &l_locked, &l_rect, 0 ) ) )
			{
				Logger::LogError( "Dx9TextureRenderer :: Initialise - LockRect failed" );
				Cleanup();
				return false;
			}
			// A row longer than the pitch would run into the next row and, on the last one, past
			// the surface. A negative pitch counts as 0 and is refused as well.
			if ( l_uiRowBytes > unsigned( std::max( 0, l_locked.Pitch ) ) )
			{
				Logger::LogError( "Dx9TextureRenderer :: Initialise - Rows of %u bytes do not fit a pitch of %d", l_uiRowBytes, l_locked.Pitch );
				// The surface is unlocked before Cleanup releases the texture.
				m_pTexture->UnlockRect( 0 );
				Cleanup();
				return false;
			}
			CopyRows( static_cast< unsigned char * >( l_locked.pBits ), l_locked.Pitch, l_pPixels, l_uiRowBytes, l_uiHeight );
			m_pTexture->UnlockRect( 0 );
		}
		return true;
	}

	void Dx9TextureRenderer::Render()
	{
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		if ( !l_pDevice || !m_pTarget )
		{
			return;
		}
		DWORD l_dwStage = m_pTarget->GetIndex();
		l_pDevice->SetTexture( l_dwStage, m_pTexture );
		l_pDevice->SetRenderState( D3DRS_TEXTUREFACTOR, m_pTarget->GetPrimaryColour().ConvertToARGB() );
		// Mode 0 leaves the stage's colour operation and arguments as they are; the alpha mode
		// below works the same way.
		if ( m_pTarget->GetRgbMode() != 0 )
		{
			l_pDevice->SetTextureStageState( l_dwStage, D3DTSS_COLOROP, Dx9Enum::GetRgbOperation( m_pTarget->GetRgbMode() ) );
			l_pDevice->SetTextureStageState( l_dwStage, D3DTSS_COLORARG1, Dx9Enum::GetTextureArgument( m_pTarget->GetRgbArgument( 0 ) ) );
			l_pDevice->SetTextureStageState( l_dwStage, D3DTSS_COLORARG2, Dx9Enum::GetTextureArgument( m_pTarget->GetRgbArgument( 1 ) ) );
		}
		if ( m_pTarget->GetAlpMode() != 0 )
		{
			l_pDevice->SetTextureStageState( l_dwStage, D3DTSS_ALPHAOP, Dx9Enum::GetAlphaOperation( m_pTarget->GetAlpMode() ) );
			l_pDevice->SetTextureStageState( l_dwStage, D3DTSS_ALPHAARG1, Dx9Enum::GetTextureArgument( m_pTarget->GetAlpArgument( 0 ) ) );
			l_pDevice->SetTextureStageState( l_dwStage, D3DTSS_ALPHAARG2, Dx9Enum::GetTextureArgument( m_pTarget->GetAlpArgument( 1 ) ) );
		}
		if ( m_pTarget->GetAlphaFunc() != TextureUnit::eAlphaAlways )
		{
			l_pDevice->SetRenderState( D3DRS_ALPHATESTENABLE, TRUE );
			l_pDevice->SetRenderState( D3DRS_ALPHAFUNC, Dx9Enum::GetComparisonFunc( m_pTarget->GetAlphaFunc() ) );
			// Direct3D takes the reference as a number from 0 to 255, and the fraction is cut off:
			// 0.5 gives 127.5, stored as 127.
			l_pDevice->SetRenderState( D3DRS_ALPHAREF, DWORD( int( m_pTarget->GetAlphaValue() * 255.0f ) ) );
		}
		// The stage number selects the matching texture matrix, which starts from identity so that
		// nothing carries over from an earlier draw.
		Pipeline::MatrixMode( Pipeline::eMATRIX_MODE( Pipeline::eTexture0 + int( l_dwStage ) ) );
		Pipeline::LoadIdentity();
	}

	void Dx9TextureRenderer::EndRender()
	{
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		// The matrix mode goes back to model-view before the early return, so it is restored even
		// without a device or a target.
		Pipeline::MatrixMode( Pipeline::eModelView );
		if ( !l_pDevice || !m_pTarget )
		{
			return;
		}
		// This repeats Render's condition, so the unit's alpha function must not change between
		// the two calls, or the alpha test could stay enabled.
		if ( m_pTarget->GetAlphaFunc() != TextureUnit::eAlphaAlways )
		{
			l_pDevice->SetRenderState( D3DRS_ALPHATESTENABLE, FALSE );
		}
		l_pDevice->SetTexture( m_pTarget->GetIndex(), nullptr );
	}
}

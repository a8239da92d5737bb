/*
 * Uploads a texture unit's image to OpenGL 3 and binds it for drawing. The constructor and
 * Initialise both store this class's steps in inherited member function pointers, and Initialise
 * then runs the upload through one of them. The upload first turns the pixel format and wrap modes
 * into values a core context accepts. _render3 and _endRender3 work as a pair around a draw: the
 * second takes back the matrix mode chosen by the first.
 */
#include <GL/glew.h>

#include "OglCoreBackend/Gl3TextureRenderer.h"

#include "GlCommon/GlEnum.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/render_system/RenderSystem.h"

namespace Trivet3D
{
	Gl3TextureRenderer::Gl3TextureRenderer( SceneManager * p_pSceneManager )
		: GlTextureRenderer( p_pSceneManager )
	{
		_install();
	}

	Gl3TextureRenderer::~Gl3TextureRenderer()
	{
	}

	bool Gl3TextureRenderer::Initialise()
	{
		// Stores the pointers again, so the call below lands in _initialise3 whatever they held
		// before.
		_install();
		return ( this->*m_pfnInitialise )();
	}

	Gl3TextureRenderer::CoreFormat Gl3TextureRenderer::GetCoreFormat( Trivet::Resources::ePIXEL_FORMAT p_eFormat )
	{
		GlEnum::PixelFormat const & l_format = GlEnum::GetPixelFormat( p_eFormat );
		CoreFormat l_return{ l_format.m_uiFormat, l_format.m_uiInternal, l_format.m_uiType, 0 };

		// The luminance formats are gone from core contexts, so they go up as red or red-green
		// data; the channel count tells _initialise3 which swizzle to set.
		switch ( l_format.m_uiInternal )
		{
		case GL_LUMINANCE4:
		case GL_LUMINANCE8:
			l_return = CoreFormat{ GL_RED, GL_R8, GL_UNSIGNED_BYTE, 1 };
			break;

		case GL_LUMINANCE4_ALPHA4:
		case GL_LUMINANCE8_ALPHA8:
			l_return = CoreFormat{ GL_RG, GL_RG8, GL_UNSIGNED_BYTE, 2 };
			break;

		default:
			if ( l_format.m_uiType == 0 )
			{
				// The compressed formats hold decoded pixels.
				l_return = CoreFormat{ l_format.m_uiFormat, GL_RGBA8, GL_UNSIGNED_BYTE, 0 };
			}

			break;
		}

		return l_return;
	}

	uint32_t Gl3TextureRenderer::GetCoreWrapMode( TextureUnit::eWRAP_MODE p_eMode )
	{
		uint32_t l_uiMode = GlEnum::GetWrapMode( p_eMode );
		// GL_CLAMP is an invalid enum in a core context; the other modes pass through unchanged.
		return l_uiMode == GL_CLAMP ? GL_CLAMP_TO_EDGE : l_uiMode;
	}

	void Gl3TextureRenderer::_install()
	{
		m_pfnInitialise = static_cast< BoolFunction >( &Gl3TextureRenderer::_initialise3 );
		m_pfnRender = static_cast< VoidFunction >( &Gl3TextureRenderer::_render3 );
		m_pfnEndRender = static_cast< VoidFunction >( &Gl3TextureRenderer::_endRender3 );
		m_pfnCleanup = &Gl3TextureRenderer::_cleanup;
	}

	bool Gl3TextureRenderer::_initialise3()
	{
		if ( !m_pTarget )
		{
			return false;
		}

		// Must come before m_uiTextureName is overwritten, or the name from an earlier call would
		// be lost.
		_cleanup();
		GLuint l_uiName = 0;
		glGenTextures( 1, &l_uiName );

		if ( l_uiName == 0 )
		{
			Logger::LogError( "GlTextureRenderer :: Initialise - Not a valid texture name" );
			return false;
		}

		m_uiTextureName = l_uiName;
		GLenum l_eTarget = GlEnum::GetTextureDimension( m_pTarget->GetTextureType() );
		glBindTexture( l_eTarget, m_uiTextureName );
		glTexParameteri( l_eTarget, GL_TEXTURE_WRAP_S, GLint( GetCoreWrapMode( m_pTarget->GetWrapMode( 0 ) ) ) );
		glTexParameteri( l_eTarget, GL_TEXTURE_WRAP_T, GLint( GetCoreWrapMode( m_pTarget->GetWrapMode( 1 ) ) ) );
		glTexParameteri( l_eTarget, GL_TEXTURE_MIN_FILTER, GLint( GlEnum::GetInterpolationMode( m_pTarget->GetInterpolationMode( 0 ) ) ) );
		glTexParameteri( l_eTarget, GL_TEXTURE_MAG_FILTER, GLint( GlEnum::GetInterpolationMode( m_pTarget->GetInterpolationMode( 1 ) ) ) );
		CoreFormat const l_format = GetCoreFormat( m_pTarget->GetPixelFormat() );

		if ( l_format.m_iLuminanceChannels )
		{
			// Sampling spreads red over the three colours. A stored (0.5, 0.25) reads as (0.5,
			// 0.5, 0.5, 0.25) with two channels; a stored 0.5 reads as (0.5, 0.5, 0.5, 1) with
			// one.
			GLint const l_swizzle[4] = { GL_RED, GL_RED, GL_RED, l_format.m_iLuminanceChannels == 2 ? GL_GREEN : GL_ONE };
			glTexParameteriv( l_eTarget, GL_TEXTURE_SWIZZLE_RGBA, l_swizzle );
		}

		// Rows of odd widths are not padded.
		glPixelStorei( GL_UNPACK_ALIGNMENT, 1 );
		glTexImage2D( l_eTarget, 0, GLint( l_format.m_uiInternal ), GLsizei( m_pTarget->GetWidth() ), GLsizei( m_pTarget->GetHeight() ), 0, l_format.m_uiFormat, l_format.m_uiType, m_pTarget->GetImagePixels() );
		// Back to GL's default, under which a row of 3 one-byte texels would be read as 4 bytes.
		glPixelStorei( GL_UNPACK_ALIGNMENT, 4 );

		if ( glGenerateMipmap )
		{
			glGenerateMipmap( l_eTarget );
		}

		return true;
	}

	void Gl3TextureRenderer::_render3()
	{
		if ( !m_pTarget )
		{
			return;
		}

		glActiveTexture( GL_TEXTURE0 + m_pTarget->GetIndex() );
		// Without a texture name, 0 is bound, so the unit does not keep the texture of an earlier
		// draw.
		glBindTexture( GlEnum::GetTextureDimension( m_pTarget->GetTextureType() ), m_uiTextureName == NoName ? 0 : m_uiTextureName );

		// Units from MatrixUnitCount up get no texture matrix, and the matrix mode is left alone
		// for them.
		if ( m_pTarget->GetIndex() < MatrixUnitCount )
		{
			Pipeline::MatrixMode( Pipeline::eMATRIX_MODE( Pipeline::eTexture0 + m_pTarget->GetIndex() ) );
			Pipeline::LoadIdentity();
		}
	}

	void Gl3TextureRenderer::_endRender3()
	{
		if ( !m_pTarget )
		{
			return;
		}

		// _render3 may leave a texture matrix selected; without this, later matrix calls would
		// change that one instead of the model view.
		Pipeline::MatrixMode( Pipeline::eModelView );
		glActiveTexture( GL_TEXTURE0 + m_pTarget->GetIndex() );
	}
}

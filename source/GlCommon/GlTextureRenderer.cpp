/*
 * Owns the OpenGL texture object of one texture unit and sets the fixed-function state needed to
 * draw with it. Initialise creates the object and uploads the image, Render binds it and switches
 * the state on, and EndRender switches off what was enabled. EndRender reads the unit's settings
 * again to decide what to disable, so they must not change between the two calls. The public
 * methods go through member pointers, and the texture name they share is NoName whenever no object
 * is held. An OpenGL context has to be current for the OpenGL calls, including those made on
 * destruction.
 */
#include "GlCommon/GlTextureRenderer.h"

#include "GlCommon/GlEnum.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/TextureEnvironment.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include <GL/glew.h>

namespace Trivet3D
{
	GlTextureRenderer::GlTextureRenderer( SceneManager * p_pSceneManager )
		: TextureRenderer( p_pSceneManager )
		, m_uiTextureName( NoName )
	{
		_installDefaults();
	}

	// After an explicit Cleanup this deletes nothing more, since the name is NoName by then.
	GlTextureRenderer::~GlTextureRenderer()
	{
		( this->*m_pfnCleanup )();
	}

	void GlTextureRenderer::Cleanup()
	{
		( this->*m_pfnCleanup )();
	}

	bool GlTextureRenderer::Initialise()
	{
		// Any callback replaced since construction goes back to its default before it is used.
		_installDefaults();
		return ( this->*m_pfnInitialise )();
	}

	void GlTextureRenderer::Render()
	{
		( this->*m_pfnRender )();
	}

	void GlTextureRenderer::EndRender()
	{
		( this->*m_pfnEndRender )();
	}

	void GlTextureRenderer::_installDefaults()
	{
		m_pfnRender = &GlTextureRenderer::_render;
		m_pfnEndRender = &GlTextureRenderer::_endRender;
		m_pfnCleanup = &GlTextureRenderer::_cleanup;
		m_pfnInitialise = &GlTextureRenderer::_initialise;
	}

	bool GlTextureRenderer::_initialise()
	{
		// Without a target the method leaves before _generateTexture, so an existing texture is
		// kept.
		if ( !m_pTarget )
		{
			return false;
		}

		if ( !_generateTexture() )
		{
			return false;
		}

		if ( m_pTarget->GetIndex() >= MatrixUnitCount )
		{
			Logger::LogError( "GlTextureRenderer :: Initialise - Texture unit %u has no texture matrix (units 0 to %u)", m_pTarget->GetIndex(), MatrixUnitCount - 1 );
		}

		GLenum l_eTarget = _bindWithParameters( GlEnum::GetWrapMode( m_pTarget->GetWrapMode( 0 ) ), GlEnum::GetWrapMode( m_pTarget->GetWrapMode( 1 ) ) );
		GlEnum::PixelFormat const & l_format = GlEnum::GetPixelFormat( m_pTarget->GetPixelFormat() );
		// Uploads level 0 to the texture just bound. The format entry gives both the internal
		// format and the layout of the source pixels.
		glTexImage2D( l_eTarget, 0, GLint( l_format.m_uiInternal ), GLsizei( m_pTarget->GetWidth() ), GLsizei( m_pTarget->GetHeight() ), 0, l_format.m_uiFormat, l_format.m_uiType, m_pTarget->GetImagePixels() );

		// GLEW leaves an entry point null when the driver lacks it, so the core function is tried
		// first, then the extension. Either one derives the smaller levels from level 0 and so has
		// to follow the upload.
		if ( glGenerateMipmap )
		{
			glGenerateMipmap( l_eTarget );
		}
		else if ( glGenerateMipmapEXT )
		{
			glGenerateMipmapEXT( l_eTarget );
		}

		return true;
	}

	bool GlTextureRenderer::_generateTexture()
	{
		// A new image replaces the texture of the previous one.
		_cleanup();
		// OpenGL never hands out 0 as a new name, and a failed call leaves the variable untouched,
		// so 0 marks failure. The member stays NoName in that case.
		GLuint l_uiName = 0;
		glGenTextures( 1, &l_uiName );

		if ( l_uiName == 0 )
		{
			Logger::LogError( "GlTextureRenderer :: Initialise - Not a valid texture name" );
			return false;
		}

		m_uiTextureName = l_uiName;
		return true;
	}

	// The texture stays bound to the active unit on return, which the upload and the mipmap
	// generation rely on.
	uint32_t GlTextureRenderer::_bindWithParameters( uint32_t p_uiWrapS, uint32_t p_uiWrapT )
	{
		GLenum l_eTarget = GlEnum::GetTextureDimension( m_pTarget->GetTextureType() );
		glBindTexture( l_eTarget, m_uiTextureName );
		glTexParameteri( l_eTarget, GL_TEXTURE_WRAP_S, GLint( p_uiWrapS ) );
		glTexParameteri( l_eTarget, GL_TEXTURE_WRAP_T, GLint( p_uiWrapT ) );
		glTexParameteri( l_eTarget, GL_TEXTURE_MIN_FILTER, GLint( GlEnum::GetInterpolationMode( m_pTarget->GetInterpolationMode( 0 ) ) ) );
		// Mode 0 is for minifying and mode 1 for magnifying. OpenGL accepts only nearest or linear
		// for the latter, no mipmap filter.
		glTexParameteri( l_eTarget, GL_TEXTURE_MAG_FILTER, GLint( GlEnum::GetInterpolationMode( m_pTarget->GetInterpolationMode( 1 ) ) ) );
		return l_eTarget;
	}

	void GlTextureRenderer::_render()
	{
		if ( !m_pTarget )
		{
			return;
		}

		GLenum l_eTarget = GlEnum::GetTextureDimension( m_pTarget->GetTextureType() );

		if ( RenderSystem::UseMultiTexturing() )
		{
			// The unit has to be selected first: the binding, environment, enable and coordinate
			// generation calls below all act on the active unit.
			glActiveTexture( GL_TEXTURE0 + m_pTarget->GetIndex() );
			glBindTexture( l_eTarget, m_uiTextureName );
			glTexEnvfv( GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, m_pTarget->GetPrimaryColour().GetCoords() );
			TextureUnit::eTEXTURE_RGB_MODE l_eRgbMode = m_pTarget->GetRgbMode();
			TextureUnit::eTEXTURE_ALPHA_MODE l_eAlphaMode = m_pTarget->GetAlpMode();

			// The unit's own modes take precedence; its environment is used only if both are none.
			// With no environment either, the unit keeps its present one.
			if ( l_eRgbMode == TextureUnit::eRgbModeNone && l_eAlphaMode == TextureUnit::eAlphaModeNone )
			{
				if ( TextureEnvironmentPtr l_pEnvironment = m_pTarget->GetEnvironment() )
				{
					l_pEnvironment->Render( eTriangles );
				}
			}
			else
			{
				// Combine mode is needed even if just one of the two modes is set. The half whose
				// mode is none keeps the combiner already on the unit.
				glTexEnvi( GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE );

				if ( l_eRgbMode != TextureUnit::eRgbModeNone )
				{
					glTexEnvi( GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint( GlEnum::GetTextureRgbMode( l_eRgbMode ) ) );
					glTexEnvi( GL_TEXTURE_ENV, GL_SOURCE0_RGB, GLint( GlEnum::GetTextureArgument( m_pTarget->GetRgbArgument( 0 ) ) ) );
					glTexEnvi( GL_TEXTURE_ENV, GL_SOURCE1_RGB, GLint( GlEnum::GetTextureArgument( m_pTarget->GetRgbArgument( 1 ) ) ) );
					// Operands persist on the unit and an environment may have set others, so they
					// are put back to the plain source colour.
					glTexEnvi( GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR );
					glTexEnvi( GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR );
				}

				if ( l_eAlphaMode != TextureUnit::eAlphaModeNone )
				{
					glTexEnvi( GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint( GlEnum::GetTextureAlphaMode( l_eAlphaMode ) ) );
					glTexEnvi( GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GLint( GlEnum::GetTextureArgument( m_pTarget->GetAlpArgument( 0 ) ) ) );
					glTexEnvi( GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GLint( GlEnum::GetTextureArgument( m_pTarget->GetAlpArgument( 1 ) ) ) );
					glTexEnvi( GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA );
					glTexEnvi( GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA );
				}
			}
		}
		else
		{
			glBindTexture( l_eTarget, m_uiTextureName );
		}

		glEnable( l_eTarget );

		switch ( m_pTarget->GetTextureMapMode() )
		{
		case TextureUnit::eMapReflexion:
			glTexGeni( GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP );
			glTexGeni( GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP );
			break;

		case TextureUnit::eMapSphere:
			glTexGeni( GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP );
			glTexGeni( GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP );
			break;

		default:
			break;
		}

		// _endRender repeats this test to turn generation off again.
		if ( m_pTarget->GetTextureMapMode() != TextureUnit::eMapNormal )
		{
			glEnable( GL_TEXTURE_GEN_S );
			glEnable( GL_TEXTURE_GEN_T );
		}

		if ( m_pTarget->GetAlphaFunc() != TextureUnit::eAlphaAlways )
		{
			glEnable( GL_ALPHA_TEST );
			glAlphaFunc( GlEnum::GetComparisonFunc( m_pTarget->GetAlphaFunc() ), m_pTarget->GetAlphaValue() );
		}

		// Index 3 selects eTexture0 + 3, the last texture matrix; index 4 is skipped. The texture
		// matrix mode remains current until _endRender.
		if ( m_pTarget->GetIndex() < MatrixUnitCount )
		{
			Pipeline::MatrixMode( Pipeline::eMATRIX_MODE( Pipeline::eTexture0 + m_pTarget->GetIndex() ) );
			Pipeline::LoadIdentity();
		}
	}

	void GlTextureRenderer::_endRender()
	{
		if ( !m_pTarget )
		{
			return;
		}

		// Later matrix calls would otherwise go to the texture matrix that _render selected.
		Pipeline::MatrixMode( Pipeline::eModelView );

		if ( m_pTarget->GetAlphaFunc() != TextureUnit::eAlphaAlways )
		{
			// The alpha test is not a per-unit state, so it can be disabled before the unit is
			// selected.
			glDisable( GL_ALPHA_TEST );
		}

		if ( RenderSystem::UseMultiTexturing() )
		{
			// Another unit may have become active since _render, and the disables below reach only
			// the active one.
			glActiveTexture( GL_TEXTURE0 + m_pTarget->GetIndex() );
		}

		glDisable( GlEnum::GetTextureDimension( m_pTarget->GetTextureType() ) );

		if ( m_pTarget->GetTextureMapMode() != TextureUnit::eMapNormal )
		{
			glDisable( GL_TEXTURE_GEN_S );
			glDisable( GL_TEXTURE_GEN_T );
		}
	}

	void GlTextureRenderer::_cleanup()
	{
		if ( m_uiTextureName != NoName && glIsTexture( m_uiTextureName ) )
		{
			GLuint l_uiName = m_uiTextureName;
			glDeleteTextures( 1, &l_uiName );
		}

		// Forgetting the name makes a second call harmless: OpenGL may reuse a deleted name for
		// another texture, which must not be deleted here.
		m_uiTextureName = NoName;
	}
}

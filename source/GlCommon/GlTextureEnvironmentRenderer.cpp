/*
 * Translates a texture environment into glTexEnvi calls on the texture unit that is active at the
 * time, so the caller has to select the unit first. Render calls through a member pointer that the
 * constructor sets to _render. That method sets the mode and, for combine mode, the RGB and alpha
 * functions, with one step call for each argument a function takes.
 */
#include "GlCommon/GlTextureEnvironmentRenderer.h"

#include "GlCommon/GlEnum.h"

#include "Trivet3D/material/TextureEnvironment.h"

#include <GL/glew.h>

namespace Trivet3D
{
	GlTextureEnvironmentRenderer::GlTextureEnvironmentRenderer( SceneManager * p_pSceneManager )
		: TextureEnvironmentRenderer( p_pSceneManager )
		, m_pfnRender( &GlTextureEnvironmentRenderer::_render )
	{
	}

	GlTextureEnvironmentRenderer::~GlTextureEnvironmentRenderer()
	{
	}

	void GlTextureEnvironmentRenderer::Render()
	{
		( this->*m_pfnRender )();
	}

	void GlTextureEnvironmentRenderer::_render()
	{
		if ( !m_pTarget )
		{
			return;
		}

		glTexEnvi( GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint( GlEnum::GetTextureEnvMode( m_pTarget->GetMode() ) ) );

		// The combiner settings have an effect in combine mode alone, so other modes are done
		// here.
		if ( m_pTarget->GetMode() != TextureEnvironment::eModeCombine )
		{
			return;
		}

		TextureEnvironment::eRGB_COMBINATION l_eRgb = m_pTarget->GetRgbCombination();

		// With no RGB combination the unit keeps the RGB combiner it already has; alpha is decided
		// separately below.
		if ( l_eRgb != TextureEnvironment::eRgbCombiNone )
		{
			glTexEnvi( GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint( GlEnum::GetRgbCombination( l_eRgb ) ) );
			_applyRGBCombinationStep( 0 );

			// Replace reads one argument, interpolate three and the others two. Interpolate
			// computes arg0 * arg2 + arg1 * (1 - arg2), hence the extra step 2.
			if ( l_eRgb != TextureEnvironment::eRgbCombiReplace )
			{
				_applyRGBCombinationStep( 1 );
			}

			if ( l_eRgb == TextureEnvironment::eRgbCombiInterpolate )
			{
				_applyRGBCombinationStep( 2 );
			}
		}

		TextureEnvironment::eALPHA_COMBINATION l_eAlpha = m_pTarget->GetAlphaCombination();

		if ( l_eAlpha != TextureEnvironment::eAlphaCombiNone )
		{
			glTexEnvi( GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint( GlEnum::GetAlphaCombination( l_eAlpha ) ) );
			_applyAlphaCombinationStep( 0 );

			if ( l_eAlpha != TextureEnvironment::eAlphaCombiReplace )
			{
				_applyAlphaCombinationStep( 1 );
			}

			if ( l_eAlpha == TextureEnvironment::eAlphaCombiInterpolate )
			{
				_applyAlphaCombinationStep( 2 );
			}
		}
	}

	void GlTextureEnvironmentRenderer::_applyRGBCombinationStep( unsigned int p_uiIndex )
	{
		int l_iTexture = 0;
		TextureEnvironment::eCOMBINATION_SOURCE l_eSource = m_pTarget->GetRgbSource( p_uiIndex, l_iTexture );
		l_iTexture = m_pTarget->GetRgbTextureSourceIndex();
		// A texture source names a particular unit: index 2 becomes GL_TEXTURE2. Other sources go
		// through the enum table.
		GLint l_iSource = l_eSource == TextureEnvironment::eCombiSrcTexture ? GLint( GL_TEXTURE0 + l_iTexture ) : GLint( GlEnum::GetTextureSource( l_eSource ) );
		// OpenGL numbers the three source constants consecutively, and the operand ones too, so
		// index 2 gives GL_SOURCE2_RGB and GL_OPERAND2_RGB. The index must stay within 0 to 2.
		glTexEnvi( GL_TEXTURE_ENV, GLenum( GL_SOURCE0_RGB + p_uiIndex ), l_iSource );
		glTexEnvi( GL_TEXTURE_ENV, GLenum( GL_OPERAND0_RGB + p_uiIndex ), GLint( GlEnum::GetRgbOperand( m_pTarget->GetRgbOperand( p_uiIndex ) ) ) );
	}

	void GlTextureEnvironmentRenderer::_applyAlphaCombinationStep( unsigned int p_uiIndex )
	{
		int l_iTexture = 0;
		TextureEnvironment::eCOMBINATION_SOURCE l_eSource = m_pTarget->GetAlphaSource( p_uiIndex, l_iTexture );
		l_iTexture = m_pTarget->GetAlphaTextureSourceIndex();
		GLint l_iSource = l_eSource == TextureEnvironment::eCombiSrcTexture ? GLint( GL_TEXTURE0 + l_iTexture ) : GLint( GlEnum::GetTextureSource( l_eSource ) );
		// The alpha constants are consecutive as well, with the same range of 0 to 2.
		glTexEnvi( GL_TEXTURE_ENV, GLenum( GL_SOURCE0_ALPHA + p_uiIndex ), l_iSource );
		glTexEnvi( GL_TEXTURE_ENV, GLenum( GL_OPERAND0_ALPHA + p_uiIndex ), GLint( GlEnum::GetAlphaOperand( m_pTarget->GetAlphaOperand( p_uiIndex ) ) ) );
	}
}

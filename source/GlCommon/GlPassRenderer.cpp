/*
 * Applies a material pass to the OpenGL state and takes it off again. Render, Render2D and
 * EndRender go through member function pointers, so a derived renderer can install the program
 * path without changing its callers. The target and its blend and face settings must stay the same
 * until EndRender, because the removal reads them again to decide what to switch off.
 */
#include "GlCommon/GlPassRenderer.h"

#include "GlCommon/GlEnum.h"

#include "Trivet3D/material/Pass.h"

#include <GL/glew.h>

namespace Trivet3D
{
	GlPassRenderer::GlPassRenderer( SceneManager * p_pSceneManager )
		: PassRenderer( p_pSceneManager )
	{
		// Fills the three callbacks, which are called without a null test.
		GlPassRenderer::Initialise();
	}

	GlPassRenderer::~GlPassRenderer()
	{
		GlPassRenderer::Cleanup();
	}

	void GlPassRenderer::Cleanup()
	{
	}

	void GlPassRenderer::Initialise()
	{
		m_pfnApply = &GlPassRenderer::_apply;
		m_pfnApply2D = &GlPassRenderer::_apply2D;
		m_pfnRemove = &GlPassRenderer::_remove;
	}

	void GlPassRenderer::Render( ePRIMITIVE_TYPE p_eDisplayMode )
	{
		( this->*m_pfnApply )( p_eDisplayMode );
	}

	void GlPassRenderer::Render2D()
	{
		( this->*m_pfnApply2D )();
	}

	void GlPassRenderer::EndRender()
	{
		( this->*m_pfnRemove )();
	}

	void GlPassRenderer::_apply( ePRIMITIVE_TYPE )
	{
		if ( !m_pTarget )
		{
			return;
		}

		glMaterialfv( GL_FRONT_AND_BACK, GL_AMBIENT, m_pTarget->GetAmbient().GetCoords() );
		glMaterialfv( GL_FRONT_AND_BACK, GL_DIFFUSE, m_pTarget->GetDiffuse().GetCoords() );
		glMaterialfv( GL_FRONT_AND_BACK, GL_SPECULAR, m_pTarget->GetSpecular().GetCoords() );
		glMaterialfv( GL_FRONT_AND_BACK, GL_EMISSION, m_pTarget->GetEmissive().GetCoords() );
		glMaterialf( GL_FRONT_AND_BACK, GL_SHININESS, m_pTarget->GetShininess() );
		_applyCulling();
		_applyBlending();
	}

	void GlPassRenderer::_apply2D()
	{
		if ( !m_pTarget )
		{
			return;
		}

		_applyBlending();
		glColor4fv( m_pTarget->GetAmbient().GetCoords() );
	}

	void GlPassRenderer::_remove()
	{
		if ( !m_pTarget )
		{
			return;
		}

		if ( !m_pTarget->IsDoubleFace() )
		{
			glDisable( GL_CULL_FACE );
		}

		if ( _isBlended() )
		{
			glDisable( GL_BLEND );
			// Sets the depth test on rather than restoring an earlier state.
			glEnable( GL_DEPTH_TEST );
		}
	}

	bool GlPassRenderer::_isBlended()const
	{
		// One factor of "none" is enough to leave the pass unblended. The target must not be null
		// here; callers test it first.
		return m_pTarget->GetSrcBlendFactor() != Pass::eSrcBlendNone && m_pTarget->GetDstBlendFactor() != Pass::eDstBlendNone;
	}

	void GlPassRenderer::_applyBlending()
	{
		if ( _isBlended() )
		{
			glEnable( GL_BLEND );
			glDisable( GL_DEPTH_TEST );
			glBlendFunc( GlEnum::GetSrcBlendFactor( m_pTarget->GetSrcBlendFactor() ), GlEnum::GetDstBlendFactor( m_pTarget->GetDstBlendFactor() ) );
		}
	}

	void GlPassRenderer::_applyCulling()
	{
		if ( !m_pTarget->IsDoubleFace() )
		{
			glCullFace( GL_FRONT );
			glFrontFace( GL_CCW );
			glEnable( GL_CULL_FACE );
		}
	}

	void GlPassRenderer::_applyProgram( ePRIMITIVE_TYPE )
	{
		if ( !m_pTarget )
		{
			return;
		}

		// Virtual: the back-end's own material upload runs here, before the shared state.
		_applyMaterial();
		_applyCulling();
		_applyBlending();
	}

	void GlPassRenderer::_applyProgram2D()
	{
		if ( !m_pTarget )
		{
			return;
		}

		_applyMaterial();
		_applyBlending();
	}

	void GlPassRenderer::_removeProgramState()
	{
		// Needs no target, so culling goes off even when the target is null; blending needs it to
		// know whether it was applied.
		glDisable( GL_CULL_FACE );

		// Left on, blending would reach every pass drawn after this one.
		if ( m_pTarget && _isBlended() )
		{
			glDisable( GL_BLEND );
			glEnable( GL_DEPTH_TEST );
		}
	}
}

/*
 * Sets up and undoes the GL state of one pass around a draw, through three member function
 * pointers that Initialise fills in. Applying chooses a program, writes the material into it, then
 * sets culling (not in 2D) and blending. For meshes the written values are uploaded later by the
 * submesh renderer; overlays drawn with a built-in program have no such later step and are flushed
 * here.
 */
#include <GL/glew.h>

#include "OglCoreBackend/Gl3PassRenderer.h"

#include "OglCoreBackend/Gl3ShaderProgram.h"

#include "GlCommon/CgGlShaderProgram.h"
#include "OglCoreBackend/OglCoreBackend.h"

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/Pipeline.h"

namespace Trivet3D
{
	Gl3PassRenderer::Gl3PassRenderer( SceneManager * p_pSceneManager )
		: GlPassRenderer( p_pSceneManager )
		, m_bDefaultBegun( false )
	{
		// The function pointers must be set before the first apply. The qualified call names the
		// override that virtual dispatch would reach during construction anyway.
		Gl3PassRenderer::Initialise();
	}

	Gl3PassRenderer::~Gl3PassRenderer()
	{
	}

	void Gl3PassRenderer::Cleanup()
	{
	}

	void Gl3PassRenderer::Initialise()
	{
		m_pfnApply = static_cast< ApplyFunction >( &Gl3PassRenderer::_apply3 );
		m_pfnApply2D = static_cast< VoidFunction >( &Gl3PassRenderer::_apply3D2 );
		m_pfnRemove = static_cast< VoidFunction >( &Gl3PassRenderer::_remove3 );
	}

	std::shared_ptr< Gl3ShaderProgram > Gl3PassRenderer::GetDrawingProgram( Pass const & p_pass )
	{
		std::shared_ptr< Gl3ShaderProgram > l_pReturn;

		// A pass whose shader is of another kind gets null, not the default program; callers rely
		// on that to try Cg next.
		if ( p_pass.HasShader() )
		{
			// A Cg program is not one of ours: it gets no built-in values.
			l_pReturn = std::dynamic_pointer_cast< Gl3ShaderProgram >( p_pass.GetShader< ShaderProgramBase >() );
		}
		else if ( OglCoreBackend * l_pRenderSystem = OglCoreBackend::GetSingletonPtr() )
		{
			l_pReturn = l_pRenderSystem->GetBuiltinProgram();
		}

		return l_pReturn;
	}

	void Gl3PassRenderer::_apply3( ePRIMITIVE_TYPE )
	{
		if ( !m_pTarget )
		{
			return;
		}

		_applyMaterial();

		// Double-faced passes leave culling untouched, relying on _remove3 having switched it off
		// after the previous pass.
		if ( !m_pTarget->IsDoubleFace() )
		{
			glCullFace( GL_FRONT );
			glFrontFace( GL_CCW );
			glEnable( GL_CULL_FACE );
		}

		_applyBlending();
	}

	void Gl3PassRenderer::_apply3D2()
	{
		if ( !m_pTarget )
		{
			return;
		}

		_applyMaterial();
		_applyBlending();
	}

	void Gl3PassRenderer::_remove3()
	{
		glDisable( GL_CULL_FACE );

		// Must see the same blend state as when the pass was applied: if the pass stopped being
		// blended in between, blending would stay on and the depth test would not be restored
		// here.
		if ( m_pTarget && _isBlended() )
		{
			glDisable( GL_BLEND );
			glEnable( GL_DEPTH_TEST );
		}

		// A built-in program stays bound: every draw of this back-end binds its program anyway.
		m_bDefaultBegun = false;
	}

	void Gl3PassRenderer::_applyMaterial()
	{
		std::shared_ptr< Gl3ShaderProgram > l_pProgram = GetDrawingProgram( *m_pTarget );

		if ( !l_pProgram )
		{
			// A Cg program gets the material's colours in its built-ins as a GLSL one does.
			if ( m_pTarget->HasShader() )
			{
				if ( std::shared_ptr< CgGlShaderProgram > l_pCgProgram = std::dynamic_pointer_cast< CgGlShaderProgram >( m_pTarget->GetShader< ShaderProgramBase >() ) )
				{
					l_pCgProgram->SetMaterialAmbient( m_pTarget->GetAmbient() );
					l_pCgProgram->SetMaterialDiffuse( m_pTarget->GetDiffuse() );
					l_pCgProgram->SetMaterialSpecular( m_pTarget->GetSpecular() );
					l_pCgProgram->SetMaterialEmissive( m_pTarget->GetEmissive() );
					l_pCgProgram->SetMaterialShininess( m_pTarget->GetShininess() );
				}
			}

			return;
		}

		OglCoreBackend * l_pRenderSystem = OglCoreBackend::GetSingletonPtr();
		bool const l_bOverlays = l_pRenderSystem && l_pRenderSystem->IsDrawingOverlays();

		// Only a pass without a shader is begun here. One with its own program just has its
		// colours written below.
		if ( !m_pTarget->HasShader() )
		{
			l_pProgram->Begin();
			m_bDefaultBegun = true;
			TextureUnitPtr l_pUnit = m_pTarget->GetTextureUnit( 0 );

			if ( l_pRenderSystem )
			{
				// A missing texture unit counts as untextured, so the shader does not sample
				// whatever is bound to unit 0.
				l_pRenderSystem->SetBuiltinSwitches( *l_pProgram, l_pUnit && l_pUnit->IsTextured() );
			}

			if ( l_bOverlays )
			{
				// Overlays and texts draw without the submesh renderer, which uploads them otherwise.
				Pipeline::ApplyProjection();
				Pipeline::ApplyMatrices();
			}
		}

		l_pProgram->SetMaterialAmbient( m_pTarget->GetAmbient() );
		l_pProgram->SetMaterialDiffuse( m_pTarget->GetDiffuse() );
		l_pProgram->SetMaterialSpecular( m_pTarget->GetSpecular() );
		l_pProgram->SetMaterialEmissive( m_pTarget->GetEmissive() );
		l_pProgram->SetMaterialShininess( m_pTarget->GetShininess() );

		// Comes after the material setters so that their values are included in the upload.
		if ( m_bDefaultBegun && l_bOverlays )
		{
			l_pProgram->ApplyAllVariables();
		}
	}
}

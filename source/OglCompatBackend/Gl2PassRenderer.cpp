/*
 * Applies a pass's material, face culling and blending for drawing with a program, and undoes them
 * afterwards. Initialise chooses between the three callbacks installed here and the base's own
 * path, depending on whether shaders are in use and the pass has one. _apply2 or _apply2D2 runs
 * before drawing and _remove2 after it, which also releases the pass's program. glew.h comes first
 * because it must precede other OpenGL headers.
 */
#include <GL/glew.h>

#include "OglCompatBackend/Gl2PassRenderer.h"

#include "OglCompatBackend/Gl2ShaderProgram.h"

#include "GlCommon/CgGlShaderProgram.h"

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/render_system/RenderSystem.h"

namespace Trivet3D
{
	Gl2PassRenderer::Gl2PassRenderer( SceneManager * p_pSceneManager )
		: GlPassRenderer( p_pSceneManager )
	{
		_installProgramPath();
	}

	Gl2PassRenderer::~Gl2PassRenderer()
	{
	}

	// Deliberately empty as an override: the callbacks stay installed and no state of this class
	// is released.
	void Gl2PassRenderer::Cleanup()
	{
	}

	void Gl2PassRenderer::Initialise()
	{
		// m_pTarget is tested before it is used, so a renderer without a pass takes the base's
		// path.
		if ( RenderSystem::UseShaders() && m_pTarget && m_pTarget->HasShader() )
		{
			_installProgramPath();
		}
		else
		{
			GlPassRenderer::Initialise();
		}
	}

	std::shared_ptr< Gl2ShaderProgram > Gl2PassRenderer::GetGlslProgram( Pass const & p_pass )
	{
		std::shared_ptr< ShaderProgramBase > l_pProgram = p_pass.GetShader< ShaderProgramBase >();

		// The type is asked before the cast, so a program in another language, such as Cg, gives
		// an empty pointer, as does a pass without a program.
		if ( !l_pProgram || l_pProgram->GetType() != ShaderProgramBase::eGlslShader )
		{
			return std::shared_ptr< Gl2ShaderProgram >();
		}

		return std::dynamic_pointer_cast< Gl2ShaderProgram >( l_pProgram );
	}

	void Gl2PassRenderer::_installProgramPath()
	{
		m_pfnApply = static_cast< ApplyFunction >( &Gl2PassRenderer::_apply2 );
		m_pfnApply2D = static_cast< VoidFunction >( &Gl2PassRenderer::_apply2D2 );
		m_pfnRemove = static_cast< VoidFunction >( &Gl2PassRenderer::_remove2 );
	}

	void Gl2PassRenderer::_apply2( ePRIMITIVE_TYPE )
	{
		if ( !m_pTarget )
		{
			return;
		}

		_applyMaterial();

		if ( !m_pTarget->IsDoubleFace() )
		{
			// With counter-clockwise faces as front and front faces culled, the triangles that
			// remain visible are those wound clockwise on screen.
			glCullFace( GL_FRONT );
			glFrontFace( GL_CCW );
			glEnable( GL_CULL_FACE );
		}

		_applyBlending();
	}

	void Gl2PassRenderer::_apply2D2()
	{
		if ( !m_pTarget )
		{
			return;
		}

		// Culling is not touched for 2D drawing, so the winding of a quad does not matter unless
		// culling was already on.
		_applyMaterial();
		_applyBlending();
	}

	void Gl2PassRenderer::_remove2()
	{
		// Done without asking for the pass's sidedness; disabling a state that is already off has
		// no effect in OpenGL.
		glDisable( GL_CULL_FACE );

		// Left on, blending would reach every pass drawn after this one.
		if ( m_pTarget && _isBlended() )
		{
			glDisable( GL_BLEND );
			glEnable( GL_DEPTH_TEST );
		}

		// A program left current would keep the matrices away from the fixed-function stacks, and passes
		// drawn next without a program would be placed by the last program's matrices.
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();
		std::shared_ptr< ShaderProgramBase > l_pProgram = m_pTarget ? m_pTarget->GetShader< ShaderProgramBase >() : nullptr;

		// Only this pass's own program is released; if another has become current meanwhile, it
		// stays.
		if ( l_pRenderSystem && l_pProgram && l_pRenderSystem->GetCurrentShaderProgram() == l_pProgram.get() )
		{
			l_pRenderSystem->SetCurrentShaderProgram( nullptr );
		}
	}

	void Gl2PassRenderer::_applyMaterial()
	{
		// m_pTarget is dereferenced without a test, so callers must check it first, as both apply
		// functions do. A pass with neither a GLSL nor a Cg program has no material values set
		// here.
		if ( std::shared_ptr< Gl2ShaderProgram > l_pProgram = GetGlslProgram( *m_pTarget ) )
		{
			l_pProgram->SetMaterialAmbient( m_pTarget->GetAmbient() );
			l_pProgram->SetMaterialDiffuse( m_pTarget->GetDiffuse() );
			l_pProgram->SetMaterialSpecular( m_pTarget->GetSpecular() );
			l_pProgram->SetMaterialEmissive( m_pTarget->GetEmissive() );
			l_pProgram->SetMaterialShininess( m_pTarget->GetShininess() );
		}
		else if ( std::shared_ptr< CgGlShaderProgram > l_pCgProgram = std::dynamic_pointer_cast< CgGlShaderProgram >( m_pTarget->GetShader< ShaderProgramBase >() ) )
		{
			// A Cg program gets the material's colours in its built-ins as a GLSL one does.
			l_pCgProgram->SetMaterialAmbient( m_pTarget->GetAmbient() );
			l_pCgProgram->SetMaterialDiffuse( m_pTarget->GetDiffuse() );
			l_pCgProgram->SetMaterialSpecular( m_pTarget->GetSpecular() );
			l_pCgProgram->SetMaterialEmissive( m_pTarget->GetEmissive() );
			l_pCgProgram->SetMaterialShininess( m_pTarget->GetShininess() );
		}
	}
}

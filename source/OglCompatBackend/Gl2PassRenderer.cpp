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

	void Gl2PassRenderer::Cleanup()
	{
	}

	void Gl2PassRenderer::Initialise()
	{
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

		if ( !l_pProgram || l_pProgram->GetType() != ShaderProgramBase::eGlslShader )
		{
			return std::shared_ptr< Gl2ShaderProgram >();
		}

		return std::dynamic_pointer_cast< Gl2ShaderProgram >( l_pProgram );
	}

	void Gl2PassRenderer::_installProgramPath()
	{
		m_pfnApply = &Gl2PassRenderer::_applyProgram;
		m_pfnApply2D = &Gl2PassRenderer::_applyProgram2D;
		m_pfnRemove = static_cast< VoidFunction >( &Gl2PassRenderer::_remove2 );
	}

	void Gl2PassRenderer::_remove2()
	{
		_removeProgramState();
		// A program left current would keep the matrices away from the fixed-function stacks, and passes
		// drawn next without a program would be placed by the last program's matrices.
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();
		std::shared_ptr< ShaderProgramBase > l_pProgram = m_pTarget ? m_pTarget->GetShader< ShaderProgramBase >() : nullptr;

		if ( l_pRenderSystem && l_pProgram && l_pRenderSystem->GetCurrentShaderProgram() == l_pProgram.get() )
		{
			l_pRenderSystem->SetCurrentShaderProgram( nullptr );
		}
	}

	void Gl2PassRenderer::_applyMaterial()
	{
		if ( std::shared_ptr< Gl2ShaderProgram > l_pProgram = GetGlslProgram( *m_pTarget ) )
		{
			_setMaterialColours( *l_pProgram );
		}
		else if ( std::shared_ptr< CgGlShaderProgram > l_pCgProgram = std::dynamic_pointer_cast< CgGlShaderProgram >( m_pTarget->GetShader< ShaderProgramBase >() ) )
		{
			// A Cg program gets the material's colours in its built-ins as a GLSL one does.
			_setMaterialColours( *l_pCgProgram );
		}
	}
}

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
		m_pfnApply = &Gl3PassRenderer::_applyProgram;
		m_pfnApply2D = &Gl3PassRenderer::_applyProgram2D;
		m_pfnRemove = static_cast< VoidFunction >( &Gl3PassRenderer::_remove3 );
	}

	std::shared_ptr< Gl3ShaderProgram > Gl3PassRenderer::GetDrawingProgram( Pass const & p_pass )
	{
		std::shared_ptr< Gl3ShaderProgram > l_pReturn;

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

	void Gl3PassRenderer::_remove3()
	{
		_removeProgramState();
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
					_setMaterialColours( *l_pCgProgram );
				}
			}

			return;
		}

		OglCoreBackend * l_pRenderSystem = OglCoreBackend::GetSingletonPtr();
		bool const l_bOverlays = l_pRenderSystem && l_pRenderSystem->IsDrawingOverlays();

		if ( !m_pTarget->HasShader() )
		{
			l_pProgram->Begin();
			m_bDefaultBegun = true;
			TextureUnitPtr l_pUnit = m_pTarget->GetTextureUnit( 0 );

			if ( l_pRenderSystem )
			{
				l_pRenderSystem->SetBuiltinSwitches( *l_pProgram, l_pUnit && l_pUnit->IsTextured() );
			}

			if ( l_bOverlays )
			{
				// Overlays and texts draw without the submesh renderer, which uploads them otherwise.
				Pipeline::ApplyProjection();
				Pipeline::ApplyMatrices();
			}
		}

		_setMaterialColours( *l_pProgram );

		if ( m_bDefaultBegun && l_bOverlays )
		{
			l_pProgram->ApplyAllVariables();
		}
	}
}

/*
 * Draws one submesh for a pass. Each draw first settles which program applies: a GLSL program of
 * this back-end, else a Cg program, else none. That choice is handed to the vertex buffer before
 * its activation, because the buffer decides there which arrays or attributes to feed. Buffer
 * objects and client memory are told apart by the buffer's dynamic type at draw time.
 */
#include <GL/glew.h>

#include "OglCompatBackend/Gl2SubmeshRenderer.h"

#include "OglCompatBackend/Gl2PassRenderer.h"
#include "OglCompatBackend/Gl2ShaderProgram.h"
#include "OglCompatBackend/GlVbIndexBuffer.h"
#include "OglCompatBackend/GlVbVertexBuffer.h"
#include "OglCompatBackend/OglCompatBackend.h"

#include "GlCommon/CgGlShaderProgram.h"
#include "GlCommon/GlEnum.h"
#include "GlCommon/GlVboVertexBuffer.h"

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/render_system/VertexBuffer.h"

namespace Trivet3D
{
	Gl2SubmeshRenderer::Gl2SubmeshRenderer( SceneManager * p_pSceneManager )
		: SubmeshRenderer( p_pSceneManager )
	{
		_createVbo();
	}

	Gl2SubmeshRenderer::~Gl2SubmeshRenderer()
	{
	}

	void Gl2SubmeshRenderer::Cleanup()
	{
		SubmeshRenderer::Cleanup();
		// The base clean-up comes first; the new set of buffers then leaves the renderer ready to
		// be filled again.
		_createVbo();
	}

	void Gl2SubmeshRenderer::Initialise()
	{
		if ( !OglCompatBackend::UseVertexBufferObjects() )
		{
			return;
		}

		if ( m_vertex )
		{
			m_vertex->Initialise( eBufferStatic );
		}

		for ( std::shared_ptr< IndexBuffer > const & l_pBuffer : m_indices )
		{
			if ( l_pBuffer )
			{
				l_pBuffer->Initialise( eBufferStatic );
			}
		}
	}

	void Gl2SubmeshRenderer::_drawBuffers( Pass const & p_pass )
	{
		// The shared pointer keeps the index buffer alive until the draw is over.
		std::shared_ptr< IndexBuffer > l_pIndices = GetIndices( m_eDrawType );

		// A buffer with no filled indices counts as nothing to draw, so no array state is touched.
		if ( !m_vertex || !l_pIndices || !l_pIndices->GetFilled() )
		{
			return;
		}

		// The empty pointer of the same type lets both branches convert to the base program type.
		// Without shaders it stays null, and the branches below then clear the vertex buffer's
		// program.
		std::shared_ptr< ShaderProgramBase > l_pProgram = RenderSystem::UseShaders() ? Gl2PassRenderer::GetGlslProgram( p_pass ) : std::shared_ptr< Gl2ShaderProgram >();

		// A linked Cg program draws too: its vertex stage takes the engine's attributes by semantic, its
		// built-ins the frame's lights.
		if ( !l_pProgram && RenderSystem::UseShaders() && p_pass.HasShader() )
		{
			std::shared_ptr< CgGlShaderProgram > l_pCgProgram = std::dynamic_pointer_cast< CgGlShaderProgram >( p_pass.GetShader< ShaderProgramBase >() );
			OglCompatBackend * l_pRenderSystem = OglCompatBackend::GetSingletonPtr();

			if ( l_pCgProgram && l_pRenderSystem )
			{
				l_pCgProgram->TakeLights( l_pRenderSystem->GetLightTable() );
			}

			// The cast gives null for a program that is not Cg, so such a pass falls through to
			// the fixed-function arrays.
			l_pProgram = l_pCgProgram;
		}

		if ( l_pProgram && l_pProgram->IsLinked() )
		{
			// Each kind of buffer binds the program's attributes its own way.
			if ( GlVboVertexBuffer * l_pVbo = dynamic_cast< GlVboVertexBuffer * >( m_vertex.get() ) )
			{
				l_pVbo->SetShader( l_pProgram );
			}
			else if ( GlVbVertexBuffer * l_pClient = dynamic_cast< GlVbVertexBuffer * >( m_vertex.get() ) )
			{
				l_pClient->SetShader( l_pProgram );
			}

			// Colours written by the pass and lights changed since the bind reach this draw.
			l_pProgram->ApplyAllVariables();
			Pipeline::ApplyMatrices();
		}
		else if ( GlVbVertexBuffer * l_pClient = dynamic_cast< GlVbVertexBuffer * >( m_vertex.get() ) )
		{
			// Clearing the program matters when the previous draw of this submesh used one; its
			// attributes would otherwise still be fed.
			l_pClient->SetShader( nullptr );
		}
		else if ( GlVboVertexBuffer * l_pVbo = dynamic_cast< GlVboVertexBuffer * >( m_vertex.get() ) )
		{
			// Drawn without a program now: back to the fixed-function arrays (only a change rebuilds the buffer).
			l_pVbo->SetShader( nullptr );
		}

		m_vertex->Activate();
		l_pIndices->Activate();
		void const * l_pIndexData = nullptr;

		// For client memory the draw call needs the address of the indices. With an element buffer
		// object bound the same argument is an offset, so null means starting at its first index.
		if ( dynamic_cast< GlVbIndexBuffer * >( l_pIndices.get() ) )
		{
			l_pIndexData = l_pIndices->GetBuffer();
		}

		// The count is in indices, not primitives: two separate triangles take 6.
		glDrawElements( GlEnum::GetPrimitiveType( m_eDrawType ), GLsizei( l_pIndices->GetFilled() ), GL_UNSIGNED_INT, l_pIndexData );
		l_pIndices->Deactivate();
		m_vertex->Deactivate();
	}
}

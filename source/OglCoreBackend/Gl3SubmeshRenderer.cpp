/*
 * Owns a submesh's buffers and issues its indexed draw. The constructor and Cleanup create the
 * buffers, Initialise uploads them, and _drawBuffers resolves the pass's program, brings its
 * uniforms up to date, binds the buffers and draws. _createVAOs stands apart from that path and
 * rebuilds a separate vertex array object when the draw type changes.
 */
#include <GL/glew.h>

#include "OglCoreBackend/Gl3SubmeshRenderer.h"

#include "OglCoreBackend/Gl3PassRenderer.h"
#include "OglCoreBackend/Gl3ShaderProgram.h"
#include "OglCoreBackend/OglCoreBackend.h"

#include "GlCommon/CgGlShaderProgram.h"
#include "GlCommon/GlEnum.h"
#include "GlCommon/GlVboIndexBuffer.h"
#include "GlCommon/GlVboVertexBuffer.h"

#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/render_system/VertexBuffer.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/Submesh.h"

namespace Trivet3D
{
	Gl3SubmeshRenderer::Gl3SubmeshRenderer( SceneManager * p_pSceneManager )
		: SubmeshRenderer( p_pSceneManager )
		, m_eBuiltType( ePRIMITIVE_TYPE( -1 ) )
		, m_eBuiltSecondType( ePRIMITIVE_TYPE( -1 ) )
	{
		_createVbo();
	}

	Gl3SubmeshRenderer::~Gl3SubmeshRenderer()
	{
		m_vao.Delete();
	}

	void Gl3SubmeshRenderer::Cleanup()
	{
		// The vertex array object refers to the old buffers, so it goes before they are released.
		// The new buffers need Initialise before they can be drawn.
		m_vao.Delete();
		SubmeshRenderer::Cleanup();
		_createVbo();
	}

	void Gl3SubmeshRenderer::Initialise()
	{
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

		if ( m_pTarget && !m_pTarget->GetMaterial() && m_pSceneManager && m_pSceneManager->GetMaterialManager() )
		{
			m_pTarget->SetMaterial( m_pSceneManager->GetMaterialManager()->GetDefaultMaterial() );
		}
	}

	void Gl3SubmeshRenderer::_drawBuffers( Pass const & p_pass )
	{
		// Held as the base type so that GLSL and Cg programs share the rest of the path.
		std::shared_ptr< ShaderProgramBase > l_pProgram = Gl3PassRenderer::GetDrawingProgram( p_pass );

		// A linked Cg program draws too: its vertex stage takes the engine's attributes by semantic, its
		// built-ins the frame's lights.
		if ( !l_pProgram && p_pass.HasShader() )
		{
			std::shared_ptr< CgGlShaderProgram > l_pCgProgram = std::dynamic_pointer_cast< CgGlShaderProgram >( p_pass.GetShader< ShaderProgramBase >() );
			OglCoreBackend * l_pRenderSystem = OglCoreBackend::GetSingletonPtr();

			if ( l_pCgProgram && l_pRenderSystem )
			{
				l_pCgProgram->TakeLights( l_pRenderSystem->GetLightTable() );
			}

			l_pProgram = l_pCgProgram;
		}

		std::shared_ptr< IndexBuffer > l_pIndices = GetIndices( m_eDrawType );
		GlVboVertexBuffer * l_pVertex = dynamic_cast< GlVboVertexBuffer * >( m_vertex.get() );

		// An unlinked program, a missing buffer or an index count of zero skips the draw silently.
		if ( !l_pProgram || !l_pProgram->IsLinked() || !l_pIndices || !l_pVertex || !l_pIndices->GetFilled() )
		{
			return;
		}

		// Colours written by the pass and lights changed since the bind reach this draw.
		l_pProgram->ApplyAllVariables();
		// The projection too: it was set before this program was bound.
		Pipeline::ApplyProjection();
		Pipeline::ApplyMatrices();
		// The program must be set before Activate, because attribute locations are looked up in it
		// by name.
		l_pVertex->SetShader( l_pProgram );
		l_pVertex->Activate();
		l_pIndices->Activate();
		// The null pointer means offset 0 in the bound index buffer. The count is in indices, not
		// primitives: 12 separate triangles need 36, each an unsigned 32-bit value.
		glDrawElements( GlEnum::GetPrimitiveType( m_eDrawType ), GLsizei( l_pIndices->GetFilled() ), GL_UNSIGNED_INT, nullptr );
		// The context's vertex array object serves other submeshes too, so the bindings are undone
		// for the next draw.
		l_pIndices->Deactivate();
		l_pVertex->Deactivate();
	}

	void Gl3SubmeshRenderer::_createVAOs( std::shared_ptr< Gl3ShaderProgram > const & p_pProgram )
	{
		GlVboVertexBuffer * l_pVertex = dynamic_cast< GlVboVertexBuffer * >( m_vertex.get() );
		std::shared_ptr< IndexBuffer > l_pIndices = GetIndices( m_eDrawType );

		if ( !l_pVertex || !l_pIndices || !p_pProgram )
		{
			return;
		}

		// The built types start at -1, which differs from any real draw type, so the first call
		// builds. Later calls with the same type return without touching GL while the object still
		// has a name.
		if ( m_eBuiltType != m_eDrawType || m_eBuiltSecondType != m_eDrawType || m_vao.GetName() == GlVertexArrayObject::NoName )
		{
			m_eBuiltType = m_eDrawType;
			m_eBuiltSecondType = m_eDrawType;
			l_pVertex->CleanupBuffer();

			if ( GlVboIndexBuffer * l_pGlIndices = dynamic_cast< GlVboIndexBuffer * >( l_pIndices.get() ) )
			{
				l_pGlIndices->CleanupBuffer();
			}

			l_pVertex->SetShader( p_pProgram );
			l_pIndices->Initialise( eBufferStatic );
			// The context's own vertex array object is bound again afterwards.
			GLint l_iBound = 0;
			// Saved because binding m_vao replaces the context's own object, and a core context
			// cannot draw with none bound.
			glGetIntegerv( GL_VERTEX_ARRAY_BINDING, &l_iBound );
			m_vao.Delete();
			m_vao.Create();
			m_vao.Bind();
			// Activated while m_vao is bound, so it records the attribute pointers and the index
			// buffer. They are not deactivated before the unbind, since that would be recorded as
			// well.
			l_pVertex->Activate();
			l_pIndices->Activate();
			GlVertexArrayObject::Unbind();
			glBindVertexArray( GLuint( l_iBound ) );
		}
	}
}

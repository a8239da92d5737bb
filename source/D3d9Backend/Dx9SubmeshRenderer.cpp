/*
 * Draws a submesh from one vertex buffer and one index buffer chosen by draw type. Initialise
 * prepares the buffers as static, and _drawBuffers applies the matrices, activates both buffers,
 * issues the indexed draw and deactivates them in reverse order.
 */
#include "D3d9Backend/Dx9SubmeshRenderer.h"

#include "D3d9Backend/D3d9Backend.h"

#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/render_system/VertexBuffer.h"

namespace Trivet3D
{
	Dx9SubmeshRenderer::Dx9SubmeshRenderer( SceneManager * p_pSceneManager )
		: SubmeshRenderer( p_pSceneManager )
	{
		_createVbo();
	}

	Dx9SubmeshRenderer::~Dx9SubmeshRenderer()
	{
	}

	void Dx9SubmeshRenderer::Cleanup()
	{
		SubmeshRenderer::Cleanup();
		// The buffers are set up again as in the constructor, so the renderer can be initialised
		// anew after a cleanup.
		_createVbo();
	}

	void Dx9SubmeshRenderer::Initialise()
	{
		if ( m_vertex )
		{
			m_vertex->Initialise( eBufferStatic );
		}
		for ( auto const & l_pIndices : m_indices )
		{
			if ( l_pIndices )
			{
				l_pIndices->Initialise( eBufferStatic );
			}
		}
	}

	unsigned int Dx9SubmeshRenderer::GetPrimitiveCount( ePRIMITIVE_TYPE p_eType, unsigned int p_uiIndices )
	{
		switch ( p_eType )
		{
		case eTriangles:
			return p_uiIndices / 3;
		case eLines:
			return p_uiIndices / 2;
		case eTriangleStrip:
		case eTriangleFan:
			// The test keeps the unsigned subtraction from wrapping: 1 index gives 0, not a huge
			// count.
			return p_uiIndices < 2 ? 0 : p_uiIndices - 2;
		default:
			return p_uiIndices;
		}
	}

	void Dx9SubmeshRenderer::_drawBuffers( Pass const & )
	{
		D3d9Backend * l_pRenderSystem = D3d9Backend::GetSingletonPtr();
		std::shared_ptr< IndexBuffer > l_pIndices = GetIndices( m_eDrawType );
		if ( !l_pRenderSystem || !m_vertex || !l_pIndices || !m_vertex->IsAssigned() || !l_pIndices->IsAssigned() )
		{
			return;
		}
		Pipeline::ApplyMatrices();
		m_vertex->Activate();
		l_pIndices->Activate();
		uint32_t l_uiStride = m_vertex->GetDeclaration().GetStride();
		// GetFilled counts floats and the stride is in bytes: 96 floats with a stride of 32 give
		// 96 * 4 / 32 = 12 vertices. A zero stride gives 0 instead of a division by zero.
		unsigned int l_uiVertices = l_uiStride ? unsigned( uint64_t( m_vertex->GetFilled() ) * sizeof( float ) / l_uiStride ) : 0;
		l_pRenderSystem->DrawIndexedPrimitives( m_eDrawType, 0, l_uiVertices, 0, GetPrimitiveCount( m_eDrawType, l_pIndices->GetFilled() ) );
		l_pIndices->Deactivate();
		m_vertex->Deactivate();
	}
}

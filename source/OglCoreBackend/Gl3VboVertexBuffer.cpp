#include <GL/glew.h>

#include "OglCoreBackend/Gl3VboVertexBuffer.h"

namespace Trivet3D
{
	Gl3VboVertexBuffer::Gl3VboVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )
		: GlVboVertexBuffer( p_pElements, p_uiCount )
	{
	}

	Gl3VboVertexBuffer::~Gl3VboVertexBuffer()
	{
	}

	void Gl3VboVertexBuffer::Activate()
	{
		if ( m_bAssigned )
		{
			m_storage.Bind();
			_activateAttribs();
		}
	}

	void Gl3VboVertexBuffer::Deactivate()
	{
		if ( m_bAssigned )
		{
			_deactivateAttribs();
		}
	}
}

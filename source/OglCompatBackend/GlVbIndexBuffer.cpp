/*
 * Index buffer that leaves the indices in client memory: Lock exposes that array directly, so
 * Unlock has nothing to upload and Deactivate nothing to undo.
 */
#include <GL/glew.h>

#include "OglCompatBackend/GlVbIndexBuffer.h"

namespace Trivet3D
{
	GlVbIndexBuffer::GlVbIndexBuffer()
		: GlIndexBuffer()
	{
	}

	GlVbIndexBuffer::~GlVbIndexBuffer()
	{
	}

	void * GlVbIndexBuffer::Lock( unsigned int, unsigned int, unsigned int )
	{
		return m_buffer;
	}

	void GlVbIndexBuffer::Unlock()
	{
	}

	void GlVbIndexBuffer::Activate()
	{
		// GLEW leaves the entry point null where it has not loaded buffer objects.
		if ( glBindBuffer )
		{
			glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, 0 );
		}
	}

	void GlVbIndexBuffer::Deactivate()
	{
	}
}

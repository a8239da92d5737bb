/*
 * Owns one vertex array name from Create to Delete, with NoName marking its absence, so that
 * repeated calls and calls without a name do nothing.
 */
#include <GL/glew.h>

#include "OglCoreBackend/GlVertexArrayObject.h"

namespace Trivet3D
{
	GlVertexArrayObject::GlVertexArrayObject()
		: m_uiName( NoName )
	{
	}

	GlVertexArrayObject::~GlVertexArrayObject()
	{
		Delete();
	}

	void GlVertexArrayObject::Create()
	{
		if ( m_uiName == NoName && glGenVertexArrays )
		{
			GLuint l_uiName = 0;
			glGenVertexArrays( 1, &l_uiName );
			// GL answers 0 on failure; it is stored as NoName so that Bind skips it and Create can
			// try again.
			m_uiName = l_uiName ? l_uiName : NoName;
		}
	}

	void GlVertexArrayObject::Delete()
	{
		if ( m_uiName != NoName && glDeleteVertexArrays )
		{
			GLuint l_uiName = m_uiName;
			glDeleteVertexArrays( 1, &l_uiName );
		}

		m_uiName = NoName;
	}

	void GlVertexArrayObject::Bind()
	{
		if ( m_uiName != NoName )
		{
			glBindVertexArray( m_uiName );
		}
	}

	void GlVertexArrayObject::Unbind()
	{
		if ( glBindVertexArray )
		{
			glBindVertexArray( 0 );
		}
	}
}

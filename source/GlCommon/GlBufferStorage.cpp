/*
 * Owns one buffer object through its life: creation with data, binding, mapping for direct access
 * and deletion. The name, the byte size and the mapped flag change together, and Lock relies on
 * all three to decide whether a range may be mapped. Lock and Unlock leave the buffer bound to its
 * target, while Generate leaves the target unbound.
 */
#include "GlCommon/GlBufferStorage.h"

#include "GlCommon/GlEnum.h"

#include "Trivet3D/main/Logger.h"

#include <GL/glew.h>

namespace Trivet3D
{
	GlBufferStorage::GlBufferStorage( uint32_t p_uiTarget )
		: m_uiTarget( p_uiTarget )
		, m_uiName( NoName )
		, m_uiByteSize( 0 )
		, m_bMapped( false )
	{
	}

	GlBufferStorage::~GlBufferStorage()
	{
		Delete();
	}

	bool GlBufferStorage::Generate( void const * p_pData, std::size_t p_uiBytes, uint32_t p_uiUsage )
	{
		Delete();

		if ( glGenBuffers && glBindBuffer && glBufferData )
		{
			GLuint l_uiName = NoName;
			glGenBuffers( 1, &l_uiName );
			m_uiName = l_uiName;
		}

		if ( m_uiName != NoName )
		{
			glBindBuffer( m_uiTarget, m_uiName );
			glBufferData( m_uiTarget, GLsizeiptr( p_uiBytes ), p_pData, p_uiUsage );
			glBindBuffer( m_uiTarget, 0 );
			m_uiByteSize = p_uiBytes;
		}

		return m_uiName != NoName;
	}

	bool GlBufferStorage::Delete()
	{
		bool l_bReturn = m_uiName != NoName;

		if ( l_bReturn )
		{
			// A mapped buffer is unmapped while its name is still valid, because Unlock needs the
			// name to bind it.
			Unlock();

			if ( glDeleteBuffers )
			{
				GLuint l_uiName = m_uiName;
				glDeleteBuffers( 1, &l_uiName );
			}
		}

		m_uiName = NoName;
		m_uiByteSize = 0;
		m_bMapped = false;
		return l_bReturn;
	}

	void GlBufferStorage::Bind()const
	{
		if ( m_uiName != NoName )
		{
			glBindBuffer( m_uiTarget, m_uiName );
		}
	}

	void GlBufferStorage::Unbind()const
	{
		glBindBuffer( m_uiTarget, 0 );
	}

	void * GlBufferStorage::Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags, char const * p_szOwner )
	{
		if ( m_uiName == NoName )
		{
			Logger::LogError( "%s :: Lock - The buffer has no OpenGL object", p_szOwner );
			return nullptr;
		}

		// Testing the offset first keeps the subtraction from wrapping below zero. With 64 bytes,
		// offset 48 and count 16 pass, count 17 fails, and offset 64 fails even with count 0.
		if ( p_uiOffset >= m_uiByteSize || p_uiCount > m_uiByteSize - p_uiOffset )
		{
			Logger::LogError( "%s :: Lock - Offset %u and count %u are outside the buffer's %zu bytes", p_szOwner, p_uiOffset, p_uiCount, m_uiByteSize );
			return nullptr;
		}

		if ( m_bMapped )
		{
			Logger::LogError( "%s :: Lock - The buffer is already locked", p_szOwner );
			return nullptr;
		}

		glBindBuffer( m_uiTarget, m_uiName );
		void * l_pMapped = glMapBuffer( m_uiTarget, GlEnum::GetLockFlags( p_uiFlags ) );

		if ( !l_pMapped )
		{
			return nullptr;
		}

		m_bMapped = true;
		// glMapBuffer maps the whole buffer, so the offset is added to its start here.
		return static_cast< unsigned char * >( l_pMapped ) + p_uiOffset;
	}

	void GlBufferStorage::Unlock()
	{
		if ( m_bMapped && m_uiName != NoName )
		{
			glBindBuffer( m_uiTarget, m_uiName );
			glUnmapBuffer( m_uiTarget );
		}

		m_bMapped = false;
	}
}

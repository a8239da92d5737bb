/*
 * Creates, fills, maps and deletes the buffer object behind a buffer texture. m_uiName holds the
 * GL name, or NoName while there is no buffer, and Cleanup, Lock and Unlock test it before they
 * touch GL. Initialise releases what an earlier call made, so it can be repeated, and
 * BufferManager is told when the pairing of object and name begins and ends.
 */
#include <GL/glew.h>

#include "OglCoreBackend/GlTextureBufferObject.h"

#include "GlCommon/GlEnum.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/render_system/BufferManager.h"

namespace Trivet3D
{
	GlTextureBufferObject::GlTextureBufferObject()
		: TextureBufferObject()
		, m_uiName( NoName )
		, m_ullBytes( 0 )
	{
	}

	GlTextureBufferObject::~GlTextureBufferObject()
	{
		GlTextureBufferObject::Cleanup();
	}

	void GlTextureBufferObject::Cleanup()
	{
		if ( m_uiName != NoName )
		{
			// The pairing ends before the name is deleted: GL may hand a deleted name out again.
			BufferManager::UnassignBuffer( static_cast< Buffer3D< unsigned char > * >( this ), m_uiName );

			if ( glDeleteBuffers )
			{
				GLuint l_uiName = m_uiName;
				glDeleteBuffers( 1, &l_uiName );
			}
		}

		m_uiName = NoName;
		m_bAssigned = false;
		m_ullBytes = 0;
	}

	void GlTextureBufferObject::Initialise( Trivet::Resources::ePIXEL_FORMAT p_eFormat, unsigned int p_uiCount, unsigned char const * p_pBytes )
	{
		TextureBufferObject::Initialise( p_eFormat, p_uiCount, p_pBytes );
		Cleanup();
		// Widened before multiplying: 4 bytes x 1,073,741,824 pixels is 4,294,967,296, which 32
		// bits would wrap to 0 and let past the limit below.
		uint64_t const l_ullBytes = uint64_t( Trivet::Resources::GetBytesPerPixel( p_eFormat ) ) * p_uiCount;

		if ( l_ullBytes > 0x7FFFFFFFull )
		{
			Logger::LogError( "GlTextureBufferObject :: Initialise - %llu bytes are more than one buffer holds", static_cast< unsigned long long >( l_ullBytes ) );
			return;
		}

		GLuint l_uiName = 0;
		glGenBuffers( 1, &l_uiName );

		if ( l_uiName == 0 )
		{
			return;
		}

		m_uiName = l_uiName;
		m_ullBytes = l_ullBytes;
		glBindBuffer( GL_TEXTURE_BUFFER, m_uiName );
		glBufferData( GL_TEXTURE_BUFFER, GLsizeiptr( l_ullBytes ), p_pBytes, GL_STREAM_DRAW );
		glBindBuffer( GL_TEXTURE_BUFFER, 0 );
		m_bAssigned = true;
		BufferManager::AssignBuffer( static_cast< Buffer3D< unsigned char > * >( this ), m_uiName );
	}

	void * GlTextureBufferObject::Lock( unsigned int p_uiOffset, unsigned int, unsigned int p_uiFlags )
	{
		if ( m_uiName == NoName || p_uiOffset > m_ullBytes )
		{
			return nullptr;
		}

		glBindBuffer( GL_TEXTURE_BUFFER, m_uiName );
		unsigned char * l_pMapped = static_cast< unsigned char * >( glMapBuffer( GL_TEXTURE_BUFFER, GlEnum::GetLockFlags( p_uiFlags ) ) );
		// A failed map answers null, not null plus the offset.
		return l_pMapped ? l_pMapped + p_uiOffset : nullptr;
	}

	void GlTextureBufferObject::Unlock()
	{
		if ( m_uiName != NoName )
		{
			// Unmaps whatever is bound to the target, so the binding Lock left must still be in
			// place.
			glUnmapBuffer( GL_TEXTURE_BUFFER );
		}
	}
}

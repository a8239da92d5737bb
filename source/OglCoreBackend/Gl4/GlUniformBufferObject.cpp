/*
 * Keeps a uniform block's contents in main memory and mirrors them into a GL buffer. Initialise
 * finds the block in a linked program and allocates both copies, AddVariable then attaches members
 * at the offsets GL reports, and Activate uploads the bytes if modified and binds the buffer. The
 * order matters: without a successful Initialise, members are refused and Activate does nothing.
 * The calls that reach GL need the context current.
 */
#include <GL/glew.h>

#include "OglCoreBackend/Gl4/GlUniformBufferObject.h"

#include "OglCoreBackend/Gl4/GlUboVariable.h"

#include "GlCommon/GlEnum.h"

#include "Trivet3D/main/Logger.h"

namespace Trivet3D
{
	GlUniformBufferObject::GlUniformBufferObject( Trivet::String const & p_strName, uint32_t p_uiBindingPoint )
		: m_strName( p_strName )
		, m_uiBindingPoint( p_uiBindingPoint )
		, m_uiProgram( 0 )
		, m_uiBufferName( NoName )
		, m_uiBlockIndex( NoName )
		, m_bModified( true )
	{
	}

	GlUniformBufferObject::~GlUniformBufferObject()
	{
		// The qualified name runs this class's Cleanup without virtual dispatch.
		GlUniformBufferObject::Cleanup();
		m_mapVariables.clear();
	}

	bool GlUniformBufferObject::Initialise( uint32_t p_uiProgram )
	{
		m_uiProgram = p_uiProgram;

		// GLEW leaves the function pointer null when the driver does not offer uniform buffers.
		if ( !p_uiProgram || !glGetUniformBlockIndex )
		{
			return false;
		}

		GLuint const l_uiIndex = glGetUniformBlockIndex( p_uiProgram, m_strName.c_str() );

		if ( l_uiIndex == GL_INVALID_INDEX )
		{
			return false;
		}

		GLint l_iSize = 0;
		glGetActiveUniformBlockiv( p_uiProgram, l_uiIndex, GL_UNIFORM_BLOCK_DATA_SIZE, &l_iSize );

		if ( l_iSize <= 0 )
		{
			return false;
		}

		// A repeated call reuses the buffer name and only allocates its storage again.
		if ( m_uiBufferName == NoName )
		{
			GLuint l_uiName = 0;
			glGenBuffers( 1, &l_uiName );

			if ( !l_uiName )
			{
				return false;
			}

			m_uiBufferName = l_uiName;
		}

		m_uiBlockIndex = l_uiIndex;
		m_arrayBytes.assign( std::size_t( l_iSize ), 0 );
		glBindBuffer( GL_UNIFORM_BUFFER, m_uiBufferName );
		// Allocates without filling; the modified flag set below makes the first Activate send the
		// bytes.
		glBufferData( GL_UNIFORM_BUFFER, l_iSize, nullptr, GL_STREAM_DRAW );
		glBindBuffer( GL_UNIFORM_BUFFER, 0 );
		// Ties the program's block to the binding point; Activate ties the buffer to the same
		// point, and that is how the two meet.
		glUniformBlockBinding( p_uiProgram, m_uiBlockIndex, m_uiBindingPoint );
		m_bAssigned = true;
		m_bModified = true;
		return true;
	}

	bool GlUniformBufferObject::AddVariable( VariablePtr const & p_pVariable )
	{
		if ( !p_pVariable || m_uiBlockIndex == NoName )
		{
			return false;
		}

		// Arrays are looked up by their first element's name.
		std::string l_strName = p_pVariable->GetName();
		// An eight-element "in_LightsAmbient" is asked for as "in_LightsAmbient[0]", then by its
		// plain name if that is not found.
		std::string l_strFirst = p_pVariable->GetElements() > 1 ? l_strName + "[0]" : l_strName;
		char const * l_szName = l_strFirst.c_str();
		GLuint l_uiIndex = GL_INVALID_INDEX;
		glGetUniformIndices( m_uiProgram, 1, &l_szName, &l_uiIndex );

		if ( l_uiIndex == GL_INVALID_INDEX )
		{
			l_szName = l_strName.c_str();
			glGetUniformIndices( m_uiProgram, 1, &l_szName, &l_uiIndex );
		}

		if ( l_uiIndex == GL_INVALID_INDEX )
		{
			return false;
		}

		GLint l_iOffset = 0;
		GLint l_iArrayStride = 0;
		GLint l_iMatrixStride = 0;
		GLint l_iBlock = -1;
		glGetActiveUniformsiv( m_uiProgram, 1, &l_uiIndex, GL_UNIFORM_OFFSET, &l_iOffset );
		glGetActiveUniformsiv( m_uiProgram, 1, &l_uiIndex, GL_UNIFORM_ARRAY_STRIDE, &l_iArrayStride );
		glGetActiveUniformsiv( m_uiProgram, 1, &l_uiIndex, GL_UNIFORM_MATRIX_STRIDE, &l_iMatrixStride );
		glGetActiveUniformsiv( m_uiProgram, 1, &l_uiIndex, GL_UNIFORM_BLOCK_INDEX, &l_iBlock );

		// GL reports -1 for uniforms outside a block, and the index comparison turns away members
		// of another block.
		if ( l_iOffset < 0 || l_iArrayStride < 0 || l_iMatrixStride < 0 || l_iBlock != GLint( m_uiBlockIndex ) )
		{
			return false;
		}

		p_pVariable->SetLayout( uint32_t( l_iOffset ), uint32_t( l_iArrayStride ), uint32_t( l_iMatrixStride ) );

		// Catches more elements than the shader's array holds: a block of four vec4 has 64 bytes,
		// while eight elements at stride 16 need 7 * 16 + 16 = 128. The sum is made in 64 bits so
		// it cannot wrap.
		if ( uint64_t( p_pVariable->GetOffset() ) + p_pVariable->GetByteSize() > m_arrayBytes.size() )
		{
			Logger::LogError( "GlUniformBufferObject :: AddVariable - %s does not fit in block %s", l_strName.c_str(), m_strName.c_str() );
			return false;
		}

		// Set after the checks, so a new variable that is refused has no block and its writes
		// return false.
		p_pVariable->SetBlock( this );
		m_mapVariables[l_strName] = p_pVariable;
		m_bModified = true;
		return true;
	}

	GlUniformBufferObject::VariablePtr GlUniformBufferObject::GetVariable( Trivet::String const & p_strName )const
	{
		auto l_it = m_mapVariables.find( p_strName );
		return l_it != m_mapVariables.end() ? l_it->second : VariablePtr();
	}

	void GlUniformBufferObject::Activate()
	{
		if ( m_uiBlockIndex == NoName || m_uiBufferName == NoName )
		{
			return;
		}

		if ( m_bModified )
		{
			glBindBuffer( GL_UNIFORM_BUFFER, m_uiBufferName );
			glBufferSubData( GL_UNIFORM_BUFFER, 0, GLsizeiptr( m_arrayBytes.size() ), m_arrayBytes.data() );
			glBindBuffer( GL_UNIFORM_BUFFER, 0 );
			m_bModified = false;
		}

		// Done even without an upload, since another buffer may have taken the binding point in
		// the meantime.
		glBindBufferBase( GL_UNIFORM_BUFFER, m_uiBindingPoint, m_uiBufferName );
	}

	void GlUniformBufferObject::Deactivate()
	{
		// Clears the general binding only; the buffer stays on its indexed binding point.
		glBindBuffer( GL_UNIFORM_BUFFER, 0 );
	}

	// Maps the whole buffer, ignoring the size, and returns the address at the offset. Writes made
	// this way bypass m_arrayBytes, so the next upload by Activate replaces them. Unlock has to
	// follow before the buffer is used for drawing.
	void * GlUniformBufferObject::Lock( unsigned int p_uiOffset, unsigned int, unsigned int p_uiFlags )
	{
		if ( m_uiBufferName == NoName || p_uiOffset > m_arrayBytes.size() )
		{
			return nullptr;
		}

		glBindBuffer( GL_UNIFORM_BUFFER, m_uiBufferName );
		unsigned char * l_pMapped = static_cast< unsigned char * >( glMapBuffer( GL_UNIFORM_BUFFER, GlEnum::GetLockFlags( p_uiFlags ) ) );
		return l_pMapped ? l_pMapped + p_uiOffset : nullptr;
	}

	void GlUniformBufferObject::Unlock()
	{
		if ( m_uiBufferName != NoName )
		{
			glBindBuffer( GL_UNIFORM_BUFFER, m_uiBufferName );
			glUnmapBuffer( GL_UNIFORM_BUFFER );
		}
	}

	void GlUniformBufferObject::Cleanup()
	{
		if ( m_uiBufferName != NoName && glDeleteBuffers )
		{
			GLuint l_uiName = m_uiBufferName;
			glDeleteBuffers( 1, &l_uiName );
		}

		m_uiBufferName = NoName;
		// With the index reset, AddVariable and Activate do nothing until Initialise succeeds
		// again.
		m_uiBlockIndex = NoName;
		m_bAssigned = false;
	}
}

/*
 * Feeds vertices from client memory to OpenGL. Activate walks the buffer's declaration once for
 * the fixed-function arrays and, when a live GLSL program is set and shaders are in use, a second
 * time for that program's named attributes. Attribute locations are cached per OpenGL program
 * name, and the locations enabled are recorded so that Deactivate can undo exactly those. The
 * addresses point into the engine's own array, so it must stay in place from Activate until the
 * draw call has been made.
 */
#include <GL/glew.h>

#include "OglCompatBackend/GlVbVertexBuffer.h"

#include "GlCommon/GlShaderProgram.h"

#include "Trivet3D/render_system/RenderSystem.h"

#include <atomic>
#include <cstdint>

namespace Trivet3D
{
	namespace
	{
		bool HasTextureUnits()
		{
			// The entry points are tested as well as the engine's setting, since GLEW leaves them
			// null until they are loaded.
			return RenderSystem::UseMultiTexturing() && glActiveTexture && glClientActiveTexture;
		}

		//! The attribute a GLSL program reads the element from; null for none.
		char const * AttributeName( eELEMENT_USAGE p_eUsage )
		{
			switch ( p_eUsage )
			{
			case eUsagePosition:
				return "vertex";

			case eUsageNormal:
				return "normal";

			case eUsageTangent:
				return "tangent";

			case eUsageDiffuse:
				return "colour";

			case eUsageTexCoords0:
				return "texture";

			default:
				// Texture coordinates beyond the first set have no attribute name, so a program
				// does not receive them from this buffer.
				return nullptr;
			}
		}
	}

	GlVbVertexBuffer::GlVbVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )
		: GlVertexBuffer( p_pElements, p_uiCount )
		, m_uiLocatedProgram( 0 )
	{
	}

	GlVbVertexBuffer::~GlVbVertexBuffer()
	{
	}

	void * GlVbVertexBuffer::Lock( unsigned int, unsigned int, unsigned int )
	{
		return m_buffer;
	}

	void GlVbVertexBuffer::Unlock()
	{
	}

	bool GlVbVertexBuffer::HasTangentArray()
	{
		// -1: not looked up yet (OpenGL is loaded by the render system's initialisation).
		static std::atomic< int > s_iHas{ -1 };
		int l_iHas = s_iHas.load();

		if ( l_iHas == -1 )
		{
			// The answer is not stored here, so a call made too early does not fix the result at
			// false; a later call still does the lookup.
			if ( !RenderSystem::IsInitialised() )
			{
				return false;
			}

			// GLEW's own flag is not enough: with glewExperimental it is set for any entry point the driver
			// resolves.
			l_iHas = glewGetExtension( "GL_EXT_coordinate_frame" ) == GL_TRUE && glTangentPointerEXT != nullptr ? 1 : 0;
			// Threads arriving together may each do the lookup, but they store the same kind of
			// answer, and the atomic keeps the reads and writes whole.
			s_iHas = l_iHas;
		}

		return l_iHas == 1;
	}

	void GlVbVertexBuffer::Activate()
	{
		// An empty buffer sets no pointers; a following Deactivate is still harmless, since
		// disabling an array that is off changes nothing.
		if ( !m_buffer )
		{
			return;
		}

		if ( glBindBuffer )
		{
			glBindBuffer( GL_ARRAY_BUFFER, 0 );
		}

		unsigned char const * l_pData = reinterpret_cast< unsigned char const * >( m_buffer );
		_activateArrays( l_pData );

		// The program is held weakly: once its last owner has let it go, the buffer drops back to
		// the fixed-function arrays by itself.
		if ( RenderSystem::UseShaders() && !m_pProgram.expired() )
		{
			_activateAttributes( l_pData );
		}
	}

	void GlVbVertexBuffer::_activateArrays( unsigned char const * p_pData )
	{
		GLsizei l_iStride = GLsizei( m_declaration.GetStride() );
		unsigned char const * l_pData = p_pData;

		for ( BufferElementDeclaration const & l_element : m_declaration )
		{
			bool l_bColour = l_element.m_eDataType == eTypeColour;
			// For float types the enumerator's value is one less than the component count, so
			// value 2 gives 3 floats. A colour is 4 unsigned bytes in one packed value. Reordering
			// the data types would break this arithmetic.
			GLint l_iComponents = l_bColour ? 4 : GLint( l_element.m_eDataType ) + 1;
			GLenum l_eType = l_bColour ? GL_UNSIGNED_BYTE : GL_FLOAT;
			void const * l_pAddress = l_pData + l_element.m_uiOffset;

			switch ( l_element.m_eUsage )
			{
			case eUsagePosition:
				glEnableClientState( GL_VERTEX_ARRAY );
				glVertexPointer( l_iComponents, l_eType, l_iStride, l_pAddress );
				break;

			case eUsageNormal:
				glEnableClientState( GL_NORMAL_ARRAY );
				glNormalPointer( l_eType, l_iStride, l_pAddress );
				break;

			case eUsageTangent:
				// Without the extension the tangent is passed over and the other elements are
				// still fed.
				if ( HasTangentArray() )
				{
					glEnableClientState( GL_TANGENT_ARRAY_EXT );
					glTangentPointerEXT( l_eType, l_iStride, const_cast< void * >( l_pAddress ) );
				}
				break;

			case eUsageDiffuse:
				glEnableClientState( GL_COLOR_ARRAY );
				// Packed ARGB colours are the bytes B, G, R, A.
				glColorPointer( l_bColour ? GL_BGRA : l_iComponents, l_eType, l_iStride, l_pAddress );
				break;

			case eUsageTexCoords0:
			case eUsageTexCoords1:
			case eUsageTexCoords2:
			case eUsageTexCoords3:
				if ( HasTextureUnits() )
				{
					// The unit follows from the distance between usages: eUsageTexCoords2 lies 2
					// after eUsageTexCoords0 and selects GL_TEXTURE2. This needs the four usages
					// to stay consecutive.
					GLenum l_eUnit = GLenum( GL_TEXTURE0 + ( l_element.m_eUsage - eUsageTexCoords0 ) );
					glActiveTexture( l_eUnit );
					glClientActiveTexture( l_eUnit );
				}
				else if ( l_element.m_eUsage != eUsageTexCoords0 )
				{
					// This leaves the switch, not the loop, so elements declared after this one
					// are still handled. Without it, set 1 would overwrite the pointer of set 0 on
					// the single unit.
					break;
				}

				// The enable and the pointer both apply to the client unit selected above, so the
				// selection has to come first.
				glEnableClientState( GL_TEXTURE_COORD_ARRAY );
				glTexCoordPointer( l_iComponents, l_eType, l_iStride, l_pAddress );
				break;

			default:
				break;
			}
		}
	}

	void GlVbVertexBuffer::Deactivate()
	{
		// Generic attributes are switched off along with the client arrays, so a later draw does
		// not read this buffer's memory through them.
		_deactivateAttributes();
		glDisableClientState( GL_VERTEX_ARRAY );
		glDisableClientState( GL_NORMAL_ARRAY );

		if ( HasTangentArray() )
		{
			glDisableClientState( GL_TANGENT_ARRAY_EXT );
		}

		glDisableClientState( GL_COLOR_ARRAY );

		if ( HasTextureUnits() )
		{
			// The coordinate array is enabled per client unit, so each of the 4 units has to be
			// selected in turn to switch it off.
			for ( GLenum l_eUnit = GL_TEXTURE0; l_eUnit < GL_TEXTURE0 + 4; ++l_eUnit )
			{
				glActiveTexture( l_eUnit );
				glClientActiveTexture( l_eUnit );
				glDisableClientState( GL_TEXTURE_COORD_ARRAY );
			}
		}
		else
		{
			glDisableClientState( GL_TEXTURE_COORD_ARRAY );
		}
	}

	void GlVbVertexBuffer::SetShader( std::shared_ptr< ShaderProgramBase > const & p_pProgram )
	{
		// Setting the same program again keeps the cached locations, so calling this on each draw
		// costs no new lookup. Null is accepted and clears the program.
		if ( m_pProgram.lock() != p_pProgram )
		{
			m_pProgram = p_pProgram;
			m_uiLocatedProgram = 0;
			m_arrayLocations.clear();
		}
	}

	void GlVbVertexBuffer::_activateAttributes( unsigned char const * p_pData )
	{
		std::shared_ptr< ShaderProgramBase > l_pProgram = m_pProgram.lock();
		// The type is tested before the cast, so a Cg program leaves the pointer null and gets no
		// attributes from here.
		GlShaderProgram * l_pGlProgram = l_pProgram && l_pProgram->GetType() == ShaderProgramBase::eGlslShader ? dynamic_cast< GlShaderProgram * >( l_pProgram.get() ) : nullptr;

		if ( !l_pGlProgram || !l_pGlProgram->GetProgramObject() || !glVertexAttribPointer || !glEnableVertexAttribArray )
		{
			return;
		}

		_locateAttributes( l_pGlProgram->GetProgramObject() );
		GLsizei l_iStride = GLsizei( m_declaration.GetStride() );
		uint32_t l_uiIndex = 0;

		for ( BufferElementDeclaration const & l_element : m_declaration )
		{
			// The index moves on before the skip below, which keeps the locations in step with the
			// declaration's elements.
			int l_iLocation = m_arrayLocations[l_uiIndex++];

			if ( l_iLocation < 0 )
			{
				continue;
			}

			bool l_bColour = l_element.m_eDataType == eTypeColour;
			glEnableVertexAttribArray( GLuint( l_iLocation ) );
			// Packed ARGB colours are the bytes B, G, R, A, read normalised.
			glVertexAttribPointer( GLuint( l_iLocation ), l_bColour ? GL_BGRA : GLint( l_element.m_eDataType ) + 1, l_bColour ? GL_UNSIGNED_BYTE : GL_FLOAT, l_bColour ? GL_TRUE : GL_FALSE, l_iStride, p_pData + l_element.m_uiOffset );
			// Recording the location here lets Deactivate switch it off even if SetShader has
			// cleared the cached locations in between.
			m_arrayEnabled.push_back( l_iLocation );
		}
	}

	void GlVbVertexBuffer::_deactivateAttributes()
	{
		// The list stays empty when no attribute was enabled, so the entry point is not called on
		// drivers that lack program attributes.
		for ( int l_iLocation : m_arrayEnabled )
		{
			glDisableVertexAttribArray( GLuint( l_iLocation ) );
		}

		m_arrayEnabled.clear();
	}

	void GlVbVertexBuffer::_locateAttributes( uint32_t p_uiProgramName )
	{
		// The name changes when the same program object gets a new OpenGL program, which makes the
		// old locations useless. The size test catches a list that does not match the declaration.
		if ( p_uiProgramName == m_uiLocatedProgram && m_arrayLocations.size() == m_declaration.GetSize() )
		{
			return;
		}

		m_arrayLocations.clear();

		for ( BufferElementDeclaration const & l_element : m_declaration )
		{
			char const * l_szName = AttributeName( l_element.m_eUsage );
			// One entry is added per element, named or not. A declaration of position, normal and
			// second texture coordinates could give 0, 2, -1: the last has no name. OpenGL also
			// answers -1 for a name the program does not use.
			m_arrayLocations.push_back( l_szName ? int( glGetAttribLocation( GLuint( p_uiProgramName ), l_szName ) ) : -1 );
		}

		m_uiLocatedProgram = p_uiProgramName;
	}
}

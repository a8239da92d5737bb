/*
 * Keeps the vertex data in a GL buffer object and feeds it either to the attributes of a bound
 * program or to the fixed-function arrays. The constructor makes one attribute per declaration
 * element it has a name for; SetShader points them at a program and rebuilds the object through
 * Initialise, which locates them and registers the new GL name with the BufferManager. Activate
 * and Deactivate then choose the path by whether shaders are on and the program is still alive.
 * m_bAssigned ties these together: it is true only while a generated object is registered.
 */
#include "GlCommon/GlVboVertexBuffer.h"

#include "GlCommon/GlVertexAttribs.h"

#include "Trivet3D/material/ShaderProgramBase.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include <GL/glew.h>

namespace Trivet3D
{
	// GlVertexBuffer is the first base, so its data pointer, count and declaration already exist
	// when the second base binds references to them.
	GlVboVertexBuffer::GlVboVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )
		: GlVertexBuffer( p_pElements, p_uiCount )
		, GlVertexBufferObject< float >( GlVertexBuffer::m_buffer, GlVertexBuffer::m_uiFilled, GlVertexBuffer::m_declaration )
		, m_uiLocated( 0 )
	{
		for ( BufferElementDeclaration const & l_element : m_declaration )
		{
			GlAttribsPtr l_pAttrib;

			switch ( l_element.m_eUsage )
			{
			case eUsagePosition:
				l_pAttrib = std::make_shared< GlVertexAttribs< float, 3 > >( "vertex" );
				break;

			case eUsageNormal:
				l_pAttrib = std::make_shared< GlVertexAttribs< float, 3 > >( "normal" );
				break;

			case eUsageTangent:
				l_pAttrib = std::make_shared< GlVertexAttribs< float, 3 > >( "tangent" );
				break;

			case eUsageTexCoords0:
			case eUsageTexCoords1:
			case eUsageTexCoords2:
			case eUsageTexCoords3:
				l_pAttrib = std::make_shared< GlVertexAttribs< float, 2 > >( "texture" );
				break;

			default:
				break;
			}

			if ( l_pAttrib )
			{
				l_pAttrib->SetOffset( l_element.m_uiOffset );
				l_pAttrib->SetStride( int( m_declaration.GetStride() ) );
				m_arrayAttribs.push_back( l_pAttrib );
			}
		}
	}

	GlVboVertexBuffer::~GlVboVertexBuffer()
	{
		// No call back into the manager, which may be the one destroying the buffer (at exit).
		m_bAssigned = false;
		Trivet::Resources::Buffer< float >::Cleanup();
		_cleanupAttribs();
		// With m_bAssigned already false, this skips UnassignBuffer and only deletes the GL
		// object.
		_deleteBuffer();
		m_pProgram.reset();
	}

	void GlVboVertexBuffer::Cleanup()
	{
		VertexBuffer::Cleanup();
		_cleanupAttribs();
		_deleteBuffer();
	}

	void GlVboVertexBuffer::Initialise( eBUFFER_MODE p_eMode )
	{
		// With a live program, at least one attribute must be found. Otherwise the method returns
		// before touching the current object, and after SetShader, which has already deleted it,
		// the buffer stays unassigned and Activate does nothing.
		if ( _hasProgram() && !_initialiseAttribs() )
		{
			return;
		}

		_deleteBuffer();
		_generateBuffer( p_eMode );
		// _generateBuffer returns nothing, so success is read from whether the storage now has a
		// name.
		m_bAssigned = m_storage.HasName();

		if ( m_bAssigned )
		{
			BufferManager::AssignBuffer( static_cast< Buffer3D< float > * >( this ), m_storage.GetName() );
		}
	}

	void * GlVboVertexBuffer::Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )
	{
		return m_storage.Lock( p_uiOffset, p_uiCount, p_uiFlags, "GlVboVertexBuffer" );
	}

	void GlVboVertexBuffer::Unlock()
	{
		m_storage.Unlock();
	}

	void GlVboVertexBuffer::Activate()
	{
		if ( m_bAssigned )
		{
			// The object is bound before the attributes are set up, because GL attribute pointers
			// refer to the array buffer bound at that moment.
			_activateArrays();

			if ( RenderSystem::UseShaders() && _hasProgram() )
			{
				_activateAttribs();
			}
		}
	}

	void GlVboVertexBuffer::Deactivate()
	{
		if ( m_bAssigned )
		{
			if ( RenderSystem::UseShaders() && _hasProgram() )
			{
				_deactivateAttribs();
			}
			else
			{
				_deactivateArrays();
			}
		}
	}

	void GlVboVertexBuffer::SetShader( std::shared_ptr< ShaderProgramBase > p_pProgram )
	{
		std::shared_ptr< ShaderProgramBase > l_pBound = m_pProgram.lock();
		// An expired program counts as none: passing null then changes nothing, while a non-null
		// program does. With program A bound, passing A again is ignored and passing null is a
		// change.
		bool l_bChanged = l_pBound ? l_pBound != p_pProgram : bool( p_pProgram );

		if ( l_bChanged )
		{
			_deleteBuffer();
			_cleanupAttribs();

			for ( GlAttribsPtr const & l_pAttrib : m_arrayAttribs )
			{
				l_pAttrib->SetShader( p_pProgram );
			}

			// Must be set before Initialise, which looks at m_pProgram to decide whether the
			// attributes have to be located.
			m_pProgram = p_pProgram;
			Initialise( eBufferDynamic );
		}
	}

	void GlVboVertexBuffer::CleanupBuffer()
	{
		_deleteBuffer();
		_cleanupAttribs();
	}

	void GlVboVertexBuffer::_cleanupAttribs()
	{
		for ( GlAttribsPtr const & l_pAttrib : m_arrayAttribs )
		{
			l_pAttrib->CleanupProgram();
		}
	}

	bool GlVboVertexBuffer::_initialiseAttribs()
	{
		m_uiLocated = 0;

		for ( GlAttribsPtr const & l_pAttrib : m_arrayAttribs )
		{
			if ( l_pAttrib->Initialise() )
			{
				++m_uiLocated;
			}
		}

		// One located attribute is enough, so a program that has no "tangent", for example, can
		// still use the buffer.
		return m_uiLocated > 0;
	}

	void GlVboVertexBuffer::_activateAttribs()
	{
		for ( GlAttribsPtr const & l_pAttrib : m_arrayAttribs )
		{
			if ( l_pAttrib->GetLocation() != -1 )
			{
				l_pAttrib->Activate( false );
			}
		}
	}

	void GlVboVertexBuffer::_deactivateAttribs()
	{
		for ( GlAttribsPtr const & l_pAttrib : m_arrayAttribs )
		{
			if ( l_pAttrib->GetLocation() != -1 )
			{
				l_pAttrib->Deactivate();
			}
		}
	}

	void GlVboVertexBuffer::_deleteBuffer()
	{
		if ( m_bAssigned )
		{
			// The pairing is undone before the storage is deleted, while its GL name can still be
			// read.
			BufferManager::UnassignBuffer( static_cast< Buffer3D< float > * >( this ), m_storage.GetName() );
		}

		m_storage.Delete();
		m_bAssigned = false;
	}

	void GlVboVertexBuffer::_activateArrays()
	{
		if ( RenderSystem::UseShaders() && _hasProgram() )
		{
			// Binding is enough here, since _activateAttribs sets the pointers; the other branch
			// also enables the client arrays.
			m_storage.Bind();
		}
		else
		{
			GlVertexBufferObject< float >::_activateArrays();
		}
	}
}

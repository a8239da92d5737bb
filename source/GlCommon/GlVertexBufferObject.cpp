#include "GlCommon/GlVertexBufferObject.h"

#include "GlCommon/GlEnum.h"

#include <GL/glew.h>

#include <cstdint>

namespace Trivet3D
{
	namespace
	{
		void const * Offset( uint32_t p_uiOffset )
		{
			return reinterpret_cast< void const * >( uintptr_t( p_uiOffset ) );
		}

		//! Whether the driver lists the tangent array's extension. GLEW's own flag and entry point are not
		//! enough: with glewExperimental they are set for any name the driver resolves.
		bool HasTangentArray()
		{
			static bool const s_bHas = glewGetExtension( "GL_EXT_coordinate_frame" ) == GL_TRUE && glTangentPointerEXT;
			return s_bHas;
		}
	}

	template< typename T >
	GlVertexBufferObject< T >::GlVertexBufferObject( T * const & p_pData, uint32_t const & p_uiFilled, BufferDeclaration const & p_declaration )
		: m_pDataSource( p_pData )
		, m_uiCountSource( p_uiFilled )
		, m_declarationSource( p_declaration )
		, m_storage( GL_ARRAY_BUFFER )
	{
	}

	template< typename T >
	GlVertexBufferObject< T >::~GlVertexBufferObject()
	{
	}

	template< typename T >
	void * GlVertexBufferObject< T >::Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )
	{
		return m_storage.Lock( p_uiOffset, p_uiCount, p_uiFlags, "GlVertexBufferObject" );
	}

	template< typename T >
	void GlVertexBufferObject< T >::Unlock()
	{
		m_storage.Unlock();
	}

	template< typename T >
	void GlVertexBufferObject< T >::_deleteBuffer()
	{
		m_storage.Delete();
	}

	template< typename T >
	void GlVertexBufferObject< T >::_generateBuffer( eBUFFER_MODE p_eMode )
	{
		m_storage.Generate( m_pDataSource, std::size_t( m_uiCountSource ) * sizeof( T ), GlEnum::GetBufferUsage( p_eMode ) );
	}

	template< typename T >
	void GlVertexBufferObject< T >::_activateArrays()
	{
		m_storage.Bind();
		GLsizei l_iStride = GLsizei( m_declarationSource.GetStride() );

		for ( BufferElementDeclaration const & l_element : m_declarationSource )
		{
			bool l_bColour = l_element.m_eDataType == eTypeColour;
			GLint l_iComponents = l_bColour ? 4 : GLint( l_element.m_eDataType ) + 1;
			GLenum l_eType = l_bColour ? GL_UNSIGNED_BYTE : GL_FLOAT;
			void const * l_pOffset = Offset( l_element.m_uiOffset );

			switch ( l_element.m_eUsage )
			{
			case eUsagePosition:
				glEnableClientState( GL_VERTEX_ARRAY );
				glVertexPointer( l_iComponents, l_eType, l_iStride, l_pOffset );
				break;

			case eUsageNormal:
				glEnableClientState( GL_NORMAL_ARRAY );
				glNormalPointer( l_eType, l_iStride, l_pOffset );
				break;

			case eUsageTangent:
				if ( HasTangentArray() )
				{
					glEnableClientState( GL_TANGENT_ARRAY_EXT );
					glTangentPointerEXT( l_eType, l_iStride, const_cast< void * >( l_pOffset ) );
				}
				break;

			case eUsageDiffuse:
				glEnableClientState( GL_COLOR_ARRAY );
				glColorPointer( l_iComponents, l_eType, l_iStride, l_pOffset );
				break;

			case eUsageTexCoords0:
			case eUsageTexCoords1:
			case eUsageTexCoords2:
			case eUsageTexCoords3:
				if ( glActiveTexture && glClientActiveTexture )
				{
					GLenum l_eUnit = GLenum( GL_TEXTURE0 + ( l_element.m_eUsage - eUsageTexCoords0 ) );
					glActiveTexture( l_eUnit );
					glClientActiveTexture( l_eUnit );
				}
				glEnableClientState( GL_TEXTURE_COORD_ARRAY );
				glTexCoordPointer( l_iComponents, l_eType, l_iStride, l_pOffset );
				break;

			default:
				break;
			}
		}
	}

	template< typename T >
	void GlVertexBufferObject< T >::_deactivateArrays()
	{
		glDisableClientState( GL_VERTEX_ARRAY );
		glDisableClientState( GL_NORMAL_ARRAY );

		if ( HasTangentArray() )
		{
			glDisableClientState( GL_TANGENT_ARRAY_EXT );
		}

		glDisableClientState( GL_COLOR_ARRAY );

		if ( glActiveTexture && glClientActiveTexture )
		{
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

	template class GlVertexBufferObject< float >;
}

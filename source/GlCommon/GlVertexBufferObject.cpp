/*
 * Uploads the owner's vertex data to a GL_ARRAY_BUFFER and points the fixed-function client arrays
 * at it. _generateBuffer must have filled the storage before _activateArrays can draw from it.
 */
#include "GlCommon/GlVertexBufferObject.h"

#include "GlCommon/GlClientArrays.h"
#include "GlCommon/GlEnum.h"

#include <GL/glew.h>

#include <cstdint>

namespace Trivet3D
{
	namespace
	{
		//! Whether the driver lists the tangent array's extension. GLEW's own flag and entry point are not
		//! enough: with glewExperimental they are set for any name the driver resolves.
		bool HasTangentArray()
		{
			// Evaluated once, at the first call, so a context must be current and GLEW initialised
			// by then; the answer is kept for the rest of the process.
			static bool const s_bHas = glewGetExtension( "GL_EXT_coordinate_frame" ) == GL_TRUE && glTangentPointerEXT;
			return s_bHas;
		}
	}

	// Only binds the references, so the owner's members must outlive this object.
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
		// The size is in bytes: 100 floats of 4 bytes give 400.
		m_storage.Generate( m_pDataSource, std::size_t( m_uiCountSource ) * sizeof( T ), GlEnum::GetBufferUsage( p_eMode ) );
	}

	template< typename T >
	void GlVertexBufferObject< T >::_activateArrays()
	{
		m_storage.Bind();
		bool const l_bUnits = glActiveTexture && glClientActiveTexture;
		// With a buffer object bound, GL takes array pointers as byte offsets into it, so the null
		// base means its start.
		GlClientArrays::Enable( m_declarationSource, nullptr, GlClientArrays::Options{ HasTangentArray(), l_bUnits, false, false } );
	}

	template< typename T >
	void GlVertexBufferObject< T >::_deactivateArrays()
	{
		GlClientArrays::Disable( HasTangentArray(), glActiveTexture && glClientActiveTexture );
	}

	// The member definitions are visible only in this source, so another element type needs its
	// own instantiation here.
	template class GlVertexBufferObject< float >;
}

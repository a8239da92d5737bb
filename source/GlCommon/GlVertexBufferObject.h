#pragma once

#include "GlCommon/GlBufferBase.h"
#include "GlCommon/GlBufferStorage.h"

#include "Trivet3D/render_system/Buffer3D.h"
#include "Trivet3D/render_system/BufferDeclaration.h"

namespace Trivet3D
{
	//! The GL_ARRAY_BUFFER object of a vertex buffer and its binding to the fixed-function client arrays.
	/*!
	It reads the owning buffer's element array, filled count and declaration through references, so it
	always sees the owner's current data. Instantiated for float.
	*/
	template< typename T >
	class GlVertexBufferObject : public GlBufferBase
	{
	public:
		GlVertexBufferObject( T * const & p_pData, uint32_t const & p_uiFilled, BufferDeclaration const & p_declaration );
		GlVertexBufferObject( GlVertexBufferObject const & ) = delete;
		GlVertexBufferObject & operator=( GlVertexBufferObject const & ) = delete;
		~GlVertexBufferObject()override;

		//! A byte range (count 0: to the end) of the object, mapped; null when refused or unmappable.
		virtual void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags );
		virtual void Unlock();

		uint32_t GetGlName()const { return m_storage.GetName(); }

	protected:
		virtual void _deleteBuffer();
		virtual void _generateBuffer( eBUFFER_MODE p_eMode );
		//! Binds the object and enables one client array per declaration element.
		virtual void _activateArrays();
		//! Disables every client array, the texture-coordinate ones of units 0 to 3 included.
		virtual void _deactivateArrays();

	protected:
		T * const & m_pDataSource;
		uint32_t const & m_uiCountSource;
		BufferDeclaration const & m_declarationSource;
		GlBufferStorage m_storage;
	};

	extern template class GlVertexBufferObject< float >;
}

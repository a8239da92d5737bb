#pragma once

#include "Trivet3D/render_system/Buffer3D.h"
#include "Trivet3D/render_system/BufferDeclaration.h"

namespace Trivet3D
{
	class BufferElement;

	//! The vertices of a submesh, as floats in the layout of its declaration.
	class VertexBuffer : public Buffer3D< float >
	{
	public:
		//! Empty, with the layout of the p_uiCount element declarations.
		VertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount );
		//! Copies the buffer part, the flags and the declaration; no record views the copy.
		VertexBuffer( VertexBuffer const & p_other );
		VertexBuffer & operator=( VertexBuffer const & p_other );
		~VertexBuffer()override;

		void Cleanup()override;
		void InitialiseBuffer( Trivet::Resources::Buffer< float > const & p_other )override;
		void InitialiseBuffer( uint32_t p_uiSize, uint32_t p_uiFilled )override;
		void Activate()override;
		void Deactivate()override;

		//! Links the record into the buffer at the filled position (its values are copied there) and moves
		//! the filled position past it.
		/*!
		The record must be one stride of the declaration long. When it does not fit, p_bIncrease grows the
		buffer by one record, unless records are already linked into it: moving the storage would leave them
		viewing freed memory. Returns false, with nothing changed, when the record is refused.
		*/
		bool AddElement( BufferElement & p_element, bool p_bIncrease );
		//! AddElement through BufferElement::LinkLeavingHome: p_bLeftHome tells whether the record let go of a
		//! container's block.
		bool AddElementLeavingHome( BufferElement & p_element, bool & p_bLeftHome );

		BufferDeclaration const & GetDeclaration()const { return m_declaration; }
		//! Records linked by AddElement since the storage was last replaced.
		uint32_t GetLinkedElementCount()const { return m_uiLinkedElements; }

	protected:
		BufferDeclaration m_declaration;
		uint32_t m_uiLinkedElements;
	};
}

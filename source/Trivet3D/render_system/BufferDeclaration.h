#pragma once

#include "Trivet3D/render_system/BufferElementDeclaration.h"

#include "trivetutils/MemoryTraced.h"

#include <vector>

namespace Trivet3D
{
	//! A vertex layout: its element declarations in order, each with its byte offset, and the stride.
	/*!
	Offsets are given in declaration order from 0; the stride is the byte size of one record. An element
	whose type is outside the enumeration is left out, with an error logged.
	*/
	class BufferDeclaration : public MemoryTraced< BufferDeclaration >
	{
	public:
		typedef std::vector< BufferElementDeclaration > ElementArray;
		typedef ElementArray::const_iterator const_iterator;

	public:
		//! No element, stride 0.
		BufferDeclaration();
		//! p_uiCount elements read from p_pElements (none when it is null); their offsets are recomputed.
		BufferDeclaration( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount );
		template< uint32_t N >
		explicit BufferDeclaration( BufferElementDeclaration const ( & p_elements )[N] )
			: BufferDeclaration( p_elements, N )
		{
		}
		virtual ~BufferDeclaration();

		uint32_t GetStride()const { return m_uiStride; }
		uint32_t GetSize()const { return uint32_t( m_arrayElements.size() ); }
		BufferElementDeclaration const & operator[]( uint32_t p_uiIndex )const;
		const_iterator begin()const { return m_arrayElements.begin(); }
		const_iterator end()const { return m_arrayElements.end(); }

	private:
		ElementArray m_arrayElements;
		uint32_t m_uiStride;
	};
}

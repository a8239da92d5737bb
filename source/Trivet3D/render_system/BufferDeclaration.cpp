/*
 * Lays out a vertex record by a running sum: each element kept takes the stride so far as its
 * offset, then adds its byte size to the stride. BufferElement places its points by these offsets.
 */
#include "Trivet3D/render_system/BufferDeclaration.h"

#include "Trivet3D/main/Logger.h"

#include <cassert>

namespace Trivet3D
{
	BufferDeclaration::BufferDeclaration()
		: m_uiStride( 0 )
	{
	}

	BufferDeclaration::BufferDeclaration( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )
		: m_uiStride( 0 )
	{
		if ( p_pElements )
		{
			m_arrayElements.reserve( p_uiCount );

			for ( uint32_t i = 0; i < p_uiCount; ++i )
			{
				uint32_t l_uiSize = GetElementTypeSize( p_pElements[i].m_eDataType );

				if ( l_uiSize )
				{
					BufferElementDeclaration l_element = p_pElements[i];
					// Replaces the offset the caller gave: sizes 12 and 8 give offsets 0 and 12,
					// stride 20.
					l_element.m_uiOffset = m_uiStride;
					m_arrayElements.push_back( l_element );
					m_uiStride += l_uiSize;
				}
				else
				{
					Logger::LogError( "BufferDeclaration : unknown element type %d for element %u, element left out", int( p_pElements[i].m_eDataType ), i );
				}
			}
		}
	}

	BufferDeclaration::~BufferDeclaration()
	{
	}

	BufferElementDeclaration const & BufferDeclaration::operator[]( uint32_t p_uiIndex )const
	{
		assert( p_uiIndex < m_arrayElements.size() );
		return m_arrayElements[p_uiIndex];
	}
}

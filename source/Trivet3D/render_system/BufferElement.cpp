#include "Trivet3D/render_system/BufferElement.h"

#include <cstring>

using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		std::unique_ptr< PointBase > CreatePoint( eELEMENT_TYPE p_eType )
		{
			switch ( p_eType )
			{
			case eType1Float:
				return std::make_unique< Point< float, 1 > >();
			case eType2Floats:
				return std::make_unique< Point< float, 2 > >();
			case eType3Floats:
				return std::make_unique< Point< float, 3 > >();
			case eType4Floats:
				return std::make_unique< Point< float, 4 > >();
			case eTypeColour:
				return std::make_unique< Point< unsigned char, 4 > >();
			default:
				return nullptr;
			}
		}

		uint32_t GetByteSize( PointBase const & p_point )
		{
			return p_point.GetElementCount() * p_point.GetElementSize();
		}
	}

	BufferElement::BufferElement( BufferDeclaration const & p_declaration )
		: m_pDeclaration( &p_declaration )
		, m_pBlock( nullptr )
		, m_uiSize( 0 )
		, m_bOwnsBlock( false )
	{
		_createElements();
		UnlinkCoords();
	}

	BufferElement::BufferElement( BufferElement const & p_other )
		: MemoryTraced< BufferElement >( p_other )
		, m_pDeclaration( p_other.m_pDeclaration )
		, m_pBlock( nullptr )
		, m_uiSize( 0 )
		, m_bOwnsBlock( false )
	{
		_createElements();
		std::vector< unsigned char > l_values = p_other._gather();
		UnlinkCoords();

		if ( !l_values.empty() )
		{
			std::memcpy( m_pBlock, l_values.data(), l_values.size() );
		}
	}

	BufferElement & BufferElement::operator=( BufferElement const & p_other )
	{
		if ( this != &p_other )
		{
			// Taken first: the other may view the very block this record is about to drop.
			std::vector< unsigned char > l_values = p_other._gather();
			// The old elements go without writing anything, so a borrowed slot keeps its values.
			_unlinkElements();
			m_arrayElements.clear();
			_freeBlock();
			m_pDeclaration = p_other.m_pDeclaration;
			_createElements();
			UnlinkCoords();

			if ( !l_values.empty() )
			{
				std::memcpy( m_pBlock, l_values.data(), l_values.size() );
			}
		}

		return *this;
	}

	BufferElement::~BufferElement()
	{
		_unlinkElements();
		m_arrayElements.clear();
		_freeBlock();
	}

	void BufferElement::LinkCoords( void * p_pBlock )
	{
		unsigned char * l_pBlock = static_cast< unsigned char * >( p_pBlock );

		if ( !l_pBlock || l_pBlock == m_pBlock )
		{
			return;
		}

		std::vector< unsigned char > l_values = _gather();
		_unlinkElements();
		_freeBlock();
		m_pBlock = l_pBlock;
		m_bOwnsBlock = false;
		_link();

		if ( !l_values.empty() )
		{
			std::memcpy( m_pBlock, l_values.data(), l_values.size() );
		}
	}

	void BufferElement::UnlinkCoords()
	{
		std::vector< unsigned char > l_values = _gather();
		_unlinkElements();

		if ( !m_bOwnsBlock )
		{
			m_pBlock = m_uiSize ? new unsigned char[m_uiSize]() : nullptr;
			m_bOwnsBlock = true;
		}

		_link();

		if ( !l_values.empty() )
		{
			std::memcpy( m_pBlock, l_values.data(), l_values.size() );
		}
	}

	PointBase * BufferElement::GetElement( uint32_t p_uiIndex )
	{
		return p_uiIndex < m_arrayElements.size() ? m_arrayElements[p_uiIndex].get() : nullptr;
	}

	PointBase const * BufferElement::GetElement( uint32_t p_uiIndex )const
	{
		return p_uiIndex < m_arrayElements.size() ? m_arrayElements[p_uiIndex].get() : nullptr;
	}

	void BufferElement::_link()
	{
		uint32_t l_uiOffset = 0;

		for ( std::unique_ptr< PointBase > const & l_pElement : m_arrayElements )
		{
			l_pElement->LinkCoords( m_pBlock + l_uiOffset );
			l_uiOffset += GetByteSize( *l_pElement );
		}
	}

	void BufferElement::_createElements()
	{
		m_uiSize = 0;

		for ( BufferElementDeclaration const & l_declaration : *m_pDeclaration )
		{
			if ( std::unique_ptr< PointBase > l_pPoint = CreatePoint( l_declaration.m_eDataType ) )
			{
				m_uiSize += GetByteSize( *l_pPoint );
				m_arrayElements.push_back( std::move( l_pPoint ) );
			}
		}
	}

	std::vector< unsigned char > BufferElement::_gather()const
	{
		// Read through the elements, never the block as a whole: they are what holds the values.
		std::vector< unsigned char > l_values( m_uiSize );
		uint32_t l_uiOffset = 0;

		for ( std::unique_ptr< PointBase > const & l_pElement : m_arrayElements )
		{
			uint32_t l_uiBytes = GetByteSize( *l_pElement );

			if ( void const * l_pValues = l_pElement->const_ptr() )
			{
				std::memcpy( l_values.data() + l_uiOffset, l_pValues, l_uiBytes );
			}

			l_uiOffset += l_uiBytes;
		}

		return l_values;
	}

	void BufferElement::_unlinkElements()
	{
		for ( std::unique_ptr< PointBase > const & l_pElement : m_arrayElements )
		{
			l_pElement->UnlinkCoords();
		}
	}

	void BufferElement::_freeBlock()
	{
		if ( m_bOwnsBlock )
		{
			delete [] m_pBlock;
		}

		m_pBlock = nullptr;
		m_bOwnsBlock = false;
	}
}

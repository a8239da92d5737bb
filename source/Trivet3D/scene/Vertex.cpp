/*
 * Keeps a vertex's eleven floats in one block: the setters write through _setFloats by float
 * offset, while the getters view the same floats through the base class's elements. The block can
 * be the vertex's own, a container's or a linked buffer slot, and a setter changes whichever is
 * current. Constructors add to the shared Count and the destructor subtracts, except for a vertex
 * flagged as counted by its container.
 */
#include "Trivet3D/scene/Vertex.h"

#include <algorithm>
#include <cstring>

using namespace Trivet::Math;

namespace Trivet3D
{
	BufferElementDeclaration const Vertex::VertexDeclarationElements[4] =
	{
		{ 0, eUsagePosition, eType3Floats, 0 },
		{ 0, eUsageNormal, eType3Floats, 0 },
		{ 0, eUsageTangent, eType3Floats, 0 },
		{ 0, eUsageTexCoords0, eType2Floats, 0 },
	};

	// Built from the array above, so it stays after it: statics of one source file are initialised
	// in order of definition.
	BufferDeclaration const Vertex::VertexDeclaration( Vertex::VertexDeclarationElements );

	// Atomic, so that vertices made and destroyed on several threads at once lose no count.
	std::atomic< uint64_t > Vertex::Count{ 0 };

	namespace
	{
		// Float offsets of the elements inside the block.
		uint32_t const NormalOffset = 3;
		// Follows the declaration order: position fills floats 0 to 2, normal 3 to 5, tangent 6 to
		// 8, texture coordinates 9 and 10. A change to the declared elements must be carried over
		// here and to Size.
		uint32_t const TangentOffset = 6;
		uint32_t const TexCoordOffset = 9;
	}

	Vertex::Vertex( float p_x, float p_y, float p_z, uint32_t p_uiIndex )
		: BufferElement( VertexDeclaration )
		, m_uiIndex( p_uiIndex )
	{
		SetCoords( p_x, p_y, p_z );
		Count++;
	}

	Vertex::Vertex( Point< float, 3 > const & p_point )
		: BufferElement( VertexDeclaration )
		, m_uiIndex( 0 )
	{
		SetCoords( p_point );
		Count++;
	}

	Vertex::Vertex( IdPoint< float, 3 > const & p_point )
		: BufferElement( VertexDeclaration )
		, m_uiIndex( p_point.m_uiIndex )
	{
		SetCoords( p_point );
		Count++;
	}

	// Delegates to the uncounted form, then clears the container flag and counts itself, so that
	// the destructor's decrement has a matching increment.
	Vertex::Vertex( IdPoint< float, 3 > const & p_point, float * p_pHome )
		: Vertex( p_point, p_pHome, CountedByContainer() )
	{
		m_uiFlags = uint8_t( m_uiFlags & ~ContainerCountFlag );
		Count++;
	}

	Vertex::Vertex( IdPoint< float, 3 > const & p_point, float * p_pHome, CountedByContainer )
		: BufferElement( VertexDeclaration, p_pHome )
		, m_uiIndex( p_point.m_uiIndex )
	{
		// Goes through ptr() and not p_pHome, which may be null when the vertex has a block of its
		// own.
		float * l_pValues = ptr();
		std::copy_n( p_point.GetCoords(), 3, l_pValues );
		// Size - 3 is 8 floats: the normal, the tangent and the texture coordinates.
		std::fill_n( l_pValues + 3, Size - 3, 0.0f );
		m_uiFlags = uint8_t( m_uiFlags | ContainerCountFlag );
	}

	// For a at (1, 2, 3) and b at (4, 6, 3) the position is (3, 4, 0), the edge from a to b.
	Vertex::Vertex( Vertex const & p_a, Vertex const & p_b )
		: BufferElement( VertexDeclaration )
		, m_uiIndex( 0 )
	{
		SetCoords( p_b.GetCoords() - p_a.GetCoords() );
		Count++;
	}

	Vertex::Vertex( Vertex const & p_other )
		: BufferElement( p_other )
		, m_uiIndex( p_other.m_uiIndex )
	{
		_setManual( p_other.IsManual() );
		Count++;
	}

	Vertex::Vertex( float * p_pBlock )
		: BufferElement( VertexDeclaration )
		, m_uiIndex( 0 )
	{
		// A null block skips the link, and the vertex keeps the block it was constructed with.
		if ( p_pBlock )
		{
			// Linking copies the current values into the block: make them the block's own first.
			_setFloats( 0, p_pBlock, Size );
			BufferElement::LinkCoords( p_pBlock );
		}

		Count++;
	}

	Vertex::~Vertex()
	{
		if ( !( m_uiFlags & ContainerCountFlag ) )
		{
			Count--;
		}
	}

	Vertex & Vertex::operator=( IdPoint< float, 3 > const & p_point )
	{
		// Detaching comes before the write below, which would otherwise overwrite the linked slot.
		if ( !OwnsBlock() )
		{
			// The slot keeps its values.
			BufferElement::UnlinkCoords();
		}

		// The initialiser gives three values, so the language zeroes the other eight.
		float l_values[Size] = { p_point[0], p_point[1], p_point[2] };
		_setFloats( 0, l_values, Size );
		m_uiIndex = p_point.m_uiIndex;
		_setManual( false );
		return *this;
	}

	Vertex & Vertex::operator=( Vertex const & p_other )
	{
		if ( this != &p_other )
		{
			BufferElement::operator=( p_other );
			m_uiIndex = p_other.m_uiIndex;
			_setManual( p_other.IsManual() );
		}

		return *this;
	}

	void Vertex::SetCoords( float p_x, float p_y, float p_z )
	{
		float const l_values[3] = { p_x, p_y, p_z };
		_setFloats( 0, l_values, 3 );
	}

	void Vertex::SetCoords( float const * p_pCoords )
	{
		_setFloats( 0, p_pCoords, 3 );
	}

	void Vertex::SetCoords( Point< float, 3 > const & p_ptCoords )
	{
		_setFloats( 0, p_ptCoords.GetCoords(), 3 );
	}

	void Vertex::SetNormal( float p_x, float p_y, float p_z, bool p_bManual )
	{
		float const l_values[3] = { p_x, p_y, p_z };
		SetNormal( l_values, p_bManual );
	}

	void Vertex::SetNormal( float const * p_pCoords, bool p_bManual )
	{
		_setFloats( NormalOffset, p_pCoords, 3 );
		// The old flag is kept by the "or": passing false after an earlier true leaves the vertex
		// manual.
		_setManual( IsManual() || p_bManual );
	}

	void Vertex::SetNormal( Point< float, 3 > const & p_ptCoords, bool p_bManual )
	{
		SetNormal( p_ptCoords.GetCoords(), p_bManual );
	}

	void Vertex::SetTangent( float p_x, float p_y, float p_z, bool p_bManual )
	{
		float const l_values[3] = { p_x, p_y, p_z };
		SetTangent( l_values, p_bManual );
	}

	void Vertex::SetTangent( float const * p_pCoords, bool p_bManual )
	{
		_setFloats( TangentOffset, p_pCoords, 3 );
		_setManual( IsManual() || p_bManual );
	}

	void Vertex::SetTangent( Point< float, 3 > const & p_ptCoords, bool p_bManual )
	{
		SetTangent( p_ptCoords.GetCoords(), p_bManual );
	}

	void Vertex::SetTexCoord( float p_u, float p_v, bool p_bManual )
	{
		float const l_values[2] = { p_u, p_v };
		SetTexCoord( l_values, p_bManual );
	}

	void Vertex::SetTexCoord( float const * p_pCoords, bool p_bManual )
	{
		_setFloats( TexCoordOffset, p_pCoords, 2 );
		_setManual( IsManual() || p_bManual );
	}

	void Vertex::SetTexCoord( Point< float, 2 > const & p_ptCoords, bool p_bManual )
	{
		SetTexCoord( p_ptCoords.GetCoords(), p_bManual );
	}

	void Vertex::LinkCoords( float * p_pBlock )
	{
		BufferElement::LinkCoords( p_pBlock );
	}

	void Vertex::UnlinkCoords()
	{
		BufferElement::UnlinkCoords();
	}

	// Writes p_uiCount floats from offset p_uiFirst, with no range check: the sum must not exceed
	// Size. A null source leaves the block as it is.
	void Vertex::_setFloats( uint32_t p_uiFirst, float const * p_pValues, uint32_t p_uiCount )
	{
		// memmove: the values may come from this very block.
		if ( p_pValues )
		{
			std::memmove( ptr() + p_uiFirst, p_pValues, p_uiCount * sizeof( float ) );
		}
	}
}

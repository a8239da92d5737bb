/*
 * Checks the buffers kept in main memory: how records are linked into a vertex buffer, what copies
 * take along, and which parts a back-end has to supply. A record starts with a block of its own;
 * once added, it views its slot in the buffer, so writes through the record change the buffer.
 * That link is why growth is refused while records are attached. Small derived classes stand in
 * for the GPU side.
 */
#include "Trivet3D/render_system/BufferElement.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/TextureBufferObject.h"
#include "Trivet3D/render_system/VertexAttribsBuffer.h"
#include "Trivet3D/render_system/VertexBuffer.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

using namespace Trivet3D;
using Trivet::Math::Point;

namespace
{
	// Three times three floats plus two make 11 floats, or 44 bytes, per record. The sizes 11, 15
	// and 22 used below are counted in floats and chosen against this.
	BufferElementDeclaration const VertexElements[] =
	{
		{ 0, eUsagePosition, eType3Floats, 0 },
		{ 0, eUsageNormal, eType3Floats, 0 },
		{ 0, eUsageTangent, eType3Floats, 0 },
		{ 0, eUsageTexCoords0, eType2Floats, 0 },
	};

	// A second layout, there to be refused by a buffer declared with the first.
	BufferElementDeclaration const FontElements[] =
	{
		{ 0, eUsagePosition, eType2Floats, 0 },
		{ 0, eUsageDiffuse, eTypeColour, 0 },
		{ 0, eUsageTexCoords0, eType2Floats, 0 },
	};

	BufferDeclaration const VertexDeclaration( VertexElements );
	BufferDeclaration const FontDeclaration( FontElements );

	//! The engine's vertex buffer with the GPU side a back-end would give it.
	class TestVertexBuffer : public VertexBuffer
	{
	public:
		TestVertexBuffer()
			: VertexBuffer( VertexElements, 4 )
		{
		}

		void * Lock( unsigned int p_uiOffset, unsigned int, unsigned int )override { return m_buffer + p_uiOffset; }
		void Unlock()override {}
		// Gives the tests a way to set a flag that otherwise belongs to the derived class.
		void SetFlags( bool p_bAssigned ) { m_bAssigned = p_bAssigned; }
	};

	BufferElement MakeVertex( float p_fFirst )
	{
		BufferElement l_record( VertexDeclaration );
		// The block is raw bytes. Viewing it as floats works because all four elements of this
		// layout are floats; the font layout, with its colour, would not fit this function.
		float * l_pValues = reinterpret_cast< float * >( l_record.GetBlock() );

		for ( int i = 0; i < 11; ++i )
		{
			l_pValues[i] = p_fFirst + float( i );
		}

		return l_record;
	}

	std::vector< float > Contents( VertexBuffer const & p_buffer )
	{
		// Takes the filled part only. The allocated size can be larger, and values beyond the
		// filled count are not part of the contents.
		return std::vector< float >( p_buffer.GetBuffer(), p_buffer.GetBuffer() + p_buffer.GetFilled() );
	}

	// Checked while compiling: should one of these classes gain a default Lock and Unlock, the
	// build stops here and not at run time.
	static_assert( std::is_abstract_v< VertexBuffer > && std::is_abstract_v< IndexBuffer > && std::is_abstract_v< TextureBufferObject >, "back-ends give Lock and Unlock" );
	static_assert( !std::is_abstract_v< VertexAttribsBuffer< double > >, "the render system allocates the engine's attribute buffer" );
	static_assert( std::is_same_v< IndexBuffer::value_type, unsigned int > && std::is_same_v< VertexBuffer::value_type, float > && std::is_same_v< TextureBufferObject::value_type, unsigned char >, "element types" );
}

TEST( VertexBuffer, AddElementLinksRecordsIntoConsecutiveSlots )
{
	TestVertexBuffer l_buffer;
	EXPECT_EQ( l_buffer.GetDeclaration().GetStride(), 44u );
	// Room for exactly two records, so both can be added without growth.
	l_buffer.InitialiseBuffer( 22, 0 );
	BufferElement l_first = MakeVertex( 1.0f );
	BufferElement l_second = MakeVertex( 20.0f );

	ASSERT_TRUE( l_buffer.AddElement( l_first, false ) );
	ASSERT_TRUE( l_buffer.AddElement( l_second, false ) );
	EXPECT_EQ( l_buffer.GetFilled(), 22u );
	std::vector< float > l_expected;

	for ( int i = 0; i < 11; ++i )
	{
		l_expected.push_back( 1.0f + float( i ) );
	}

	for ( int i = 0; i < 11; ++i )
	{
		l_expected.push_back( 20.0f + float( i ) );
	}

	EXPECT_EQ( Contents( l_buffer ), l_expected );

	// The records view their slots.
	( *l_second.GetPoint< float, 2 >( 3 ) )[1] = -1.0f;
	// Element 3 starts after nine floats. The second record begins at 11, so its second texture
	// coordinate is at 11 + 9 + 1 = 21.
	EXPECT_EQ( l_buffer[21], -1.0f );
	EXPECT_EQ( l_first.GetBlock(), reinterpret_cast< unsigned char * >( l_buffer.GetBuffer() ) );
}

TEST( VertexBuffer, AddElementRefusesWhatDoesNotFit )
{
	{
		SCOPED_TRACE( "full, no growth asked" );
		TestVertexBuffer l_buffer;
		// One record leaves four floats free. The second must be refused as a whole, without
		// filling the rest.
		l_buffer.InitialiseBuffer( 15, 0 );
		BufferElement l_first = MakeVertex( 1.0f );
		BufferElement l_second = MakeVertex( 2.0f );
		ASSERT_TRUE( l_buffer.AddElement( l_first, false ) );
		EXPECT_FALSE( l_buffer.AddElement( l_second, false ) );
		EXPECT_EQ( l_buffer.GetFilled(), 11u );
		// A refused record keeps its own block, so the caller can still use it or add it
		// elsewhere.
		EXPECT_TRUE( l_second.OwnsBlock() );
	}
	{
		SCOPED_TRACE( "growth of a buffer without records" );
		TestVertexBuffer l_buffer;
		BufferElement l_first = MakeVertex( 1.0f );
		ASSERT_TRUE( l_buffer.AddElement( l_first, true ) );
		// Growth goes from nothing to just the 11 floats needed.
		EXPECT_EQ( l_buffer.GetSize(), 11u );
		EXPECT_EQ( l_buffer.GetFilled(), 11u );
		EXPECT_EQ( l_buffer[10], 11.0f );
	}
	{
		SCOPED_TRACE( "growth under linked records" );
		TestVertexBuffer l_buffer;
		l_buffer.InitialiseBuffer( 11, 0 );
		BufferElement l_first = MakeVertex( 1.0f );
		BufferElement l_second = MakeVertex( 2.0f );
		ASSERT_TRUE( l_buffer.AddElement( l_first, false ) );
		float * l_pStorage = l_buffer.GetBuffer();
		// Growing could move the storage and leave the first record pointing at freed memory, so
		// the call fails even though growth was asked for.
		EXPECT_FALSE( l_buffer.AddElement( l_second, true ) );
		EXPECT_EQ( l_buffer.GetBuffer(), l_pStorage );
		// The first record still views live storage.
		( *l_first.GetPoint< float, 3 >( 0 ) )[0] = 42.0f;
		EXPECT_EQ( l_buffer[0], 42.0f );
	}
	{
		SCOPED_TRACE( "record of another layout" );
		TestVertexBuffer l_buffer;
		l_buffer.InitialiseBuffer( 22, 0 );
		BufferElement l_glyph( FontDeclaration );
		// There is room and growth is allowed, which leaves the layout as the only reason to
		// refuse.
		EXPECT_FALSE( l_buffer.AddElement( l_glyph, true ) );
		EXPECT_EQ( l_buffer.GetFilled(), 0u );
		EXPECT_TRUE( l_glyph.OwnsBlock() );
	}
	{
		SCOPED_TRACE( "new storage allows growth again" );
		TestVertexBuffer l_buffer;
		BufferElement l_first = MakeVertex( 1.0f );
		ASSERT_TRUE( l_buffer.AddElement( l_first, true ) );
		// The record gives up its view before the storage is replaced, or it would be left with a
		// stale pointer. New storage resets the linked count, and growth is possible again.
		l_first.UnlinkCoords();
		l_buffer.InitialiseBuffer( 0, 0 );
		EXPECT_EQ( l_buffer.GetLinkedElementCount(), 0u );
		EXPECT_TRUE( l_buffer.AddElement( l_first, true ) );
	}
}

TEST( VertexBuffer, CopyKeepsTheDeclarationTheValuesAndTheFlags )
{
	TestVertexBuffer l_buffer;
	l_buffer.InitialiseBuffer( 22, 0 );
	BufferElement l_record = MakeVertex( 5.0f );
	ASSERT_TRUE( l_buffer.AddElement( l_record, false ) );
	l_buffer.SetFlags( true );

	TestVertexBuffer l_copy( l_buffer );
	EXPECT_EQ( l_copy.GetDeclaration().GetStride(), 44u );
	EXPECT_EQ( l_copy.GetDeclaration().GetSize(), 4u );
	EXPECT_EQ( Contents( l_copy ), Contents( l_buffer ) );
	EXPECT_TRUE( l_copy.IsAssigned() );
	// The record still views the original's storage, so the copy, which has storage of its own,
	// counts no links.
	EXPECT_EQ( l_copy.GetLinkedElementCount(), 0u );
	EXPECT_NE( l_copy.GetBuffer(), l_buffer.GetBuffer() );

	TestVertexBuffer l_assigned;
	l_assigned = l_buffer;
	EXPECT_EQ( Contents( l_assigned ), Contents( l_buffer ) );
	EXPECT_TRUE( l_assigned.IsAssigned() );
	// Self-assignment keeps the filled values.
	TestVertexBuffer & l_alias = l_assigned;
	l_assigned = l_alias;
	EXPECT_EQ( Contents( l_assigned ), Contents( l_buffer ) );
}

TEST( VertexAttribsBuffer, LockThrowsFalseAndTheBufferPartWorks )
{
	VertexAttribsBuffer< int > l_buffer;
	EXPECT_FALSE( l_buffer.IsAssigned() );
	EXPECT_FALSE( l_buffer.IsToDelete() );

	try
	{
		// The exception is a plain bool. If Lock returns, the next line reports a failure; an
		// exception of another type would not be caught here and would fail the test as well.
		l_buffer.Lock( 0, 1, 0 );
		ADD_FAILURE() << "Lock returned";
	}
	catch ( bool p_bValue )
	{
		EXPECT_FALSE( p_bValue );
	}

	l_buffer.InitialiseBuffer( 2, 0 );
	EXPECT_TRUE( l_buffer.Add( 7 ) );
	EXPECT_TRUE( l_buffer.Add( 8 ) );
	// Add does not grow the buffer: with two slots filled the third value is refused.
	EXPECT_FALSE( l_buffer.Add( 9 ) );
	l_buffer.SetShader( nullptr );
	EXPECT_EQ( l_buffer[1], 8 );
}

TEST( TextureBufferObject, StoresTheBorrowedTexels )
{
	class TestTextureBuffer : public TextureBufferObject
	{
	public:
		void * Lock( unsigned int, unsigned int, unsigned int )override { return nullptr; }
		void Unlock()override {}
	};

	TestTextureBuffer l_buffer;
	EXPECT_EQ( l_buffer.GetPixelFormat(), Trivet::Resources::eA8R8G8B8 );
	EXPECT_EQ( l_buffer.GetBytesSize(), 0u );
	EXPECT_EQ( l_buffer.GetBytes(), nullptr );

	unsigned char const l_texels[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
	// The two overloads set different things: this one the format, size and texels, the next one
	// the usage. The checks below show that the second call leaves the texels in place.
	l_buffer.Initialise( Trivet::Resources::eR8G8B8, 8, l_texels );
	l_buffer.Initialise( eBufferStatic );
	EXPECT_EQ( l_buffer.GetPixelFormat(), Trivet::Resources::eR8G8B8 );
	EXPECT_EQ( l_buffer.GetBytesSize(), 8u );
	// Compares addresses, not values: the buffer keeps the caller's pointer, so the array has to
	// outlive the buffer and its copies, which hold the same pointer.
	EXPECT_EQ( l_buffer.GetBytes(), l_texels );

	TestTextureBuffer l_copy( l_buffer );
	EXPECT_EQ( l_copy.GetBytes(), l_texels );
	EXPECT_EQ( l_copy.GetPixelFormat(), Trivet::Resources::eR8G8B8 );

	// Cleanup leaves the caller's texels and the buffer part alone.
	l_buffer.InitialiseBuffer( 4, 4 );
	l_buffer.Cleanup();
	EXPECT_EQ( l_buffer.GetSize(), 4u );
	EXPECT_EQ( l_buffer.GetBytes(), l_texels );
}

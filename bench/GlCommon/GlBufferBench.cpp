// Uploading and drawing through the OpenGL layer's buffers against the same work in plain GL calls:
// 10,000 submeshes of 24 vertices (a cube: position, normal, tangent, texture coordinates) and 36
// indices, each created, filled, drawn once with the fixed-function arrays and released.
#include "GlCommon/GlVboIndexBuffer.h"
#include "GlCommon/GlVboVertexBuffer.h"

#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "support/GlWindow.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Trivet3D;

namespace
{
	constexpr int SubmeshCount = 10000;
	constexpr uint32_t VertexCount = 24;
	// 3 position, 3 normal, 3 tangent and 2 texture coordinate floats make 11, or 44 bytes per
	// vertex. Layout and the offsets in BM_PlainGlBuffers must change together with this.
	constexpr uint32_t FloatsPerVertex = 11;
	constexpr uint32_t IndexCount = 36;

	// The order of the entries is the order in memory: the elements start at bytes 0, 12, 24 and
	// 36.
	BufferElementDeclaration const Layout[] =
	{
		{ 0, eUsagePosition, eType3Floats, 0 },
		{ 0, eUsageNormal, eType3Floats, 0 },
		{ 0, eUsageTangent, eType3Floats, 0 },
		{ 0, eUsageTexCoords0, eType2Floats, 0 },
	};

	// Source data shared by both benchmarks. The sizes and index pattern are those of a cube, but
	// the vertex values are only a repeatable number sequence, since the cost of moving them is
	// what counts.
	struct Cube
	{
		std::vector< float > m_vertices;
		std::vector< unsigned int > m_indices;

		Cube()
		{
			for ( uint32_t v = 0; v < VertexCount; ++v )
			{
				for ( uint32_t f = 0; f < FloatsPerVertex; ++f )
				{
					// The remainder runs from 0 to 10, so values stay between -0.5 and 0.5. For v
					// = 1 and f = 2 it is 13 % 11 = 2, giving 0.2 - 0.5 = -0.3.
					m_vertices.push_back( float( ( v * 7 + f * 3 ) % 11 ) * 0.1f - 0.5f );
				}
			}

			for ( uint32_t face = 0; face < 6; ++face )
			{
				unsigned int const l_base = face * 4;
				// The two triangles share the edge between the second and third vertex. For face 2
				// the indices are 8, 9, 10 and 10, 9, 11; the last face ends at 23, the highest
				// vertex.
				unsigned int const l_quad[6] = { l_base, l_base + 1, l_base + 2, l_base + 2, l_base + 1, l_base + 3 };
				m_indices.insert( m_indices.end(), l_quad, l_quad + 6 );
			}
		}
	};

	//! The GL window, kept for the whole run (made on first use, on the benchmark thread).
	TrivetTest::GlWindow & Window()
	{
		static TrivetTest::GlWindow s_window( 64, 64 );
		// GLEW needs a current context, so this static stands after the window. The comma sets
		// glewExperimental before glewInit reads it, and the static makes both happen only once.
		static bool s_bGlew = ( glewExperimental = GL_TRUE, glewInit() == GLEW_OK );
		( void )s_bGlew;
		return s_window;
	}

	//! Argument 1: the buffers are registered with the BufferManager, as the render system's factories do;
	//! 0: not registered, which isolates the layer's own cost from the manager's book-keeping.
	void BM_GlLayerBuffers( benchmark::State & p_state )
	{
		bool const l_bRegistered = p_state.range( 0 ) != 0;

		if ( !Window().IsOk() )
		{
			p_state.SkipWithError( "no OpenGL window" );
			return;
		}

		Cube const l_cube;
		std::vector< std::shared_ptr< GlVboVertexBuffer > > l_vertexBuffers;
		std::vector< std::shared_ptr< GlVboIndexBuffer > > l_indexBuffers;
		// Room is reserved before timing, so that push_back does not reallocate in the measured
		// loop. clear() keeps the capacity for later iterations.
		l_vertexBuffers.reserve( SubmeshCount );
		l_indexBuffers.reserve( SubmeshCount );

		for ( auto _ : p_state )
		{
			for ( int i = 0; i < SubmeshCount; ++i )
			{
				// The count 4 must equal the number of entries in Layout, which the pointer alone
				// does not tell.
				std::shared_ptr< GlVboVertexBuffer > l_pVertices = std::make_shared< GlVboVertexBuffer >( Layout, 4u );
				std::shared_ptr< GlVboIndexBuffer > l_pIndices = std::make_shared< GlVboIndexBuffer >();
				if ( l_bRegistered )
				{
					BufferManager::AddBuffer( l_pVertices );
					BufferManager::AddBuffer( l_pIndices );
				}

				// Sizes here are counts of floats and not bytes: 24 * 11 = 264.
				l_pVertices->InitialiseBuffer( VertexCount * FloatsPerVertex, 0 );
				l_pVertices->AddArray( l_cube.m_vertices.data(), VertexCount * FloatsPerVertex );
				l_pIndices->InitialiseBuffer( IndexCount, 0 );
				l_pIndices->AddArray( l_cube.m_indices.data(), IndexCount );
				// Initialise follows AddArray, so the data is already in the buffer object when it
				// is set up for static use.
				l_pVertices->Initialise( eBufferStatic );
				l_pIndices->Initialise( eBufferStatic );
				l_pVertices->Activate();
				l_pIndices->Activate();
				// The null pointer is an offset of 0 into the bound index buffer, so the draw
				// depends on both Activate calls above and must come before Deactivate.
				glDrawElements( GL_TRIANGLES, GLsizei( IndexCount ), GL_UNSIGNED_INT, nullptr );
				l_pIndices->Deactivate();
				l_pVertices->Deactivate();
				// Keeping the pointers holds every buffer until all submeshes are drawn, so
				// releasing them forms a separate phase after glFinish.
				l_vertexBuffers.push_back( l_pVertices );
				l_indexBuffers.push_back( l_pIndices );
			}

			// GL calls may only queue work. Waiting here brings the drawing itself into the
			// measured time.
			glFinish();

			// Released as the engine does: handed back, then cleaned by the per-frame update.
			for ( int i = 0; l_bRegistered && i < SubmeshCount; ++i )
			{
				BufferManager::DeleteBuffer( l_vertexBuffers[i] );
				BufferManager::DeleteBuffer( l_indexBuffers[i] );
			}

			// Unregistered buffers were never handed to the manager, so clearing the vectors drops
			// the last references this function has to them.
			l_vertexBuffers.clear();
			l_indexBuffers.clear();
			BufferManager::Update();
		}

		p_state.SetItemsProcessed( p_state.iterations() * SubmeshCount );
	}

	// The baseline does the layer's work by hand, with the same data, the same draw and the
	// release inside the timed loop, so the difference between the two times is what the layer
	// adds.
	void BM_PlainGlBuffers( benchmark::State & p_state )
	{
		if ( !Window().IsOk() )
		{
			p_state.SkipWithError( "no OpenGL window" );
			return;
		}

		Cube const l_cube;
		// Each submesh owns two neighbouring names: element 2 * i is its vertex buffer and 2 * i +
		// 1 its index buffer, 20,000 in all.
		std::vector< GLuint > l_names( std::size_t( SubmeshCount ) * 2, 0 );
		GLsizei const l_iStride = GLsizei( FloatsPerVertex * sizeof( float ) );

		for ( auto _ : p_state )
		{
			for ( int i = 0; i < SubmeshCount; ++i )
			{
				// The same copies of the data the engine buffers hold.
				std::vector< float > l_vertices( l_cube.m_vertices );
				std::vector< unsigned int > l_indices( l_cube.m_indices );
				GLuint * l_pNames = &l_names[std::size_t( i ) * 2];
				glGenBuffers( 2, l_pNames );
				glBindBuffer( GL_ARRAY_BUFFER, l_pNames[0] );
				glBufferData( GL_ARRAY_BUFFER, GLsizeiptr( l_vertices.size() * sizeof( float ) ), l_vertices.data(), GL_STATIC_DRAW );
				glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, l_pNames[1] );
				glBufferData( GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr( l_indices.size() * sizeof( unsigned int ) ), l_indices.data(), GL_STATIC_DRAW );
				glEnableClientState( GL_VERTEX_ARRAY );
				// With a buffer bound to GL_ARRAY_BUFFER, the pointer argument is a byte offset
				// into it, so the vertex buffer must already be bound when the arrays are set.
				glVertexPointer( 3, GL_FLOAT, l_iStride, reinterpret_cast< void const * >( uintptr_t( 0 ) ) );
				glEnableClientState( GL_NORMAL_ARRAY );
				glNormalPointer( GL_FLOAT, l_iStride, reinterpret_cast< void const * >( uintptr_t( 12 ) ) );
				glActiveTexture( GL_TEXTURE0 );
				glClientActiveTexture( GL_TEXTURE0 );
				glEnableClientState( GL_TEXTURE_COORD_ARRAY );
				// Texture coordinates start after nine floats, at byte 36. The tangent at byte 24
				// is uploaded but has no array here.
				glTexCoordPointer( 2, GL_FLOAT, l_iStride, reinterpret_cast< void const * >( uintptr_t( 36 ) ) );
				glDrawElements( GL_TRIANGLES, GLsizei( IndexCount ), GL_UNSIGNED_INT, nullptr );
				glDisableClientState( GL_VERTEX_ARRAY );
				glDisableClientState( GL_NORMAL_ARRAY );
				glDisableClientState( GL_COLOR_ARRAY );

				// The loop ends with unit 3 active, which is why each submesh selects unit 0 again
				// before setting its texture coordinates.
				for ( GLenum l_eUnit = GL_TEXTURE0; l_eUnit < GL_TEXTURE0 + 4; ++l_eUnit )
				{
					glActiveTexture( l_eUnit );
					glClientActiveTexture( l_eUnit );
					glDisableClientState( GL_TEXTURE_COORD_ARRAY );
				}
			}

			glFinish();
			// All 20,000 names go in one call, inside the timed loop because the layer's benchmark
			// also times its release.
			glDeleteBuffers( GLsizei( l_names.size() ), l_names.data() );
		}

		p_state.SetItemsProcessed( p_state.iterations() * SubmeshCount );
	}
}

BENCHMARK( BM_PlainGlBuffers )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK( BM_GlLayerBuffers )->Arg( 1 )->Arg( 0 )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );

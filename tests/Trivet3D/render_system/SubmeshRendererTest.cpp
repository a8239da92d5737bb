/*
 * Follows the one vertex buffer and seven index buffers of a submesh renderer from creation
 * through filling, replacement and Cleanup to the end of their last holder. The buffer manager's
 * counts are reached through static calls, so the test notes them at the start and checks
 * differences. Each step expects the state the former one left, so their order matters.
 */
#include "support/RecordingBackend.h"

#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/SubmeshRenderer.h"
#include "Trivet3D/render_system/VertexBuffer.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Vertex.h"

#include <gtest/gtest.h>

#include <set>

using Trivet3D::BufferManager;
using Trivet3D::IndexBuffer;
using Trivet3D::VertexBuffer;

namespace
{
	//! The renderer's buffers: each registered with the buffer manager, the index buffers all distinct.
	void ExpectRegisteredBuffers( Trivet3D::SubmeshRenderer const & p_renderer )
	{
		// A failed ASSERT leaves this function only; the calling test goes on.
		ASSERT_TRUE( p_renderer.GetVertex() );
		EXPECT_TRUE( BufferManager::HasBuffer( p_renderer.GetVertex().get() ) );
		// A set drops duplicates, so a buffer shared by two primitive types would leave fewer than
		// seven entries.
		std::set< IndexBuffer const * > l_setIndices;

		for ( int i = 0; i < 7; ++i )
		{
			SCOPED_TRACE( i );
			std::shared_ptr< IndexBuffer > l_pIndices = p_renderer.GetIndices( Trivet3D::ePRIMITIVE_TYPE( i ) );
			ASSERT_TRUE( l_pIndices );
			EXPECT_TRUE( BufferManager::HasBuffer( l_pIndices.get() ) );
			l_setIndices.insert( l_pIndices.get() );
		}

		EXPECT_EQ( 7u, l_setIndices.size() );
	}
}

TEST( SubmeshRenderer, HoldsTheBuffersTheSubmeshDrawsFrom )
{
	TrivetTest::RecordingRoot l_recording;
	std::size_t const l_uiFloats = BufferManager::GetBufferCount< float >();
	std::size_t const l_uiIndices = BufferManager::GetBufferCount< unsigned int >();
	std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = std::make_shared< Trivet3D::Submesh >( 1 );
	std::shared_ptr< Trivet3D::SubmeshRenderer > l_pRenderer = l_pSubmesh->GetRenderer();
	ASSERT_TRUE( l_pRenderer );
	ExpectRegisteredBuffers( *l_pRenderer );
	EXPECT_EQ( l_uiFloats + 1, BufferManager::GetBufferCount< float >() );
	EXPECT_EQ( l_uiIndices + 7, BufferManager::GetBufferCount< unsigned int >() );
	// One past the last type and one before the first: both give null instead of reaching outside
	// the seven buffers.
	EXPECT_EQ( nullptr, l_pRenderer->GetIndices( Trivet3D::ePRIMITIVE_TYPE( 7 ) ) );
	EXPECT_EQ( nullptr, l_pRenderer->GetIndices( Trivet3D::ePRIMITIVE_TYPE( -1 ) ) );

	// The submesh fills the renderer's own buffers.
	EXPECT_EQ( l_pRenderer->GetVertex(), l_pSubmesh->GetVertexBuffer() );

	for ( int i = 0; i < 7; ++i )
	{
		EXPECT_EQ( l_pRenderer->GetIndices( Trivet3D::ePRIMITIVE_TYPE( i ) ), l_pSubmesh->GetIndexBuffer( Trivet3D::ePRIMITIVE_TYPE( i ) ) );
	}

	l_pSubmesh->AddPoint( 0.0f, 0.0f, 0.0f );
	l_pSubmesh->AddPoint( 1.0f, 0.0f, 0.0f );
	l_pSubmesh->AddPoint( 0.0f, 1.0f, 0.0f );
	ASSERT_TRUE( l_pSubmesh->AddFace( 0, 1, 2, 0 ) );
	l_pSubmesh->GenerateBuffers();
	EXPECT_EQ( 3 * Trivet3D::Vertex::Size, l_pRenderer->GetVertex()->GetFilled() );
	// The triangle has three edges with two indices each, 3 * 2 = 6.
	EXPECT_EQ( 6u, l_pRenderer->GetIndices( Trivet3D::eLines )->GetFilled() );

	// A vertex buffer given to the submesh becomes the renderer's, which hands back the one it replaces.
	std::shared_ptr< VertexBuffer > l_pReplaced = l_pRenderer->GetVertex();
	std::shared_ptr< VertexBuffer > l_pGiven = Trivet3D::RenderSystem::CreateVertexBuffer( Trivet3D::Vertex::VertexDeclarationElements, 4 );
	l_pSubmesh->SetVertex( l_pGiven );
	EXPECT_EQ( l_pGiven, l_pRenderer->GetVertex() );
	EXPECT_EQ( l_pGiven, l_pSubmesh->GetVertexBuffer() );
	// The test still holds the replaced buffer, so leaving the manager is seen apart from being
	// destroyed. The count below stays at one more than at the start: the given buffer came in and
	// this one went out.
	EXPECT_FALSE( BufferManager::HasBuffer( l_pReplaced.get() ) );
	EXPECT_EQ( l_uiFloats + 1, BufferManager::GetBufferCount< float >() );
	l_pReplaced.reset();

	// Cleaning hands every buffer back and leaves the renderer with new, registered ones.
	std::shared_ptr< IndexBuffer > l_pOldTriangles = l_pRenderer->GetIndices( Trivet3D::eTriangles );
	// The old buffers stay held during the call, so no new one can take their address and the
	// inequality checks below mean something.
	l_pRenderer->Cleanup();
	EXPECT_FALSE( BufferManager::HasBuffer( l_pGiven.get() ) );
	EXPECT_FALSE( BufferManager::HasBuffer( l_pOldTriangles.get() ) );
	ExpectRegisteredBuffers( *l_pRenderer );
	EXPECT_NE( l_pGiven, l_pRenderer->GetVertex() );
	EXPECT_NE( l_pOldTriangles, l_pRenderer->GetIndices( Trivet3D::eTriangles ) );
	EXPECT_EQ( l_uiFloats + 1, BufferManager::GetBufferCount< float >() );
	EXPECT_EQ( l_uiIndices + 7, BufferManager::GetBufferCount< unsigned int >() );

	// The last holder's destruction hands the buffers back; one with a GPU object waits for Update,
	// which cleans it.
	l_pRenderer->GetVertex()->Initialise( Trivet3D::eBufferStatic );
	// Drops the entries of the earlier steps, so that the counts below cover the final destruction
	// alone.
	l_recording.Log().Clear();
	l_pRenderer.reset();
	// The submesh holds the renderer too, so the buffers go only when both pointers are reset.
	l_pSubmesh.reset();
	EXPECT_EQ( l_uiFloats, BufferManager::GetBufferCount< float >() );
	EXPECT_EQ( l_uiIndices, BufferManager::GetBufferCount< unsigned int >() );
	EXPECT_EQ( 1u, BufferManager::GetToDeleteCount< float >() );
	EXPECT_EQ( 0u, l_recording.Log().Count( "VertexBuffer::Cleanup" ) );
	BufferManager::Update();
	EXPECT_EQ( 0u, BufferManager::GetToDeleteCount< float >() );
	EXPECT_EQ( 1u, l_recording.Log().Count( "VertexBuffer::Cleanup" ) );
	// l_pGiven still lives here, so this single entry belongs to the buffer that waited for
	// Update.
	EXPECT_EQ( 1u, l_recording.Log().Count( "VertexBuffer::~VertexBuffer" ) );
}

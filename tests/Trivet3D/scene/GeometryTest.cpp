/*
 * Follows geometries from a mesh to draw calls on a recording back-end: CreateBuffers builds the
 * buffers and adds to running face and vertex totals, and Render draws once per submesh if the
 * geometry is visible and built. Subdivide without a thread leaves a rebuild for the next Render.
 * With a thread, nothing is rebuilt or drawn until the divider's event has been fired from the
 * render queue. The recorded calls and log messages pile up, so they are cleared just before the
 * step under test.
 */
#include "SceneFixture.h"

#include "Trivet3D/material/Material.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/main/FrameEvent.h"
#include "Trivet3D/render_system/VertexBuffer.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/PnTrianglesDivider.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Vertex.h"

#include <cmath>
#include <cstdio>

using Trivet::String;
using Trivet3D::GeometryPtr;
using Trivet3D::Mesh;
using Trivet3D::SceneNodePtr;
using Trivet3D::eTriangles;

namespace
{
	// Inside these tests the plain name Geometry means this fixture, which is why the engine's
	// class is written with its namespace.
	class Geometry : public TrivetTest::SceneFixture
	{
	protected:
		Geometry()
			: m_pMaterial( std::make_shared< Trivet3D::Material >( m_pManager->GetMaterialManager(), "Mat", 1 ) )
			, m_pNode( m_pScene->CreateSceneNode( "N" ) )
		{
		}

		//! A mesh of that many submeshes, one triangle each, all with the fixture's material.
		std::shared_ptr< Mesh > TriangleMesh( uint32_t p_uiSubmeshes )
		{
			std::shared_ptr< Mesh > l_pMesh = std::make_shared< Mesh >( nullptr, "Triangles" );

			for ( uint32_t i = 0; i < p_uiSubmeshes; ++i )
			{
				std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = l_pMesh->CreateSubmesh( 1 );
				l_pSubmesh->AddPoint( 0.0f, 0.0f, 0.0f );
				// The depth depends on the submesh, so the triangles do not all lie in one plane:
				// the second has this corner at (1, 0, 1).
				l_pSubmesh->AddPoint( 1.0f, 0.0f, float( i ) );
				l_pSubmesh->AddPoint( 0.0f, 1.0f, 0.0f );
				// An EXPECT rather than an ASSERT, because the latter returns without a value and
				// cannot be used in a function that returns the mesh.
				EXPECT_TRUE( l_pSubmesh->AddFace( 0, 1, 2, 0 ) );
				l_pSubmesh->SetMaterial( m_pMaterial );
			}

			return l_pMesh;
		}

		// Puts a new geometry on the fixture's node. Several may share one mesh, and a null mesh
		// is accepted.
		GeometryPtr Create( std::shared_ptr< Mesh > p_pMesh, String const & p_strName = "G" )
		{
			return GeometryPtr( new Trivet3D::Geometry( m_pScene.get(), p_pMesh, m_pNode, p_strName ) );
		}

		// Counts the draws recorded since the log was last cleared, not those of the last Render
		// alone.
		std::size_t Draws()
		{
			return Calls( "SubmeshRenderer::_drawBuffers" ).size();
		}

		std::shared_ptr< Trivet3D::Material > m_pMaterial;
		SceneNodePtr m_pNode;
	};
}

TEST_F( Geometry, DrawsItsSubmeshesOnceItsBuffersAreBuilt )
{
	GeometryPtr l_pGeometry = Create( TriangleMesh( 2 ) );
	EXPECT_EQ( m_pNode.get(), l_pGeometry->GetParent() );
	EXPECT_TRUE( l_pGeometry->IsVisible() );
	m_recording.Log().Clear();
	l_pGeometry->Render( eTriangles );
	// Rendering does not build missing buffers by itself: CreateBuffers has to be called first.
	EXPECT_EQ( 0u, Draws() );
	EXPECT_FALSE( l_pGeometry->HasListsCreated() );

	// Starting from 10 and 20 shows that the counts are added to, not overwritten: two triangles
	// give 10 + 2 faces and 20 + 6 vertices.
	unsigned int l_uiFaces = 10;
	unsigned int l_uiVertex = 20;
	l_pGeometry->CreateBuffers( Trivet3D::eSmooth, l_uiFaces, l_uiVertex );
	EXPECT_EQ( 12u, l_uiFaces );
	EXPECT_EQ( 26u, l_uiVertex );
	EXPECT_TRUE( l_pGeometry->HasListsCreated() );
	EXPECT_EQ( Trivet3D::eSmooth, l_pGeometry->GetNormalsMode() );
	EXPECT_EQ( 2u, Calls( "SubmeshRenderer::Initialise" ).size() );
	// The number after CreateBuffers is the normals mode, 1 for smooth. The second message gives
	// this geometry's own counts, not the running totals.
	EXPECT_EQ( ( std::vector< std::string >{ "Geometry :: CreateBuffers - 1", "Geometry :: CreateBuffers - NbVertex : 6, NbFaces : 2" } ), Messages( "Geometry" ) );

	m_recording.Log().Clear();
	l_pGeometry->Render( eTriangles );
	EXPECT_EQ( 2u, Draws() );

	// Hidden: no draw, no buffer work; shown again: drawn again.
	m_recording.Log().Clear();
	l_pGeometry->SetVisible( false );
	l_pGeometry->Render( eTriangles );
	EXPECT_TRUE( Calls().empty() );
	l_pGeometry->SetVisible( true );
	l_pGeometry->Render( eTriangles );
	EXPECT_EQ( 2u, Draws() );
}

TEST_F( Geometry, AMeshWithoutSubmeshesOrNoMeshDrawsNothing )
{
	GeometryPtr l_pEmpty = Create( std::make_shared< Mesh >( nullptr, "Empty" ), "Empty" );
	GeometryPtr l_pNone = Create( nullptr, "None" );
	unsigned int l_uiFaces = 0;
	unsigned int l_uiVertex = 0;
	l_pEmpty->CreateBuffers( Trivet3D::eFlat, l_uiFaces, l_uiVertex );
	// Only the messages of the geometry without a mesh are checked: it logs the mode, then stops
	// before the line with the counts.
	m_log.Clear();
	l_pNone->CreateBuffers( Trivet3D::eFlat, l_uiFaces, l_uiVertex );
	EXPECT_EQ( std::vector< std::string >{ "Geometry :: CreateBuffers - 0" }, Messages( "Geometry" ) );
	EXPECT_FALSE( l_pEmpty->HasListsCreated() );
	EXPECT_FALSE( l_pNone->HasListsCreated() );
	// Neither geometry may touch the totals. As they are unsigned, a zero sum from these small
	// values means both are zero.
	EXPECT_EQ( 0u, l_uiFaces + l_uiVertex );
	m_recording.Log().Clear();
	l_pEmpty->Render( eTriangles );
	l_pNone->Render( eTriangles );
	EXPECT_EQ( 0u, Draws() );
}

TEST_F( Geometry, GeometriesSharingAMeshAddItsCountsEach )
{
	std::shared_ptr< Mesh > l_pMesh = TriangleMesh( 3 );
	GeometryPtr l_pA = Create( l_pMesh, "A" );
	GeometryPtr l_pB = Create( l_pMesh, "B" );
	unsigned int l_uiFaces = 0;
	unsigned int l_uiVertex = 0;
	l_pA->CreateBuffers( Trivet3D::eFlat, l_uiFaces, l_uiVertex );
	l_pB->CreateBuffers( Trivet3D::eFlat, l_uiFaces, l_uiVertex );
	// The three triangles are counted once for each geometry, although the mesh is the same
	// object.
	EXPECT_EQ( 6u, l_uiFaces );
	EXPECT_EQ( 18u, l_uiVertex );
	m_recording.Log().Clear();
	// Rendering the node reaches both attached geometries, with three draws each.
	m_pNode->Render( eTriangles );
	EXPECT_EQ( 6u, Draws() );
}

TEST_F( Geometry, ASubdivisionRebuildsTheBuffersAtTheNextRenderUnlessItRunsOnAThread )
{
	GeometryPtr l_pGeometry = Create( TriangleMesh( 2 ) );
	unsigned int l_uiFaces = 0;
	unsigned int l_uiVertex = 0;
	l_pGeometry->CreateBuffers( Trivet3D::eSmooth, l_uiFaces, l_uiVertex );

	// An index past the submeshes changes nothing.
	l_pGeometry->Subdivide( 5, nullptr, false );
	// The log is cleared after Subdivide so that a rebuild during Render would be the only source
	// of a message.
	m_log.Clear();
	l_pGeometry->Render( eTriangles );
	EXPECT_TRUE( Messages( "Geometry" ).empty() );

	// Index 1 is the last valid one. Even without a divider the call asks for a rebuild.
	l_pGeometry->Subdivide( 1, nullptr, false );
	EXPECT_TRUE( l_pGeometry->IsVisible() );
	m_recording.Log().Clear();
	l_pGeometry->Render( eTriangles );
	// Rebuilt with the last mode, then drawn.
	EXPECT_EQ( "Geometry :: CreateBuffers - 1", Messages( "Geometry" ).at( 0 ) );
	// The rebuild covers both submeshes, not just the one that was subdivided.
	EXPECT_EQ( 2u, Calls( "SubmeshRenderer::Initialise" ).size() );
	EXPECT_EQ( 2u, Draws() );

	// On a thread the worker's own event rebuilds: nothing here, and the mesh is not drawn meanwhile.
	l_pGeometry->SetVisible( false );
	l_pGeometry->Subdivide( 0, nullptr, true );
	EXPECT_FALSE( l_pGeometry->IsVisible() );
	l_pGeometry->SetVisible( true );
	m_log.Clear();
	m_recording.Log().Clear();
	l_pGeometry->Render( eTriangles );
	EXPECT_TRUE( Messages( "Geometry" ).empty() );
	EXPECT_EQ( 0u, Draws() );
}

TEST_F( Geometry, AThreadedSubdivisionIsDrawnWithItsNormalsOnceItsEventHasRun )
{
	std::shared_ptr< Mesh > l_pMesh = TriangleMesh( 1 );
	GeometryPtr l_pGeometry = Create( l_pMesh );
	unsigned int l_uiFaces = 0;
	unsigned int l_uiVertex = 0;
	l_pMesh->ComputeContainers();
	l_pGeometry->CreateBuffers( Trivet3D::eFlat, l_uiFaces, l_uiVertex );
	std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = l_pMesh->GetSubmesh( 0 );
	// The divider is kept in a local pointer because the test has to wait for its thread.
	std::shared_ptr< Trivet3D::PnTrianglesDivider > l_pDivider = std::make_shared< Trivet3D::PnTrianglesDivider >( l_pSubmesh );

	l_pGeometry->Subdivide( 0, l_pDivider, true );
	// Waiting makes the outcome certain: the worker has finished, and its event is still in the
	// queue because nothing has fired it.
	l_pDivider->WaitForThread();
	// The worker divided its own copies: the submesh keeps its lists until the event gives them back.
	EXPECT_EQ( 1u, l_pSubmesh->GetNbFaces() );
	EXPECT_TRUE( l_pSubmesh->IsDividing() );
	EXPECT_TRUE( l_pMesh->IsDividing() );

	// Until the worker's event has run on the render thread, nothing is rebuilt nor drawn.
	m_log.Clear();
	m_recording.Log().Clear();
	l_pGeometry->Render( eTriangles );
	EXPECT_TRUE( Messages( "Geometry" ).empty() );
	EXPECT_EQ( 0u, Draws() );

	// Plays the part of the render thread. The event hands the divided lists back to the submesh
	// and ends the dividing state.
	m_recording.GetRoot().FireEvents( Trivet3D::FrameEvent::eQueueRender );
	EXPECT_TRUE( l_pMesh->IsOk() );
	EXPECT_FALSE( l_pMesh->IsDividing() );
	// One division splits the single triangle into four.
	EXPECT_EQ( 4u, l_pSubmesh->GetNbFaces() );
	m_log.Clear();
	l_pGeometry->Render( eTriangles );
	// Rebuilt once in the geometry's mode, then drawn.
	EXPECT_EQ( "Geometry :: CreateBuffers - 0", Messages( "Geometry" ).at( 0 ) );
	EXPECT_EQ( 1u, Draws() );
	m_log.Clear();
	// The request for a rebuild must be used up by the first Render, or the buffers would be
	// rebuilt every frame.
	l_pGeometry->Render( eTriangles );
	EXPECT_TRUE( Messages( "Geometry" ).empty() );

	// Every vertex of the new buffer carries its face's flat normal.
	std::shared_ptr< Trivet3D::VertexBuffer > l_pBuffer = l_pSubmesh->GetVertexBuffer();
	ASSERT_TRUE( l_pBuffer );
	// Four faces of three vertices each: corners are not shared between faces in the buffer. The
	// size is asserted because the loop below reads that many vertices.
	ASSERT_EQ( 12 * Trivet3D::Vertex::Size, l_pBuffer->GetFilled() );
	uint32_t l_uiVertexIndex = 0;

	// Relies on the buffer holding the faces in the order of the group's list, so one running
	// index can follow both.
	for ( Trivet3D::SmoothingGroup::FacePtr const & l_pFace : l_pSubmesh->GetSmoothGroup( 0 )->GetFaces() )
	{
		for ( uint32_t k = 0; k < 3; ++k, ++l_uiVertexIndex )
		{
			SCOPED_TRACE( l_uiVertexIndex );
			// The normal follows the three coordinates of a vertex.
			float const * l_pNormal = l_pBuffer->GetBuffer() + l_uiVertexIndex * Trivet3D::Vertex::Size + 3;
			// Without this check a zero normal in both the face and the buffer would pass the
			// comparison below.
			EXPECT_NEAR( 1.0f, std::sqrt( l_pNormal[0] * l_pNormal[0] + l_pNormal[1] * l_pNormal[1] + l_pNormal[2] * l_pNormal[2] ), 1.0e-5f );

			for ( uint32_t c = 0; c < 3; ++c )
			{
				EXPECT_FLOAT_EQ( l_pFace->GetFlatNormal()[c], l_pNormal[c] );
			}
		}
	}
}

TEST_F( Geometry, DescribesAMeshPointAndAVertex )
{
	Trivet3D::IdPoint< float, 3 > l_point( 1.5, -2.0, 0.25, 7 );
	// Some text is already there, so the test sees that the operator appends instead of replacing.
	String l_strText( "> " );
	l_strText << l_point;
	char l_szAddress[32];
	// The address is formatted with %p here too, since its appearance depends on the platform.
	std::snprintf( l_szAddress, sizeof( l_szAddress ), "%p", static_cast< void const * >( l_point.GetCoords() ) );
	EXPECT_EQ( "> IdPoint3r[7] - Buffer : [" + std::string( l_szAddress ) + "] - (1.5,-2,0.25)", l_strText );

	Trivet3D::Vertex l_vertex( l_point );
	String l_strVertex;
	l_strVertex << l_vertex;
	// A result of 0 means that the text starts this way. The address is left out of the
	// comparison, and the index is asked of the vertex rather than assumed to be 7.
	EXPECT_EQ( 0u, l_strVertex.find( "Vertex[" + std::to_string( l_vertex.GetIndex() ) + "] - Buffer : [" ) );
	EXPECT_NE( std::string::npos, l_strVertex.find( "] - (1.5,-2,0.25)" ) );
}

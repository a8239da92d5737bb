/*
 * Exercises a submesh from face building through to the vertex and index buffers it fills, and its
 * copying, saving and drawing. Most cases start from the same four-point square, add faces,
 * generate buffers and compare the filled floats with values worked out by hand. Each corner of a
 * face has its own run of 11 floats, even where two faces use the same point. A vertex keeps its
 * values either in a block of its own or directly in the submesh's buffer, and many checks follow
 * the values as they move between the two. The render system comes from the root the fixture owns,
 * so the cases that drop the root run without any buffers.
 */
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Vertex.h"

#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/VertexBuffer.h"

#include "support/RecordingBackend.h"
#include "support/TempFolder.h"

#include "trivetutils/File.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Trivet3D::Face;
using Trivet3D::IndexBuffer;
using Trivet3D::Material;
using Trivet3D::RenderSystem;
using Trivet3D::SmoothingGroup;
using Trivet3D::VertexBuffer;
using Trivet3D::ePRIMITIVE_TYPE;
using Trivet3D::eTriangles;
using Trivet3D::eLines;
using Trivet3D::ePoints;
using Trivet3D::eTriangleStrip;
using Trivet3D::eTriangleFan;
using Trivet3D::eQuads;
using Trivet3D::eQuadStrip;
using Trivet3D::eFlat;
typedef Trivet::Math::Point< float, 3 > P3;
typedef Trivet::Math::Point< float, 2 > P2;

namespace TrivetTest
{
	// The fixture has the same short name as the class under test, so the tests spell out
	// Trivet3D::Submesh in full wherever they mean the real class.
	class Submesh : public ::testing::Test
	{
	protected:
		// A new root for each test brings a render system, which the buffers depend on, and keeps
		// one test's recorded calls out of the next.
		void SetUp()override
		{
			m_pRoot = std::make_unique< TrivetTest::RecordingRoot >();
		}

		// Some tests have already dropped the root by now; resetting an empty unique_ptr does
		// nothing.
		void TearDown()override
		{
			m_pRoot.reset();
		}

		// Copies only the filled part, not the allocated size, so the result stays valid when the
		// submesh replaces its buffer. The buffer pointer is dereferenced unchecked: call this
		// only when a render system exists.
		static std::vector< float > Floats( Trivet3D::Submesh const & p_submesh )
		{
			VertexBuffer const & l_buffer = *p_submesh.GetVertexBuffer();
			return std::vector< float >( l_buffer.GetBuffer(), l_buffer.GetBuffer() + l_buffer.GetFilled() );
		}

		// Same contract as Floats, for the index buffer of one primitive type: a copy of the
		// filled part, and the buffer must exist.
		static std::vector< unsigned int > Indices( Trivet3D::Submesh const & p_submesh, ePRIMITIVE_TYPE p_eType )
		{
			IndexBuffer const & l_buffer = *p_submesh.GetIndexBuffer( p_eType );
			return std::vector< unsigned int >( l_buffer.GetBuffer(), l_buffer.GetBuffer() + l_buffer.GetFilled() );
		}

		//! The 11 floats a vertex of these points and values takes in the buffer.
		static std::vector< float > Slot( P3 const & p_position, P2 const & p_uv )
		{
			// Position at offsets 0 to 2, normal at 3 to 5, texture coordinates at 9 and 10. The
			// zeros match only while no normals have been computed or set.
			return { p_position[0], p_position[1], p_position[2], 0, 0, 0, 0, 0, 0, p_uv[0], p_uv[1] };
		}

		// Points 0 to 3 go round the unit square in the plane z = 0. Faces that follow this order,
		// such as 0, 1, 2, get the flat normal (0, 0, -1), which later checks rely on.
		static void Square( Trivet3D::Submesh & p_submesh )
		{
			p_submesh.AddPoint( 0.0f, 0.0f, 0.0f );
			p_submesh.AddPoint( 1.0f, 0.0f, 0.0f );
			p_submesh.AddPoint( 1.0f, 1.0f, 0.0f );
			p_submesh.AddPoint( 0.0f, 1.0f, 0.0f );
		}

		// Gives every corner a distinct texture coordinate by counting through groups, then faces,
		// then corners. The count runs on across groups: with two faces in group 0 and one in
		// group 1, the last face gets 6, 7 and 8. This is also the buffer's order, so corner n is
		// expected in slot n.
		static void NumberCorners( Trivet3D::Submesh & p_submesh )
		{
			float l_fValue = 0.0f;

			for ( Trivet3D::Submesh::SmoothingGroupPtr const & l_pGroup : p_submesh.GetSmoothGroups() )
			{
				for ( std::shared_ptr< Face > const & l_pFace : l_pGroup->GetFaces() )
				{
					for ( uint32_t k = 0; k < 3; ++k )
					{
						// The second coordinate is the negated first, so swapped coordinates would
						// show.
						l_pFace->SetVertexTexCoords( k, l_fValue, -l_fValue );
						l_fValue += 1.0f;
					}
				}
			}
		}

		std::unique_ptr< TrivetTest::RecordingRoot > m_pRoot;
	};
}

using TrivetTest::Submesh;


// Checks the whole content of the buffers against a table: vertex floats, triangle, line and point
// indices. Two faces sharing points 0 and 2 still take six vertices, not four.
TEST_F( Submesh, BuffersOfOneAndTwoFaces )
{
	struct Case
	{
		char const * m_szName;
		uint32_t m_uiGroups;
		// Three point indices, then the index of the group that receives the face.
		std::vector< std::array< uint32_t, 4 > > m_arrayFaces;
		// The point whose position is expected in each vertex slot. Groups are laid out in index
		// order whatever the order of adding, so in the last case the face of group 0 comes first.
		std::vector< uint32_t > m_arrayOrder;
		// Pairs of vertex slots, three edges per triangle. The second face's edges start at slot
		// 3, giving 3-4, 4-5 and 5-3.
		std::vector< unsigned int > m_arrayLines;
	};
	std::vector< Case > const l_cases =
	{
		{ "one face", 1, { { 0, 1, 2, 0 } }, { 0, 1, 2 }, { 0, 1, 1, 2, 2, 0 } },
		{ "two faces", 1, { { 0, 1, 2, 0 }, { 0, 2, 3, 0 } }, { 0, 1, 2, 0, 2, 3 }, { 0, 1, 1, 2, 2, 0, 3, 4, 4, 5, 5, 3 } },
		// Group 1's face comes first in the buffer, though it was added last.
		{ "two groups", 2, { { 0, 2, 3, 1 }, { 0, 1, 2, 0 } }, { 0, 1, 2, 0, 2, 3 }, { 0, 1, 1, 2, 2, 0, 3, 4, 4, 5, 5, 3 } },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		Trivet3D::Submesh l_submesh( l_case.m_uiGroups );
		Square( l_submesh );

		for ( std::array< uint32_t, 4 > const & l_face : l_case.m_arrayFaces )
		{
			ASSERT_TRUE( l_submesh.AddFace( l_face[0], l_face[1], l_face[2], l_face[3] ) );
		}

		NumberCorners( l_submesh );
		l_submesh.GenerateBuffers();
		std::vector< float > l_expected;
		std::vector< unsigned int > l_sequence;

		for ( size_t i = 0; i < l_case.m_arrayOrder.size(); ++i )
		{
			// Slot i pairs the position from the table with the texture coordinate (i, -i) that
			// NumberCorners gave that corner. For two faces, slot 4 holds point 2 with (4, -4).
			std::vector< float > l_slot = Slot( *l_submesh.GetPoint( l_case.m_arrayOrder[i] ), P2( float( i ), -float( i ) ) );
			l_expected.insert( l_expected.end(), l_slot.begin(), l_slot.end() );
			l_sequence.push_back( unsigned( i ) );
		}

		ASSERT_TRUE( l_submesh.GetVertexBuffer() );
		// The allocation is exact: 33 floats for one face, 66 for two.
		EXPECT_EQ( l_submesh.GetVertexBuffer()->GetSize(), l_expected.size() );
		EXPECT_EQ( Floats( l_submesh ), l_expected );
		EXPECT_EQ( Indices( l_submesh, eTriangles ), l_sequence );
		EXPECT_EQ( Indices( l_submesh, eLines ), l_case.m_arrayLines );
		EXPECT_EQ( Indices( l_submesh, ePoints ), l_sequence );

		// The other primitive types have a buffer too, but nothing is put in it.
		for ( ePRIMITIVE_TYPE l_eType : { eTriangleStrip, eTriangleFan, eQuads, eQuadStrip } )
		{
			ASSERT_TRUE( l_submesh.GetIndexBuffer( l_eType ) );
			EXPECT_EQ( l_submesh.GetIndexBuffer( l_eType )->GetFilled(), 0u );
		}
	}
}

// After GenerateBuffers a vertex is a view on the buffer, so setters on a face change the buffer's
// floats without another generation.
TEST_F( Submesh, VerticesWriteThroughToTheBuffer )
{
	Trivet3D::Submesh l_submesh( 1 );
	Square( l_submesh );
	std::shared_ptr< Face > l_pFirst = l_submesh.AddFace( 0, 1, 2, 0 );
	std::shared_ptr< Face > l_pSecond = l_submesh.AddFace( 0, 2, 3, 0 );
	l_submesh.GenerateBuffers();
	l_pFirst->SetVertexNormal( 0, 0.0f, 0.0f, 1.0f );
	l_pSecond->SetVertexTexCoords( 2, 0.5f, 0.25f );
	std::vector< float > l_floats = Floats( l_submesh );
	EXPECT_EQ( std::vector< float >( l_floats.begin() + 3, l_floats.begin() + 6 ), ( std::vector< float >{ 0.0f, 0.0f, 1.0f } ) );
	// Slot 5 is corner 2 of the second face: 3 vertices before it plus 2. Its first texture
	// coordinate is float 5 * 11 + 9 = 64.
	EXPECT_EQ( l_floats[5 * 11 + 9], 0.5f );
	EXPECT_EQ( l_floats[5 * 11 + 10], 0.25f );

	// Normals computed and applied after the generation land in the buffer too.
	l_submesh.ComputeNormals();
	// ComputeNormals works the normals out on the faces; SetNormals then puts the chosen kind into
	// the vertices, so the order of the two calls matters.
	l_submesh.SetNormals( eFlat );
	l_floats = Floats( l_submesh );

	for ( uint32_t v = 0; v < 6; ++v )
	{
		// Offset 5 is the z of the normal. Both faces wind the same way, so all six vertices
		// expect -1.
		EXPECT_EQ( l_floats[v * 11 + 5], -1.0f ) << "vertex " << v;
	}
}

// Generating again must carry over texture coordinates and normals already held in the old buffer,
// not rebuild them from the points.
TEST_F( Submesh, RegenerationKeepsTheValues )
{
	Trivet3D::Submesh l_submesh( 1 );
	Square( l_submesh );
	l_submesh.AddFace( 0, 1, 2, 0 );
	NumberCorners( l_submesh );
	l_submesh.GenerateBuffers();
	l_submesh.ComputeNormals();
	l_submesh.SetNormals( eFlat );
	std::vector< float > l_first = Floats( l_submesh );

	// The storage the vertices viewed is replaced: their values must survive, and the new faces go after.
	l_submesh.GenerateBuffers();
	EXPECT_EQ( Floats( l_submesh ), l_first );
	l_submesh.AddFace( 0, 2, 3, 0 );
	l_submesh.GenerateBuffers();
	std::vector< float > l_second = Floats( l_submesh );
	// Two faces of three corners with 11 floats each: 2 * 3 * 11 = 66. The first 33 belong to the
	// older face and must be unchanged.
	ASSERT_EQ( l_second.size(), 66u );
	EXPECT_EQ( std::vector< float >( l_second.begin(), l_second.begin() + 33 ), l_first );

	// And the vertices now write into the new storage.
	l_submesh.GetSmoothGroup( 0 )->GetFace( 0 )->SetVertexTexCoords( 1, 7.0f, 7.0f );
	// Float 20 is the first texture coordinate of slot 1, the corner just set.
	EXPECT_EQ( Floats( l_submesh )[11 + 9], 7.0f );
}

// A clone has faces, groups and a vertex buffer of its own but an equal list of points. This
// differs from copying, where the buffers are shared.
TEST_F( Submesh, CloneBuildsFacesOnTheSamePoints )
{
	Trivet3D::Submesh l_submesh( 2 );
	Square( l_submesh );
	// A duplicate of point 0 after the square: the clone matches corners by position.
	l_submesh.AddPoint( 1.0f, 1.0f, 0.0f );
	l_submesh.AddFace( 0, 1, 2, 0 );
	// Point 4 has the same position as point 2, and this face winds the same way as the first, so
	// both have the normal (0, 0, -1).
	l_submesh.AddFace( 4, 3, 0, 1 );
	// An ID unlike the group's position in the list shows that the clone takes over the ID itself.
	l_submesh.GetSmoothGroup( 1 )->SetGroupID( 9 );
	l_submesh.ComputeNormals();

	std::shared_ptr< Trivet3D::Submesh > l_pClone = l_submesh.Clone();
	ASSERT_EQ( l_pClone->GetNbSmoothGroups(), 2u );
	EXPECT_EQ( l_pClone->GetSmoothGroup( 1 )->GetGroupID(), 9u );
	EXPECT_EQ( l_pClone->GetPoints(), l_submesh.GetPoints() );
	EXPECT_NE( l_pClone->GetVertexBuffer(), l_submesh.GetVertexBuffer() );
	Face const & l_face = *l_pClone->GetSmoothGroup( 1 )->GetFace( 0 );
	// The corner must keep index 4, although point 2 has the same coordinates.
	EXPECT_EQ( l_face[0].GetIndex(), 4u );
	EXPECT_EQ( l_face[1].GetIndex(), 3u );
	EXPECT_EQ( l_face[2].GetIndex(), 0u );
	EXPECT_EQ( l_face[0].GetCoords(), P3( 1.0f, 1.0f, 0.0f ) );
	// Read before the clone computes any normals, so the value was carried over from the source.
	EXPECT_EQ( l_pClone->GetSmoothGroup( 0 )->GetFace( 0 )->GetFlatNormal(), P3( 0.0f, 0.0f, -1.0f ) );

	// The clone plans the room of its faces: generating it fills exactly what was allocated.
	l_pClone->GenerateBuffers();
	EXPECT_EQ( l_pClone->GetVertexBuffer()->GetSize(), 66u );
	EXPECT_EQ( l_pClone->GetVertexBuffer()->GetFilled(), 66u );
	// Float 33 starts the second face: the x of point 4.
	EXPECT_EQ( Floats( *l_pClone )[33], 1.0f );
	l_pClone->ComputeNormals();
	EXPECT_EQ( l_pClone->GetSmoothGroup( 1 )->GetFace( 0 )->GetSmoothNormal( 0 ), P3( 0.0f, 0.0f, -1.0f ) );
}

// Turns the whole point list into a fan around point 0: five points give 5 - 2 = 3 faces, added
// after the one already there. The buffer is then sized for the fan alone, and the earlier face
// returns to it only at the next generation.
TEST_F( Submesh, PolygonFanSizesItsBufferOnce )
{
	Trivet3D::Submesh l_submesh( 1 );
	Square( l_submesh );
	l_submesh.AddPoint( 0.5f, 2.0f, 0.0f );
	l_submesh.AddFace( 0, 1, 2, 0 );
	l_submesh.GenerateBuffers();
	ASSERT_TRUE( l_submesh.ComputeFacesFromPolygonVertex() );
	ASSERT_EQ( l_submesh.GetNbFaces(), 4u );
	SmoothingGroup const & l_group = *l_submesh.GetSmoothGroup( 0 );
	uint32_t const l_expected[3][3] = { { 0, 1, 2 }, { 0, 2, 3 }, { 0, 3, 4 } };

	for ( uint32_t f = 0; f < 3; ++f )
	{
		// Face 0 is the one added by hand, so the fan starts at face 1.
		Face const & l_face = *l_group.GetFace( f + 1 );

		for ( uint32_t k = 0; k < 3; ++k )
		{
			EXPECT_EQ( l_face[k].GetIndex(), l_expected[f][k] );
			EXPECT_EQ( l_face[k].GetTexCoord(), P2( 0.0f, 0.0f ) );
		}
	}

	VertexBuffer const & l_buffer = *l_submesh.GetVertexBuffer();
	// Three fan faces of 33 floats; the hand-made face is not counted.
	EXPECT_EQ( l_buffer.GetSize(), 99u );
	EXPECT_EQ( l_buffer.GetFilled(), 99u );
	// Third fan face, third corner, y: this is point 4, whose y is 2. The fan's vertices already
	// write to this buffer, as the normal set next shows.
	EXPECT_EQ( l_buffer.GetBuffer()[2 * 33 + 2 * 11 + 1], 2.0f );
	l_group.GetFace( 3 )->SetVertexNormal( 2, 1.0f, 2.0f, 3.0f );
	EXPECT_EQ( l_buffer.GetBuffer()[2 * 33 + 2 * 11 + 5], 3.0f );

	// The first face's vertices left the buffer with their values.
	EXPECT_TRUE( ( *l_group.GetFace( 0 ) )[0].OwnsBlock() );
	l_submesh.GenerateBuffers();
	EXPECT_EQ( l_submesh.GetVertexBuffer()->GetFilled(), 4u * 33u );

	Trivet3D::Submesh l_short( 1 );
	l_short.AddPoint( 0.0f, 0.0f, 0.0f );
	l_short.AddPoint( 1.0f, 0.0f, 0.0f );
	// Two points cannot form a triangle.
	EXPECT_FALSE( l_short.ComputeFacesFromPolygonVertex() );
	Trivet3D::Submesh l_noGroup;
	Square( l_noGroup );
	// Enough points, but no smoothing group to hold the faces.
	EXPECT_FALSE( l_noGroup.ComputeFacesFromPolygonVertex() );
}

// With four points and one group, the valid indices are 0 to 3 and 0. A refused call returns null
// or false and must leave no face behind.
TEST_F( Submesh, OutOfRangeIndicesAreRefused )
{
	Trivet3D::Submesh l_submesh( 1 );
	Square( l_submesh );
	// Built on the submesh but never added to its list, to test the overload that takes a group
	// directly.
	SmoothingGroup l_foreign( &l_submesh, 5 );
	EXPECT_FALSE( l_submesh.AddFace( 0, 1, 4, 0 ) );
	EXPECT_FALSE( l_submesh.AddFace( 0xFFFFFFFFu, 1, 2, 0 ) );
	EXPECT_FALSE( l_submesh.AddFace( 0, 1, 2, 1 ) );
	EXPECT_FALSE( l_submesh.AddFace( 0, 7, 2, l_foreign ) );
	// Only the last corner is bad. The first triangle, 0, 1, 2, would be valid alone, so the zero
	// face count below shows that a quad is added whole or not at all.
	EXPECT_FALSE( l_submesh.AddQuadFace( 0, 1, 2, 4, 0, P3(), P3() ) );
	EXPECT_FALSE( l_submesh.AddQuadFace( 0, 1, 2, 3, 3, P3(), P3() ) );
	EXPECT_EQ( l_submesh.GetNbFaces(), 0u );
	EXPECT_EQ( l_foreign.GetNbFaces(), 0u );
	EXPECT_FALSE( l_submesh.GetPoint( 4 ) );
	EXPECT_FALSE( l_submesh.GetSmoothGroup( 1 ) );
	EXPECT_FALSE( l_submesh.GetIndexBuffer( ePRIMITIVE_TYPE( 7 ) ) );
	EXPECT_FALSE( l_submesh.GetIndexBuffer( ePRIMITIVE_TYPE( -1 ) ) );
}

// A quad becomes two triangles, 0-1-2 and 0-2-3, that share the diagonal from corner 0 to corner
// 2.
TEST_F( Submesh, QuadFacesAndGroups )
{
	Trivet3D::Submesh l_submesh( 2 );
	Square( l_submesh );
	// The third group sits at index 2 but has ID 3; AddQuadFace below takes the index.
	EXPECT_EQ( l_submesh.AddSmoothingGroup()->GetGroupID(), 3u );
	// The last two arguments are the texture coordinates of opposite corners. Corner 1 takes x
	// from the second and y from the first, giving (1, 0); corner 3 does the reverse, giving (0,
	// 1).
	ASSERT_TRUE( l_submesh.AddQuadFace( 0, 1, 2, 3, 2, P3( 0.0f, 0.0f, 0.0f ), P3( 1.0f, 1.0f, 0.0f ) ) );
	SmoothingGroup const & l_group = *l_submesh.GetSmoothGroup( 2 );
	ASSERT_EQ( l_group.GetNbFaces(), 2u );
	Face const & l_first = *l_group.GetFace( 0 );
	Face const & l_second = *l_group.GetFace( 1 );
	EXPECT_EQ( l_first[0].GetTexCoord(), P2( 0.0f, 0.0f ) );
	EXPECT_EQ( l_first[1].GetTexCoord(), P2( 1.0f, 0.0f ) );
	EXPECT_EQ( l_first[2].GetTexCoord(), P2( 1.0f, 1.0f ) );
	EXPECT_EQ( l_second[0].GetTexCoord(), P2( 0.0f, 0.0f ) );
	EXPECT_EQ( l_second[1].GetTexCoord(), P2( 1.0f, 1.0f ) );
	EXPECT_EQ( l_second[2].GetTexCoord(), P2( 0.0f, 1.0f ) );
	EXPECT_EQ( l_second[2].GetIndex(), 3u );
}

// Covers the box and sphere around the points, and the search for a point by position. With no
// points the sphere has radius 0.
TEST_F( Submesh, ContainersAndPointSearch )
{
	Trivet3D::Submesh l_submesh;
	l_submesh.ComputeContainers();
	EXPECT_EQ( l_submesh.GetSphere().GetRadius(), 0.0f );

	l_submesh.AddPoint( -2.0f, 0.0f, 0.0f );
	l_submesh.AddPoint( 2.0f, 4.0f, 0.0f );
	float const l_coords[3] = { 0.0f, 0.0f, 6.0f };
	l_submesh.AddPoint( l_coords );
	l_submesh.AddPoint( P3( 2.0f, 4.0f, 0.0f ) );
	l_submesh.ComputeContainers();
	EXPECT_EQ( l_submesh.GetCubeBox().GetMin(), P3( -2.0f, 0.0f, 0.0f ) );
	EXPECT_EQ( l_submesh.GetCubeBox().GetMax(), P3( 2.0f, 4.0f, 6.0f ) );
	EXPECT_EQ( l_submesh.GetCubeBox().GetCenter(), P3( 0.0f, 2.0f, 3.0f ) );
	EXPECT_EQ( l_submesh.GetSphere().GetCenter(), P3( 0.0f, 2.0f, 3.0f ) );
	// The box's half extents are 2, 2 and 3, and 4 + 4 + 9 = 17.
	EXPECT_FLOAT_EQ( l_submesh.GetSphere().GetRadius(), std::sqrt( 17.0f ) );
	// Points 1 and 3 coincide; the search returns the first.
	EXPECT_EQ( l_submesh.IsInMyPoints( P3( 2.0f, 4.0f, 0.0f ) ), 1 );
	EXPECT_EQ( l_submesh.IsInMyPoints( P3( 2.0f, 4.0f, 1.0f ) ), -1 );
	EXPECT_EQ( l_submesh.GetPoint( 3 )->GetIndex(), 3u );
}

// Each pass of the material draws the buffers once, between its own Render and EndRender.
// Rendering with no material set must simply do nothing harmful.
TEST_F( Submesh, RenderDrawsOncePerPass )
{
	Trivet3D::Submesh l_submesh( 1 );
	l_submesh.Render( eTriangles );
	std::shared_ptr< Material > l_pMaterial = std::make_shared< Material >( nullptr, "W", 3 );
	l_submesh.SetMaterial( l_pMaterial );
	EXPECT_EQ( l_submesh.GetMaterialName(), "W" );
	m_pRoot->Log().Clear();
	l_submesh.Render( eLines );
	std::vector< std::string > l_calls;

	for ( std::string const & l_call : m_pRoot->Log().Calls() )
	{
		// rfind with position 0 tests for a prefix; other recorded calls are left out so that only
		// the order of these three kinds counts.
		if ( l_call.rfind( "PassRenderer::Render", 0 ) == 0 || l_call.rfind( "PassRenderer::EndRender", 0 ) == 0 || l_call.rfind( "SubmeshRenderer::_drawBuffers", 0 ) == 0 )
		{
			l_calls.push_back( l_call );
		}
	}

	std::vector< std::string > l_expected;

	for ( int i = 0; i < 3; ++i )
	{
		l_expected.insert( l_expected.end(), { "PassRenderer::Render 1", "SubmeshRenderer::_drawBuffers 1", "PassRenderer::EndRender" } );
	}

	EXPECT_EQ( l_calls, l_expected );

	// A destroyed material: no name, nothing drawn.
	l_pMaterial.reset();
	// Resetting the test's pointer was enough to destroy the material: the submesh does not keep
	// it alive. The recorded name is stored separately and outlives it, even through SetMaterial(
	// nullptr ).
	EXPECT_EQ( l_submesh.GetMaterialName(), "" );
	EXPECT_FALSE( l_submesh.GetMaterial() );
	EXPECT_EQ( l_submesh.GetRecordedMaterialName(), "W" );
	m_pRoot->Log().Clear();
	l_submesh.Render( eTriangles );
	EXPECT_EQ( m_pRoot->Log().Count( "SubmeshRenderer::_drawBuffers 0" ), 0u );
	l_submesh.SetMaterial( nullptr );
	EXPECT_EQ( l_submesh.GetRecordedMaterialName(), "W" );
}

// Writes the same submesh without and then with a material; the two texts differ at the head only
// by the material line.
TEST_F( Submesh, TextForm )
{
	Trivet3D::Submesh l_submesh( 1 );
	l_submesh.AddPoint( 1.0f, 2.0f, 3.0f );
	l_submesh.AddPoint( 0.5f, 0.0f, 0.0f );
	l_submesh.AddPoint( 0.0f, 0.5f, 0.0f );
	l_submesh.AddFace( 0, 1, 2, 0 );
	TrivetTest::TempFolder l_folder;
	std::shared_ptr< Material > l_pMaterial = std::make_shared< Material >( nullptr, "Stone", 1 );

	for ( bool l_bMaterial : { false, true } )
	{
		SCOPED_TRACE( l_bMaterial );

		if ( l_bMaterial )
		{
			l_submesh.SetMaterial( l_pMaterial );
		}

		{
			// The inner block ends the file object before the text is read back.
			Trivet::Utils::File l_file( l_folder.File( "submesh.txt" ), Trivet::Utils::File::eWrite );
			ASSERT_TRUE( l_submesh.Write( l_file ) );
		}

		std::string l_text = TrivetTest::TempFolder::ReadAll( l_folder.File( "submesh.txt" ) );
		std::string l_head = std::string( "\t\tsubmesh\n\t\t{\n" ) + ( l_bMaterial ? "material Stone\n" : "" ) + "vertex 1.000000 2.000000 3.000000\nvertex 0.500000 0.000000 0.000000\nvertex 0.000000 0.500000 0.000000\n\t\t\tsmoothing_group\n\t\t\t{\n\t\t\t\tface 0 1 2\n";
		EXPECT_EQ( l_text.substr( 0, l_head.size() ), l_head );
		// The two closing lines are 5 and 4 characters long, hence 9. What stands between the face
		// line and these is not checked.
		EXPECT_EQ( l_text.substr( l_text.size() - 9 ), "\t\t\t}\n\t\t}\n" );
	}
}

// Without a render system there are no buffers and no renderer, yet the geometry still works:
// generation leaves the vertices with their own blocks, and normals are stored there.
TEST_F( Submesh, WorksWithoutARenderSystem )
{
	m_pRoot.reset();
	ASSERT_EQ( RenderSystem::GetSingletonPtr(), nullptr );
	Trivet3D::Submesh l_submesh( 1 );
	EXPECT_FALSE( l_submesh.GetRenderer() );
	EXPECT_FALSE( l_submesh.GetVertexBuffer() );
	l_submesh.AddPoint( 0.0f, 0.0f, 0.0f );
	l_submesh.AddPoint( 1.0f, 0.0f, 0.0f );
	l_submesh.AddPoint( 0.0f, 1.0f, 0.0f );
	std::shared_ptr< Face > l_pFace = l_submesh.AddFace( 0, 1, 2, 0 );
	l_submesh.GenerateBuffers();
	l_submesh.InitialiseBuffers();
	l_submesh.ComputeNormals();
	l_submesh.SetNormals( eFlat );
	EXPECT_TRUE( ( *l_pFace )[0].OwnsBlock() );
	EXPECT_EQ( static_cast< Face const & >( *l_pFace )[0].GetNormal(), P3( 0.0f, 0.0f, -1.0f ) );
}

// A face held by shared pointer may outlive the submesh whose buffer its vertices view. Destroying
// the submesh must first move the values back into the vertices' own blocks.
TEST_F( Submesh, FacesOutlivingTheirSubmeshDoNotDangle )
{
	std::shared_ptr< Face > l_pFace;
	{
		Trivet3D::Submesh l_submesh( 1 );
		Square( l_submesh );
		l_pFace = l_submesh.AddFace( 0, 1, 2, 0 );
		l_submesh.GenerateBuffers();
		l_pFace->SetVertexTexCoords( 0, 0.5f, 0.5f );
		EXPECT_FALSE( ( *l_pFace )[0].OwnsBlock() );
	}

	EXPECT_TRUE( ( *l_pFace )[0].OwnsBlock() );
	EXPECT_EQ( static_cast< Face const & >( *l_pFace )[0].GetTexCoord(), P2( 0.5f, 0.5f ) );
	// Writing is tried as well as reading: the old buffer's storage must no longer be the target.
	l_pFace->SetVertexNormal( 0, 1.0f, 0.0f, 0.0f );
}

// The same guarantee as for faces built by hand, for faces and points that came from Load.
TEST_F( Submesh, LoadedFacesOutlivingTheirSubmeshDoNotDangle )
{
	TrivetTest::TempFolder l_folder;
	{
		Trivet3D::Submesh l_submesh( 2 );
		Square( l_submesh );
		l_submesh.AddFace( 0, 1, 2, 0 );
		l_submesh.AddFace( 0, 2, 3, 0 );
		l_submesh.AddFace( 1, 2, 3, 1 );
		NumberCorners( l_submesh );
		Trivet::Utils::File l_file( l_folder.File( "submesh.bin" ), Trivet::Utils::File::eWrite | Trivet::Utils::File::eBinary );
		ASSERT_TRUE( l_submesh.Save( l_file ) );
	}

	// Kept: one face of each group, and a point; everything else goes with the submesh.
	std::shared_ptr< Face > l_pFirst;
	std::shared_ptr< Face > l_pLast;
	Trivet3D::Submesh::IdPointPtr l_pPoint;
	{
		Trivet3D::Submesh l_submesh;
		Trivet::Utils::File l_file( l_folder.File( "submesh.bin" ), Trivet::Utils::File::eRead | Trivet::Utils::File::eBinary );
		ASSERT_TRUE( l_submesh.Load( l_file ) );
		ASSERT_EQ( l_submesh.GetNbSmoothGroups(), 2u );
		ASSERT_EQ( l_submesh.GetNbFaces(), 3u );
		l_pFirst = l_submesh.GetSmoothGroup( 0 )->GetFace( 1 );
		l_pLast = l_submesh.GetSmoothGroup( 1 )->GetFace( 0 );
		l_pPoint = l_submesh.GetPoint( 3 );
		// Load alone already puts the vertices into the buffer; no GenerateBuffers call is needed.
		EXPECT_FALSE( ( *l_pFirst )[0].OwnsBlock() );
		EXPECT_EQ( Floats( l_submesh ).size(), 3u * 3u * Trivet3D::Vertex::Size );
	}

	struct Case
	{
		std::shared_ptr< Face > m_pFace;
		// The number NumberCorners gave the face's first corner: 3 for the second face of group 0,
		// 6 for the only face of group 1.
		float m_fFirstCorner;
		P3 m_ptLastCorner;
	};

	for ( Case const & l_case : { Case{ l_pFirst, 3.0f, P3( 0.0f, 1.0f, 0.0f ) }, Case{ l_pLast, 6.0f, P3( 0.0f, 1.0f, 0.0f ) } } )
	{
		Face const & l_face = *l_case.m_pFace;

		for ( uint32_t k = 0; k < 3; ++k )
		{
			SCOPED_TRACE( k );
			EXPECT_TRUE( l_face[k].OwnsBlock() );
			EXPECT_EQ( l_face[k].GetTexCoord(), P2( l_case.m_fFirstCorner + float( k ), -l_case.m_fFirstCorner - float( k ) ) );
		}

		EXPECT_EQ( l_face[2].GetCoords(), l_case.m_ptLastCorner );
		EXPECT_EQ( l_face[2].GetIndex(), 3u );
	}

	l_pFirst->SetVertexNormal( 0, 1.0f, 0.0f, 0.0f );
	EXPECT_EQ( *l_pPoint, P3( 0.0f, 1.0f, 0.0f ) );
	EXPECT_EQ( l_pPoint->GetIndex(), 3u );
}

// Copy construction and assignment share the source's buffers and material but have their own
// bounding volumes.
TEST_F( Submesh, CopiesKeepMaterialContainersAndBuffers )
{
	// With the recording back-end's buffers, then without a render system (no buffers at all).
	for ( bool l_bRenderSystem : { true, false } )
	{
		SCOPED_TRACE( l_bRenderSystem ? "with a render system" : "without a render system" );

		if ( !l_bRenderSystem )
		{
			// The root is not made again, so the pass without a render system has to come last.
			m_pRoot.reset();
		}

		Trivet3D::Submesh l_source( 1 );
		Square( l_source );
		l_source.AddFace( 0, 1, 2, 0 );
		std::shared_ptr< Material > l_pMaterial = std::make_shared< Material >( nullptr, "Brick", 1 );
		l_source.SetMaterial( l_pMaterial );
		l_source.ComputeContainers();
		l_source.GenerateBuffers();
		ASSERT_EQ( bool( l_source.GetVertexBuffer() ), l_bRenderSystem );

		Trivet3D::Submesh l_copy( l_source );
		Trivet3D::Submesh l_assigned;
		l_assigned = l_source;

		for ( Trivet3D::Submesh const * l_pSubmesh : { &l_copy, &l_assigned } )
		{
			SCOPED_TRACE( l_pSubmesh == &l_copy ? "copied" : "assigned" );
			EXPECT_EQ( l_pSubmesh->GetMaterial(), l_pMaterial );
			EXPECT_EQ( l_pSubmesh->GetRecordedMaterialName(), "Brick" );
			EXPECT_EQ( l_pSubmesh->GetCubeBox().GetMax(), P3( 1.0f, 1.0f, 0.0f ) );
			EXPECT_EQ( l_pSubmesh->GetSphere().GetCenter(), P3( 0.5f, 0.5f, 0.0f ) );
			// With a render system this is one shared buffer; without one, both sides are null.
			EXPECT_EQ( l_pSubmesh->GetVertexBuffer(), l_source.GetVertexBuffer() );
			EXPECT_EQ( l_pSubmesh->GetIndexBuffer( eTriangles ), l_source.GetIndexBuffer( eTriangles ) );
		}

		// The bounding volumes are each submesh's own.
		l_copy.GetCubeBox() = Trivet::Math::CubeBox( P3( 5.0f, 5.0f, 5.0f ), P3( 6.0f, 6.0f, 6.0f ) );
		EXPECT_EQ( l_copy.GetCubeBox().GetMax(), P3( 6.0f, 6.0f, 6.0f ) );
		EXPECT_EQ( l_source.GetCubeBox().GetMax(), P3( 1.0f, 1.0f, 0.0f ) );

		// A fresh submesh assigned over a full one leaves nothing of the old material, name or volumes.
		Trivet3D::Submesh const l_fresh;
		l_assigned = l_fresh;
		EXPECT_FALSE( l_assigned.GetMaterial() );
		EXPECT_EQ( l_assigned.GetMaterialName(), "" );
		EXPECT_EQ( l_assigned.GetRecordedMaterialName(), Trivet3D::Submesh::DefaultMaterialName );
		EXPECT_EQ( l_assigned.GetCubeBox().GetMax(), l_fresh.GetCubeBox().GetMax() );
		EXPECT_EQ( l_assigned.GetSphere().GetRadius(), 0.0f );
		EXPECT_EQ( l_assigned.GetVertexBuffer(), l_fresh.GetVertexBuffer() );
	}
}

// Values read from a file must survive repeated generation, a face added later and a second Load
// into the same submesh.
TEST_F( Submesh, LoadedFacesKeepTheirValuesAsTheBuffersAreRenewed )
{
	TrivetTest::TempFolder l_folder;
	std::vector< float > l_saved;
	{
		Trivet3D::Submesh l_submesh( 2 );
		Square( l_submesh );
		l_submesh.AddFace( 0, 1, 2, 0 );
		l_submesh.AddFace( 0, 2, 3, 0 );
		l_submesh.AddFace( 1, 2, 3, 1 );
		NumberCorners( l_submesh );
		// A normal that ComputeNormals would not give for this flat face, so its survival shows
		// that stored values are kept.
		l_submesh.GetSmoothGroup( 1 )->GetFace( 0 )->SetVertexNormal( 2, 0.0f, 0.6f, 0.8f );
		l_submesh.GenerateBuffers();
		l_saved = Floats( l_submesh );
		Trivet::Utils::File l_file( l_folder.File( "submesh.bin" ), Trivet::Utils::File::eWrite | Trivet::Utils::File::eBinary );
		ASSERT_TRUE( l_submesh.Save( l_file ) );
	}

	Trivet3D::Submesh l_submesh;
	Trivet::Utils::File l_file( l_folder.File( "submesh.bin" ), Trivet::Utils::File::eRead | Trivet::Utils::File::eBinary );
	ASSERT_TRUE( l_submesh.Load( l_file ) );
	EXPECT_EQ( Floats( l_submesh ), l_saved );

	// Renewed twice, then with a face added after the loaded ones: the loaded values stay, and the
	// vertices write into the newest buffer.
	for ( uint32_t l_uiPass = 0; l_uiPass < 2; ++l_uiPass )
	{
		SCOPED_TRACE( l_uiPass );
		l_submesh.GenerateBuffers();
		EXPECT_EQ( Floats( l_submesh ), l_saved );
	}

	// Added to the last group so that it lands behind all loaded faces. In group 0 it would push
	// group 1's face back and the comparison of the leading floats would not hold.
	l_submesh.AddFace( 3, 1, 0, 1 );
	l_submesh.GenerateBuffers();
	std::vector< float > l_floats = Floats( l_submesh );
	ASSERT_EQ( l_floats.size(), l_saved.size() + 3 * Trivet3D::Vertex::Size );
	EXPECT_EQ( std::vector< float >( l_floats.begin(), l_floats.begin() + l_saved.size() ), l_saved );
	l_submesh.GetSmoothGroup( 0 )->GetFace( 1 )->SetVertexTexCoords( 2, 40.0f, 41.0f );
	// Second face of group 0, corner 2: three vertices before it plus two.
	EXPECT_EQ( Floats( l_submesh )[( 3 + 2 ) * Trivet3D::Vertex::Size + 9], 40.0f );

	// Reading again over faces held outside keeps those faces whole.
	std::shared_ptr< Face > l_pKept = l_submesh.GetSmoothGroup( 1 )->GetFace( 0 );
	// A new file object reads from the start; the first has already been read through.
	Trivet::Utils::File l_again( l_folder.File( "submesh.bin" ), Trivet::Utils::File::eRead | Trivet::Utils::File::eBinary );
	ASSERT_TRUE( l_submesh.Load( l_again ) );
	EXPECT_EQ( Floats( l_submesh ), l_saved );
	Face const & l_kept = *l_pKept;
	// The second Load replaced the submesh's faces. The kept one must have taken its normal and
	// its texture coordinates, which start at corner number 6, into blocks of its own.
	EXPECT_TRUE( l_kept[2].OwnsBlock() );
	EXPECT_EQ( l_kept[2].GetNormal(), P3( 0.0f, 0.6f, 0.8f ) );
	EXPECT_EQ( l_kept[0].GetTexCoord(), P2( 6.0f, -6.0f ) );
}

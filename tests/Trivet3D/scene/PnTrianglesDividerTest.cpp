/*
 * Checks the subdivision pass that splits each triangle into four, by recomputing the expected
 * points in double precision. The usual path is to copy the faces with Take, run a pass directly
 * or on a thread, and hand both states to ExpectPass. The copy has to be taken before the pass,
 * which changes the submesh in place. The fixture owns a recording root for each test, whose log
 * tells how often the renderer was initialised and whose frame events apply a threaded result.
 */
#include "Trivet3D/scene/Cube.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Icosaedron.h"
#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/PnTrianglesDivider.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Vertex.h"

#include "support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Trivet3D::Face;
using Trivet3D::Mesh;
using Trivet3D::SmoothingGroup;
using Trivet3D::Subdivider;
using Trivet3D::Submesh;
typedef Trivet::Math::Point< float, 3 > P3;
typedef Trivet::Math::Point< float, 2 > P2;
typedef std::array< double, 3 > D3;

namespace
{
	// Widening to double keeps the rounding of the expected values far below the float error being
	// measured.
	D3 ToD3( P3 const & p_point )
	{
		return { double( p_point[0] ), double( p_point[1] ), double( p_point[2] ) };
	}

	double Distance( D3 const & p_a, D3 const & p_b )
	{
		return std::sqrt( ( p_a[0] - p_b[0] ) * ( p_a[0] - p_b[0] ) + ( p_a[1] - p_b[1] ) * ( p_a[1] - p_b[1] ) + ( p_a[2] - p_b[2] ) * ( p_a[2] - p_b[2] ) );
	}

	//! The edge point, in double precision: along the sum of the ends' offsets from the centre, at the mean
	//! of their distances to it.
	D3 EdgePoint( D3 const & p_a, D3 const & p_b, D3 const & p_centre )
	{
		D3 l_da{ p_a[0] - p_centre[0], p_a[1] - p_centre[1], p_a[2] - p_centre[2] };
		D3 l_db{ p_b[0] - p_centre[0], p_b[1] - p_centre[1], p_b[2] - p_centre[2] };
		double l_dRadius = ( Distance( p_a, p_centre ) + Distance( p_b, p_centre ) ) * 0.5;
		D3 l_sum{ l_da[0] + l_db[0], l_da[1] + l_db[1], l_da[2] + l_db[2] };
		double l_dLength = std::sqrt( l_sum[0] * l_sum[0] + l_sum[1] * l_sum[1] + l_sum[2] * l_sum[2] );
		// Starting from the centre gives opposite ends their result without a division by zero:
		// (1, 0, 0) and (-1, 0, 0) around the origin sum to nothing, and the centre itself is
		// returned.
		D3 l_return = p_centre;

		if ( l_dLength > 1e-12 )
		{
			for ( int i = 0; i < 3; ++i )
			{
				// Dividing by the length leaves a direction, which the mean distance then scales.
				// This puts the point on the arc rather than on the straight middle of the edge.
				l_return[i] += l_sum[i] / l_dLength * l_dRadius;
			}
		}

		return l_return;
	}

	// Holds plain values instead of pointers to the faces, so it stays unchanged while the submesh
	// is divided.
	struct OldFace
	{
		std::array< D3, 3 > m_positions;
		std::array< std::array< float, 2 >, 3 > m_uvs;
		std::array< uint32_t, 3 > m_indices;
	};

	//! The faces of each group, as they were before a pass.
	typedef std::vector< std::vector< OldFace > > Snapshot;

	Snapshot Take( Submesh const & p_submesh )
	{
		Snapshot l_return;

		for ( auto const & l_pGroup : p_submesh.GetSmoothGroups() )
		{
			// Added before the faces are read, so an empty group still takes its place and
			// snapshot indices match group indices.
			l_return.emplace_back();

			for ( auto const & l_pFace : l_pGroup->GetFaces() )
			{
				Face const & l_face = *l_pFace;
				OldFace l_old;

				for ( uint32_t k = 0; k < 3; ++k )
				{
					l_old.m_positions[k] = ToD3( l_face.GetVertex( k ).GetCoords() );
					l_old.m_uvs[k] = { l_face.GetVertex( k ).GetTexCoord()[0], l_face.GetVertex( k ).GetTexCoord()[1] };
					l_old.m_indices[k] = l_face.GetVertex( k ).GetIndex();
				}

				l_return.back().push_back( l_old );
			}
		}

		return l_return;
	}

	//! The number of distinct edges (pairs of point indices) of the faces.
	size_t EdgeCount( Snapshot const & p_snapshot )
	{
		// One set serves all groups, so an edge between two groups counts once, just as it should
		// yield one new point.
		std::set< std::pair< uint32_t, uint32_t > > l_edges;

		for ( auto const & l_group : p_snapshot )
		{
			for ( OldFace const & l_face : l_group )
			{
				for ( uint32_t k = 0; k < 3; ++k )
				{
					// Ordering the pair makes direction irrelevant: neighbouring faces run through
					// their common edge as (0, 1) and (1, 0), and both become (0, 1).
					uint32_t l_a = l_face.m_indices[k];
					uint32_t l_b = l_face.m_indices[( k + 1 ) % 3];
					l_edges.insert( std::make_pair( std::min( l_a, l_b ), std::max( l_a, l_b ) ) );
				}
			}
		}

		return l_edges.size();
	}

	//! Checks one pass against the faces before it: each group holds four faces per old face, in order,
	//! (a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca), every new point on its edge's arc around the
	//! centre, every corner on the point its index names, the texture coordinates the midpoints.
	void ExpectPass( Snapshot const & p_before, Submesh const & p_submesh, D3 const & p_centre, uint32_t p_uiPointsBefore, double p_dTolerance )
	{
		// The loops index both sides together, so a size mismatch must stop here. A failed ASSERT
		// leaves this function only; the calling test goes on.
		ASSERT_EQ( p_before.size(), p_submesh.GetNbSmoothGroups() );
		// Expects one new point per distinct edge. This does not hold when an edge point falls on
		// an existing point and is merged with it.
		EXPECT_EQ( p_uiPointsBefore + EdgeCount( p_before ), p_submesh.GetNbPoints() );

		for ( size_t g = 0; g < p_before.size(); ++g )
		{
			SCOPED_TRACE( "group " + std::to_string( g ) );
			SmoothingGroup const & l_group = *p_submesh.GetSmoothGroup( uint32_t( g ) );
			// Guards the 4 * f + n access below.
			ASSERT_EQ( p_before[g].size() * 4, l_group.GetNbFaces() );

			for ( size_t f = 0; f < p_before[g].size(); ++f )
			{
				OldFace const & l_old = p_before[g][f];
				D3 const l_a = l_old.m_positions[0];
				D3 const l_b = l_old.m_positions[1];
				D3 const l_c = l_old.m_positions[2];
				D3 const l_ab = EdgePoint( l_a, l_b, p_centre );
				D3 const l_bc = EdgePoint( l_b, l_c, p_centre );
				// The ends may be given in either order, since both the sum and the mean distance
				// are symmetric.
				D3 const l_ca = EdgePoint( l_a, l_c, p_centre );
				auto l_mid = [&l_old]( int p_i, int p_j )
				{
					return std::array< float, 2 >{ ( l_old.m_uvs[p_i][0] + l_old.m_uvs[p_j][0] ) * 0.5f, ( l_old.m_uvs[p_i][1] + l_old.m_uvs[p_j][1] ) * 0.5f };
				};
				std::array< float, 2 > const l_tA = l_old.m_uvs[0];
				std::array< float, 2 > const l_tB = l_old.m_uvs[1];
				std::array< float, 2 > const l_tC = l_old.m_uvs[2];
				std::array< float, 2 > const l_tAB = l_mid( 0, 1 );
				std::array< float, 2 > const l_tBC = l_mid( 1, 2 );
				std::array< float, 2 > const l_tCA = l_mid( 0, 2 );
				// Each new face keeps the turning direction of the old one. The first three start
				// at an old corner, and the last is the middle triangle made of edge points alone.
				std::array< std::array< D3, 3 >, 4 > const l_positions{ { { l_a, l_ab, l_ca }, { l_b, l_bc, l_ab }, { l_c, l_ca, l_bc }, { l_ab, l_bc, l_ca } } };
				std::array< std::array< std::array< float, 2 >, 3 >, 4 > const l_uvs{ { { l_tA, l_tAB, l_tCA }, { l_tB, l_tBC, l_tAB }, { l_tC, l_tCA, l_tBC }, { l_tAB, l_tBC, l_tCA } } };

				for ( uint32_t n = 0; n < 4; ++n )
				{
					SCOPED_TRACE( "old face " + std::to_string( f ) + ", new face " + std::to_string( n ) );
					// The faces of old face f take the places 4 * f to 4 * f + 3, so old face 2
					// turns into faces 8 to 11.
					Face const & l_face = *l_group.GetFace( uint32_t( 4 * f + n ) );

					for ( uint32_t k = 0; k < 3; ++k )
					{
						Trivet3D::Vertex const & l_vertex = l_face.GetVertex( k );
						EXPECT_LT( Distance( ToD3( l_vertex.GetCoords() ), l_positions[n][k] ), p_dTolerance ) << "corner " << k;
						// Must hold before the index is used to fetch the point on the next line.
						ASSERT_LT( l_vertex.GetIndex(), p_submesh.GetNbPoints() );
						// A vertex carries coordinates as well as an index, and the two must name
						// the same position.
						EXPECT_EQ( P3( *p_submesh.GetPoint( l_vertex.GetIndex() ) ), l_vertex.GetCoords() ) << "corner " << k;
						EXPECT_NEAR( l_uvs[n][k][0], l_vertex.GetTexCoord()[0], 1e-6f ) << "corner " << k;
						EXPECT_NEAR( l_uvs[n][k][1], l_vertex.GetTexCoord()[1], 1e-6f ) << "corner " << k;
					}
				}

				// The old corners keep their indices.
				EXPECT_EQ( l_old.m_indices[0], l_group.GetFace( uint32_t( 4 * f ) )->GetVertex( 0 ).GetIndex() );
				EXPECT_EQ( l_old.m_indices[1], l_group.GetFace( uint32_t( 4 * f + 1 ) )->GetVertex( 0 ).GetIndex() );
				EXPECT_EQ( l_old.m_indices[2], l_group.GetFace( uint32_t( 4 * f + 2 ) )->GetVertex( 0 ).GetIndex() );
			}
		}
	}

	// Turns the divider's end callback into a future that a test can wait on with a time limit.
	struct ThreadEnd
	{
		// A promise can be set once; a second callback would make set_value throw.
		std::promise< void > m_promise;

		// Static, so that its address fits a plain function pointer. The object arrives through
		// p_pArg and must outlive the callback.
		static void Called( void * p_pArg, Subdivider * )
		{
			static_cast< ThreadEnd * >( p_pArg )->m_promise.set_value();
		}
	};

	struct PrimitiveCase
	{
		char const * m_szName;
		// A factory rather than a mesh, so each case divides a newly built primitive.
		std::function< std::shared_ptr< Mesh >() > m_create;
		uint32_t m_uiPointsAfter;
		uint32_t m_uiFacesAfter;
		//! All points at this distance from the origin, when not 0.
		double m_dRadius;
		bool m_bThreaded;
	};

	// The fixture has the same name as the class it tests, which is why the divider is written
	// with its Trivet3D:: prefix here and in the tests.
	class PnTrianglesDivider : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			// Made again for each test, so log entries and pending events do not carry over.
			m_pRoot = std::make_unique< TrivetTest::RecordingRoot >();
		}

		void TearDown()override
		{
			m_pRoot.reset();
		}

		size_t Initialisations()const
		{
			return m_pRoot->Log().Count( "SubmeshRenderer::Initialise" );
		}

		//! A one-group submesh of the triangles (a, b, c), each a set of three positions.
		static std::shared_ptr< Submesh > Triangles( std::vector< std::array< P3, 3 > > const & p_triangles, uint32_t p_uiGroups = 1 )
		{
			std::shared_ptr< Submesh > l_pReturn = std::make_shared< Submesh >( p_uiGroups );
			uint32_t l_uiGroup = 0;

			for ( std::array< P3, 3 > const & l_triangle : p_triangles )
			{
				// Triangles do not share points, even where positions coincide: the third one
				// starts at index 6 in a new submesh.
				uint32_t l_uiFirst = l_pReturn->GetNbPoints();

				for ( P3 const & l_point : l_triangle )
				{
					l_pReturn->AddPoint( l_point );
				}

				std::shared_ptr< Face > l_pFace = l_pReturn->AddFace( l_uiFirst, l_uiFirst + 1, l_uiFirst + 2, l_uiGroup );
				// With these corners the expected midpoints are (0.5, 0), (0.5, 0.5) and (0, 0.5),
				// all different, so mixed-up edges are noticed.
				l_pFace->SetTextureCoords( P2( 0.0f, 0.0f ), P2( 1.0f, 0.0f ), P2( 0.0f, 1.0f ) );
				// Deals the triangles out to the groups in turn. The modulo needs at least one
				// group as soon as there is a triangle.
				l_uiGroup = ( l_uiGroup + 1 ) % p_uiGroups;
			}

			return l_pReturn;
		}

		//! One direct or threaded pass on the primitive's first submesh, checked face by face.
		void OnePass( PrimitiveCase const & p_case )
		{
			std::shared_ptr< Mesh > l_pMesh = p_case.m_create();
			std::shared_ptr< Submesh > l_pSubmesh = l_pMesh->GetSubmesh( 0 );
			ASSERT_TRUE( l_pSubmesh );
			Snapshot const l_before = Take( *l_pSubmesh );
			uint32_t const l_uiPointsBefore = l_pSubmesh->GetNbPoints();
			uint32_t const l_uiFacesBefore = l_pSubmesh->GetNbFaces();
			std::shared_ptr< Trivet3D::PnTrianglesDivider > l_pDivider = std::make_shared< Trivet3D::PnTrianglesDivider >( l_pSubmesh );
			P3 const l_centre( 0.0f, 0.0f, 0.0f );
			// Building the primitive may already have logged something; the counts below are for
			// the pass alone.
			m_pRoot->Log().Clear();

			if ( p_case.m_bThreaded )
			{
				ThreadEnd l_end;
				int l_iApplied = 0;
				// Both callbacks are set before Subdivide, so they are in place when the worker
				// starts.
				l_pDivider->SetThreadEndFunction( &ThreadEnd::Called, &l_end );
				l_pDivider->SetEventAppliedFunction( [&l_iApplied]() { ++l_iApplied; } );
				// The last two arguments ask for buffer generation and for a thread. The centre is
				// passed by address and lives until the end of this function.
				l_pSubmesh->Subdivide( l_pDivider, &l_centre, true, true );
				// The limit turns a callback that does not come into a failure instead of a hang.
				ASSERT_EQ( std::future_status::ready, l_end.m_promise.get_future().wait_for( std::chrono::seconds( 30 ) ) );
				l_pDivider->WaitForThread();
				// The divided lists, buffers and normals wait for the frame event.
				EXPECT_EQ( 0u, Initialisations() );
				EXPECT_TRUE( l_pSubmesh->IsDividing() );
				EXPECT_EQ( l_uiPointsBefore, l_pSubmesh->GetNbPoints() );
				EXPECT_EQ( l_uiFacesBefore, l_pSubmesh->GetNbFaces() );
				// The first event applies the result: one initialisation and one call of the
				// applied function.
				m_pRoot->GetRoot().FireEvents( Trivet3D::FrameEvent::eQueueRender );
				EXPECT_EQ( 1u, Initialisations() );
				EXPECT_EQ( 1, l_iApplied );
				// A second event must find nothing left to apply, so both counters stay at 1.
				m_pRoot->GetRoot().FireEvents( Trivet3D::FrameEvent::eQueueRender );
				EXPECT_EQ( 1u, Initialisations() );
				EXPECT_EQ( 1, l_iApplied );
			}
			else
			{
				l_pSubmesh->Subdivide( l_pDivider, &l_centre, true, false );
				// A direct run has rebuilt the buffers by the time it returns, without any frame
				// event.
				EXPECT_EQ( 1u, Initialisations() );
			}

			// A unit length shows that the normals of the new faces were computed; the tolerance
			// allows for float rounding.
			EXPECT_NEAR( 1.0, l_pSubmesh->GetSmoothGroup( 0 )->GetFace( 0 )->GetFlatNormal().GetLength(), 1e-5 );
			EXPECT_EQ( p_case.m_uiPointsAfter, l_pSubmesh->GetNbPoints() );
			EXPECT_EQ( p_case.m_uiFacesAfter, l_pSubmesh->GetNbFaces() );
			ExpectPass( l_before, *l_pSubmesh, ToD3( l_centre ), l_uiPointsBefore, 1e-5 );

			if ( p_case.m_dRadius > 0.0 )
			{
				for ( auto const & l_pPoint : l_pSubmesh->GetPoints() )
				{
					// The tolerance grows with the radius, 3e-5 for a radius of 3, because float
					// error is relative.
					EXPECT_NEAR( p_case.m_dRadius, Distance( ToD3( *l_pPoint ), D3{ 0.0, 0.0, 0.0 } ), 1e-5 * p_case.m_dRadius );
				}
			}
		}

		// Runs on the calling thread, so the submesh can be checked straight away. Buffers are
		// left out by default since most callers look at geometry only.
		static void DirectPass( std::shared_ptr< Submesh > const & p_pSubmesh, P3 const & p_centre, bool p_bGenerateBuffers = false )
		{
			std::shared_ptr< Trivet3D::PnTrianglesDivider > l_pDivider = std::make_shared< Trivet3D::PnTrianglesDivider >( p_pSubmesh );
			p_pSubmesh->Subdivide( l_pDivider, &p_centre, p_bGenerateBuffers, false );
		}

	protected:
		std::unique_ptr< TrivetTest::RecordingRoot > m_pRoot;
	};
}

// One pass on a primitive, directly or on a thread with the buffer rebuild on the render side.
TEST_F( PnTrianglesDivider, OnePassOnPrimitives )
{
	// New points equal the edges: the cube goes from 8 to 8 + 18 = 26 and the icosahedron from 12
	// to 12 + 30 = 42. Faces go from 12 to 48 and from 20 to 80.
	PrimitiveCase const l_cases[] =
	{
		{ "cube, direct", [] { return std::make_shared< Trivet3D::Cube >( nullptr, 2.0f, 4.0f, 6.0f, "Cube" ); }, 26, 48, 0.0, false },
		{ "cube, threaded", [] { return std::make_shared< Trivet3D::Cube >( nullptr, 2.0f, 4.0f, 6.0f, "Cube" ); }, 26, 48, 0.0, true },
		{ "icosahedron, direct", [] { return std::make_shared< Trivet3D::Icosaedron >( nullptr, 3.0f, 1, "Ico" ); }, 42, 80, 3.0, false },
		{ "icosahedron, threaded", [] { return std::make_shared< Trivet3D::Icosaedron >( nullptr, 3.0f, 1, "Ico" ); }, 42, 80, 3.0, true },
	};

	for ( PrimitiveCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		OnePass( l_case );
	}
}

// Further passes multiply the faces by four and keep the sphere.
TEST_F( PnTrianglesDivider, PassesOnAnIcosahedron )
{
	std::shared_ptr< Mesh > l_pMesh = std::make_shared< Trivet3D::Icosaedron >( nullptr, 2.0f, 1, "Ico" );
	std::shared_ptr< Submesh > l_pSubmesh = l_pMesh->GetSubmesh( 0 );
	// Edges grow fourfold with the faces, 30, 120, 480, which gives 12 + 30 = 42, 42 + 120 = 162
	// and 162 + 480 = 642 points.
	uint32_t const l_expected[3][2] = { { 42, 80 }, { 162, 320 }, { 642, 1280 } };

	for ( auto const & l_counts : l_expected )
	{
		// Taken anew in each round, because every pass is compared with the result of the one
		// before.
		Snapshot const l_before = Take( *l_pSubmesh );
		uint32_t const l_uiPointsBefore = l_pSubmesh->GetNbPoints();
		DirectPass( l_pSubmesh, P3( 0.0f, 0.0f, 0.0f ) );
		EXPECT_EQ( l_counts[0], l_pSubmesh->GetNbPoints() );
		EXPECT_EQ( l_counts[1], l_pSubmesh->GetNbFaces() );
		ExpectPass( l_before, *l_pSubmesh, D3{ 0.0, 0.0, 0.0 }, l_uiPointsBefore, 1e-5 );
	}

	for ( auto const & l_pPoint : l_pSubmesh->GetPoints() )
	{
		// Checked after the last pass, where rounding from three passes has added up.
		EXPECT_NEAR( 2.0, Distance( ToD3( *l_pPoint ), D3{ 0.0, 0.0, 0.0 } ), 2e-5 );
	}
}

// The edge point for known ends and centres.
TEST_F( PnTrianglesDivider, EdgePoints )
{
	struct Case
	{
		char const * m_szName;
		std::array< P3, 3 > m_triangle;
		P3 m_centre;
		//! ab, bc, ca as expected by hand.
		std::array< P3, 3 > m_expected;
	};

	float const l_fHalfRoot2 = std::sqrt( 0.5f );
	// In the last row one end sits on the centre and has no direction of its own. The other end,
	// (4, 0, 0), sets the direction, and the mean distance ( 0 + 4 ) / 2 gives (2, 0, 0).
	Case const l_cases[] =
	{
		{ "unit sphere", { P3( 1.0f, 0.0f, 0.0f ), P3( 0.0f, 1.0f, 0.0f ), P3( 0.0f, 0.0f, 1.0f ) }, P3( 0.0f, 0.0f, 0.0f ),
			{ P3( l_fHalfRoot2, l_fHalfRoot2, 0.0f ), P3( 0.0f, l_fHalfRoot2, l_fHalfRoot2 ), P3( l_fHalfRoot2, 0.0f, l_fHalfRoot2 ) } },
		{ "off the origin, mean radius", { P3( 3.0f, 1.0f, 1.0f ), P3( 1.0f, 5.0f, 1.0f ), P3( 1.0f, 1.0f, 2.0f ) }, P3( 1.0f, 1.0f, 1.0f ),
			// |(2, 0, 0)| = 2 and |(0, 4, 0)| = 4: along (1, 2, 0) / sqrt 5 at 3.
			{ P3( 1.0f + 3.0f / std::sqrt( 5.0f ), 1.0f + 6.0f / std::sqrt( 5.0f ), 1.0f ), P3( 1.0f, 1.0f + 2.5f * 4.0f / std::sqrt( 17.0f ), 1.0f + 2.5f / std::sqrt( 17.0f ) ), P3( 1.0f + 1.5f * 2.0f / std::sqrt( 5.0f ), 1.0f, 1.0f + 1.5f / std::sqrt( 5.0f ) ) } },
		{ "opposite ends give the centre", { P3( 1.0f, 0.0f, 0.0f ), P3( -1.0f, 0.0f, 0.0f ), P3( 0.0f, 2.0f, 0.0f ) }, P3( 0.0f, 0.0f, 0.0f ),
			{ P3( 0.0f, 0.0f, 0.0f ), P3( -1.5f / std::sqrt( 5.0f ), 3.0f / std::sqrt( 5.0f ), 0.0f ), P3( 1.5f / std::sqrt( 5.0f ), 1.5f * 2.0f / std::sqrt( 5.0f ), 0.0f ) } },
		{ "an end at the centre", { P3( 0.0f, 0.0f, 0.0f ), P3( 4.0f, 0.0f, 0.0f ), P3( 0.0f, 2.0f, 0.0f ) }, P3( 0.0f, 0.0f, 0.0f ),
			{ P3( 2.0f, 0.0f, 0.0f ), P3( 3.0f * 2.0f / std::sqrt( 5.0f ), 3.0f / std::sqrt( 5.0f ), 0.0f ), P3( 0.0f, 1.0f, 0.0f ) } },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		std::shared_ptr< Submesh > l_pSubmesh = Triangles( { l_case.m_triangle } );
		Snapshot const l_before = Take( *l_pSubmesh );
		DirectPass( l_pSubmesh, l_case.m_centre );
		// Three corners plus one point per edge; the loop below relies on this when it reads
		// indices 3 to 5.
		ASSERT_EQ( 6u, l_pSubmesh->GetNbPoints() );
		ASSERT_EQ( 4u, l_pSubmesh->GetNbFaces() );
		// The points are added in the order ab, bc, ca.
		for ( uint32_t i = 0; i < 3; ++i )
		{
			EXPECT_LT( Distance( ToD3( *l_pSubmesh->GetPoint( 3 + i ) ), ToD3( l_case.m_expected[i] ) ), 1e-5 ) << "edge point " << i;
		}

		ExpectPass( l_before, *l_pSubmesh, ToD3( l_case.m_centre ), 3, 1e-5 );
	}
}

// Two faces sharing an edge, in one group or in two, get one point on it.
TEST_F( PnTrianglesDivider, SharedEdgeGivesOnePoint )
{
	for ( uint32_t l_uiGroups : { 1u, 2u } )
	{
		SCOPED_TRACE( l_uiGroups );
		std::shared_ptr< Submesh > l_pSubmesh = std::make_shared< Submesh >( l_uiGroups );
		l_pSubmesh->AddPoint( 1.0f, 0.0f, 0.0f );
		l_pSubmesh->AddPoint( 0.0f, 1.0f, 0.0f );
		l_pSubmesh->AddPoint( 0.0f, 0.0f, 1.0f );
		l_pSubmesh->AddPoint( 0.0f, 0.0f, -1.0f );
		l_pSubmesh->AddFace( 0, 1, 2, 0 );
		// Runs along the common edge in the opposite direction to the first face, and goes to
		// group 0 or to group 1 depending on the group count.
		l_pSubmesh->AddFace( 1, 0, 3, l_uiGroups - 1 );
		Snapshot const l_before = Take( *l_pSubmesh );
		DirectPass( l_pSubmesh, P3( 0.0f, 0.0f, 0.0f ) );
		// Two triangles have six sides, but the common one counts once, so five points are added
		// to the four.
		EXPECT_EQ( 4u + 5u, l_pSubmesh->GetNbPoints() );
		ExpectPass( l_before, *l_pSubmesh, D3{ 0.0, 0.0, 0.0 }, 4, 1e-5 );
	}
}

// A working point closer than the float epsilon to an edge point is taken instead of a new one, also
// across the cells of the divider's point index.
TEST_F( PnTrianglesDivider, NearbyPointIsReused )
{
	float const l_fHalfRoot2 = std::sqrt( 0.5f );
	struct Case
	{
		char const * m_szName;
		std::array< P3, 3 > m_triangle;
		P3 m_nearby;
	};

	// In the first row the nearby point is about 6e-8 away in x, below the float epsilon of about
	// 1.2e-7. In the second the ends are opposite, so the edge point is the origin, and the nearby
	// point lies 5e-8 to the other side of zero.
	Case const l_cases[] =
	{
		{ "one float step away", { P3( 1.0f, 0.0f, 0.0f ), P3( 0.0f, 1.0f, 0.0f ), P3( 0.0f, 0.0f, 1.0f ) }, P3( std::nextafter( l_fHalfRoot2, 1.0f ), l_fHalfRoot2, 0.0f ) },
		{ "on the other side of a cell border", { P3( 1.0f, 0.0f, 0.0f ), P3( -1.0f, 0.0f, 0.0f ), P3( 0.0f, 0.0f, 1.0f ) }, P3( -5e-8f, 0.0f, 0.0f ) },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		std::shared_ptr< Submesh > l_pSubmesh = Triangles( { l_case.m_triangle } );
		// Follows the three corners, so it has index 3, which the divided face is expected to use.
		l_pSubmesh->AddPoint( l_case.m_nearby );
		DirectPass( l_pSubmesh, P3( 0.0f, 0.0f, 0.0f ) );
		// 3 corners, the nearby point and 2 new edge points; without reuse there would be 7.
		EXPECT_EQ( 6u, l_pSubmesh->GetNbPoints() );
		Face const & l_first = *l_pSubmesh->GetSmoothGroup( 0 )->GetFace( 0 );
		// The first new face is (a, ab, ca), so its vertex 1 is the point of edge ab.
		EXPECT_EQ( 3u, l_first.GetVertex( 1 ).GetIndex() );
		EXPECT_EQ( l_case.m_nearby, l_first.GetVertex( 1 ).GetCoords() );
		// Compares the raw float, which tells the nearby point from the computed one even when
		// they are a single step apart.
		EXPECT_EQ( l_case.m_nearby[0], l_first.GetVertex( 1 ).GetCoords()[0] );
	}
}

// An empty group stays empty; a submesh without groups gets its lists back and, with buffer generation,
// its buffers rebuilt.
TEST_F( PnTrianglesDivider, NothingToDivide )
{
	std::shared_ptr< Submesh > l_pSubmesh = Triangles( { { P3( 1.0f, 0.0f, 0.0f ), P3( 0.0f, 1.0f, 0.0f ), P3( 0.0f, 0.0f, 1.0f ) } }, 1 );
	// Appended as group 1, with no faces in it.
	l_pSubmesh->AddSmoothingGroup();
	DirectPass( l_pSubmesh, P3( 0.0f, 0.0f, 0.0f ) );
	EXPECT_EQ( 4u, l_pSubmesh->GetSmoothGroup( 0 )->GetNbFaces() );
	EXPECT_EQ( 0u, l_pSubmesh->GetSmoothGroup( 1 )->GetNbFaces() );

	// No groups at all, just a point that has to survive the pass.
	std::shared_ptr< Submesh > l_pBare = std::make_shared< Submesh >( 0 );
	l_pBare->AddPoint( 1.0f, 2.0f, 3.0f );
	m_pRoot->Log().Clear();
	DirectPass( l_pBare, P3( 0.0f, 0.0f, 0.0f ), true );
	EXPECT_EQ( 1u, l_pBare->GetNbPoints() );
	EXPECT_EQ( 0u, l_pBare->GetNbSmoothGroups() );
	// The buffers are rebuilt even though no face was divided.
	EXPECT_EQ( 1u, Initialisations() );
}

// Through the mesh: the division centre is the mesh's bounding-sphere centre.
TEST_F( PnTrianglesDivider, ThroughTheMesh )
{
	std::shared_ptr< Mesh > l_pMesh = std::make_shared< Trivet3D::Cube >( nullptr, 2.0f, 2.0f, 2.0f, "Cube" );
	// Comes before the division because the sphere centre is taken from these volumes; for this
	// cube it is the origin.
	l_pMesh->ComputeContainers();
	std::shared_ptr< Submesh > l_pSubmesh = l_pMesh->GetSubmesh( 0 );
	Snapshot const l_before = Take( *l_pSubmesh );
	EXPECT_TRUE( l_pMesh->Subdivide( 0, std::make_shared< Trivet3D::PnTrianglesDivider >( l_pSubmesh ), false ) );
	EXPECT_TRUE( l_pMesh->IsOk() );
	// The cube had 8 points before the pass, so its new ones start at index 8.
	ExpectPass( l_before, *l_pSubmesh, D3{ 0.0, 0.0, 0.0 }, 8, 1e-5 );
	// Every cube edge point lies at the corners' distance, sqrt 3.
	for ( uint32_t i = 8; i < l_pSubmesh->GetNbPoints(); ++i )
	{
		EXPECT_NEAR( std::sqrt( 3.0 ), Distance( ToD3( *l_pSubmesh->GetPoint( i ) ), D3{ 0.0, 0.0, 0.0 } ), 1e-5 );
	}

	// The cube has one submesh, so index 1 is refused even with a valid divider.
	EXPECT_FALSE( l_pMesh->Subdivide( 1, std::make_shared< Trivet3D::PnTrianglesDivider >( l_pSubmesh ), false ) );
}

/*
 * Tests the shape generators by building each shape through its constructor and examining the
 * resulting submesh: counts, winding, coordinates, texture coordinates and logged messages. The
 * helpers in the first anonymous namespace flatten a submesh into a list of triangles, which the
 * checks for closedness, index order and corner UVs then read. Many tests are table driven, with a
 * factory lambda per case that runs inside the loop, so that tracing and log capture are set up
 * before the constructor runs. Further tests cover regrouped normals, subdivision, the pattern
 * container and projection of an outline. The last test hashes whole meshes before and after their
 * normals are computed and compares the results with recorded values.
 */
#include "Trivet3D/scene/Cone.h"
#include "Trivet3D/scene/Cube.h"
#include "Trivet3D/scene/Cylinder.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Icosaedron.h"
#include "Trivet3D/scene/Pattern.h"
#include "Trivet3D/scene/PnTrianglesDivider.h"
#include "Trivet3D/scene/Plane.h"
#include "Trivet3D/scene/Projection.h"
#include "Trivet3D/scene/Sphere.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Torus.h"

#include "support/LogCapture.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Trivet3D;
typedef Trivet::Math::Point< float, 3 > P3;
typedef Trivet::Math::Point< float, 2 > P2;

namespace
{
	// Widens to double, so the cross products and lengths in the checks add next to no rounding of
	// their own to that of the float coordinates.
	Eigen::Vector3d ToEigen( P3 const & p_point )
	{
		return Eigen::Vector3d( p_point[0], p_point[1], p_point[2] );
	}

	// One face reduced to what the tests compare. Corner k has its point index and its UV at the
	// same position k, in the winding order of the face.
	struct Triangle
	{
		uint32_t m_indices[3];
		P2 m_uv[3];
	};

	// Lists the faces group after group, so a position in the result depends on the group sizes:
	// with a first group of 4 faces, entry 4 is the first face of the second group. Several tests
	// rely on this when they pick single triangles.
	std::vector< Triangle > Triangles( Submesh const & p_submesh )
	{
		std::vector< Triangle > l_arrayReturn;

		for ( Submesh::SmoothingGroupPtr const & l_pGroup : p_submesh.GetSmoothGroups() )
		{
			for ( std::shared_ptr< Face > const & l_pFace : l_pGroup->GetFaces() )
			{
				Face const & l_face = *l_pFace;
				l_arrayReturn.push_back( { { l_face[0].GetIndex(), l_face[1].GetIndex(), l_face[2].GetIndex() }, { l_face[0].GetTexCoord(), l_face[1].GetTexCoord(), l_face[2].GetTexCoord() } } );
			}
		}

		return l_arrayReturn;
	}

	//! Closed, consistently wound and facing outwards.
	/*!
	Every directed edge occurs once and its reverse occurs too; each face's normal (p2 - p0) x (p1 - p0)
	points away from the inside point p_inside gives for it; V - E + F is the Euler characteristic.
	*/
	void CheckClosedAndOutward( Mesh const & p_mesh, std::function< Eigen::Vector3d( Eigen::Vector3d const & ) > const & p_inside, int p_iEuler )
	{
		// A failed ASSERT leaves only this helper, so the calling loop goes on with its next case.
		// It also guards the access to submesh 0 below.
		ASSERT_EQ( p_mesh.GetNbSubmeshes(), 1u );
		Submesh const & l_submesh = *p_mesh.GetSubmesh( 0 );
		// Keyed by directed edge, so a side shared by two faces takes two entries, (a, b) and (b,
		// a), when both faces are wound the same way.
		std::map< std::pair< uint32_t, uint32_t >, int > l_mapEdges;
		std::set< uint32_t > l_setPoints;
		uint32_t l_uiFaces = 0;

		for ( Triangle const & l_triangle : Triangles( l_submesh ) )
		{
			++l_uiFaces;

			for ( uint32_t k = 0; k < 3; ++k )
			{
				l_setPoints.insert( l_triangle.m_indices[k] );
				// The modulo closes the loop: the triangle 1, 0, 4 gives the edges (1, 0), (0, 4)
				// and (4, 1).
				l_mapEdges[{ l_triangle.m_indices[k], l_triangle.m_indices[( k + 1 ) % 3] }]++;
			}

			Eigen::Vector3d l_p[3];

			for ( uint32_t k = 0; k < 3; ++k )
			{
				l_p[k] = ToEigen( *l_submesh.GetPoint( l_triangle.m_indices[k] ) );
			}

			// The third corner comes first in the product, so an outward result means that the
			// corners run clockwise when seen from outside. Swapping the operands would make every
			// correct mesh fail.
			Eigen::Vector3d l_normal = ( l_p[2] - l_p[0] ).cross( l_p[1] - l_p[0] );
			Eigen::Vector3d l_centre = ( l_p[0] + l_p[1] + l_p[2] ) / 3.0;
			// The inside point is asked for per face, since a ring has no single point that lies
			// behind all of its faces. The strict comparison also rejects a face without area,
			// whose normal is zero.
			EXPECT_GT( l_normal.dot( l_centre - p_inside( l_centre ) ), 0.0 ) << "face " << l_triangle.m_indices[0] << " " << l_triangle.m_indices[1] << " " << l_triangle.m_indices[2];
		}

		int l_iBadEdges = 0;

		for ( auto const & l_edge : l_mapEdges )
		{
			auto l_reverse = l_mapEdges.find( { l_edge.first.second, l_edge.first.first } );
			// A count above 1 means two faces run along the edge in the same direction, so one is
			// flipped or doubled. A missing reverse means the edge has a face on one side only,
			// which is a hole.
			l_iBadEdges += ( l_edge.second != 1 || l_reverse == l_mapEdges.end() || l_reverse->second != 1 ) ? 1 : 0;
		}

		EXPECT_EQ( l_iBadEdges, 0 );
		// Fails when the submesh stores a point that no face uses.
		EXPECT_EQ( l_setPoints.size(), l_submesh.GetNbPoints() );
		// Half the directed edges is E, which is exact once no bad edge was found. A cone of 4
		// faces has 6 points, 8 faces and 24 directed edges: 6 - 12 + 8 = 2. A torus of 3 by 3
		// gives 9 - 27 + 18 = 0.
		EXPECT_EQ( int( l_setPoints.size() ) - int( l_mapEdges.size() / 2 ) + int( l_uiFaces ), p_iEuler );
	}

	// Inside point for the shapes centred on the origin. The face centre is ignored and is taken
	// only to fit the signature that CheckClosedAndOutward calls.
	Eigen::Vector3d Origin( Eigen::Vector3d const & )
	{
		return Eigen::Vector3d::Zero();
	}

	// Compares corner by corner in winding order, so the same three UVs starting from another
	// corner do not pass.
	void ExpectUV( Triangle const & p_triangle, P2 const & p_a, P2 const & p_b, P2 const & p_c )
	{
		P2 const l_expected[3] = { p_a, p_b, p_c };

		for ( uint32_t k = 0; k < 3; ++k )
		{
			EXPECT_NEAR( p_triangle.m_uv[k][0], l_expected[k][0], 1e-6 ) << "corner " << k;
			EXPECT_NEAR( p_triangle.m_uv[k][1], l_expected[k][1], 1e-6 ) << "corner " << k;
		}
	}

	// Puts all corners in one flat list, so that a single comparison covers face order, winding
	// and the first corner of each face.
	std::vector< uint32_t > Indices( std::vector< Triangle > const & p_triangles )
	{
		std::vector< uint32_t > l_arrayReturn;

		for ( Triangle const & l_triangle : p_triangles )
		{
			l_arrayReturn.insert( l_arrayReturn.end(), l_triangle.m_indices, l_triangle.m_indices + 3 );
		}

		return l_arrayReturn;
	}
}

TEST( Primitive, CountsAndLogLines )
{
	struct Case
	{
		std::string m_strName;
		// Deferred construction: the shape logs while it is being built, so it may only be built
		// once the capture in the loop exists.
		std::function< std::shared_ptr< Mesh >() > m_create;
		uint32_t m_uiPoints;
		uint32_t m_uiFaces;
		std::string m_strMessage;
	};
	// With n faces a cone has n + 2 points and 2n faces, a cylinder 2n + 2 and 4n. A sphere has
	// n(n/2 - 1) + 2 points with n/2 rounded down: 7 gives 7 * 2 + 2 = 16. A torus has the product
	// of its counts and twice as many faces. Plane subdivisions are cuts, so 2 and 1 give (2 +
	// 2)(1 + 2) = 12 points. Each icosaedron level above 1 multiplies the faces by 4: 20, 80, 320;
	// level 0 gives the same as level 1.
	std::vector< Case > const l_cases =
	{
		{ "cone 4", [] { return std::make_shared< Cone >( nullptr, 2.0f, 1.0f, 4, "c" ); }, 6, 8, "Cone - c - Nb Vertex : 6, Nb Faces : 8" },
		{ "cone 7", [] { return std::make_shared< Cone >( nullptr, 1.0f, 3.0f, 7, "c" ); }, 9, 14, "Cone - c - Nb Vertex : 9, Nb Faces : 14" },
		{ "cylinder 3", [] { return std::make_shared< Cylinder >( nullptr, 2.0f, 1.0f, 3, "y" ); }, 8, 12, "Cylindre - y - NbVertex : 8" },
		{ "cylinder 16", [] { return std::make_shared< Cylinder >( nullptr, 2.0f, 1.0f, 16, "y" ); }, 34, 64, "Cylindre - y - NbVertex : 34" },
		{ "sphere 4", [] { return std::make_shared< Sphere >( nullptr, 1.0f, 4, "s" ); }, 6, 8, "Sphere - s - NbFaces : 8 - NbVertex : 6" },
		{ "sphere 6", [] { return std::make_shared< Sphere >( nullptr, 1.0f, 6, "s" ); }, 14, 24, "Sphere - s - NbFaces : 24 - NbVertex : 14" },
		{ "sphere 7", [] { return std::make_shared< Sphere >( nullptr, 1.0f, 7, "s" ); }, 16, 28, "Sphere - s - NbFaces : 28 - NbVertex : 16" },
		{ "cube", [] { return std::make_shared< Cube >( nullptr, 1.0f, 2.0f, 3.0f, "b" ); }, 8, 12, "Cube - b - NbVertex : 8" },
		{ "torus 3 3", [] { return std::make_shared< Torus >( nullptr, 1.0f, 3.0f, 3, 3, "t" ); }, 9, 18, "Torus - t - NbFaces : 18 - NbVertex : 9" },
		{ "torus 5 8", [] { return std::make_shared< Torus >( nullptr, 0.5f, 2.0f, 5, 8, "t" ); }, 40, 80, "Torus - t - NbFaces : 80 - NbVertex : 40" },
		{ "plane 0 0", [] { return std::make_shared< Plane >( nullptr, 1.0f, 1.0f, 0, 0, "p" ); }, 4, 2, "Plane - p - NbVertex : 4" },
		{ "plane 2 1", [] { return std::make_shared< Plane >( nullptr, 3.0f, 2.0f, 1, 2, "p" ); }, 12, 12, "Plane - p - NbVertex : 12" },
		{ "icosaedron 0", [] { return std::make_shared< Icosaedron >( nullptr, 1.0f, 0, "i" ); }, 12, 20, "Icosaedre - i - NbFaces : 20 - NbVertex : 12" },
		{ "icosaedron 1", [] { return std::make_shared< Icosaedron >( nullptr, 1.0f, 1, "i" ); }, 12, 20, "Icosaedre - i - NbFaces : 20 - NbVertex : 12" },
		{ "icosaedron 2", [] { return std::make_shared< Icosaedron >( nullptr, 1.0f, 2, "i" ); }, 42, 80, "Icosaedre - i - NbFaces : 80 - NbVertex : 42" },
		{ "icosaedron 3", [] { return std::make_shared< Icosaedron >( nullptr, 1.0f, 3, "i" ); }, 162, 320, "Icosaedre - i - NbFaces : 320 - NbVertex : 162" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strName );
		TrivetTest::LogCapture l_log;
		std::shared_ptr< Mesh > l_pMesh = l_case.m_create();
		// In the test body itself a failed ASSERT ends the whole test, and the remaining cases do
		// not run.
		ASSERT_EQ( l_pMesh->GetNbSubmeshes(), 1u );
		EXPECT_EQ( l_pMesh->GetNbVertex(), l_case.m_uiPoints );
		EXPECT_EQ( l_pMesh->GetNbFaces(), l_case.m_uiFaces );
		// Comparing the whole list means exactly one message: a second line fails as well as a
		// wrong one.
		EXPECT_EQ( l_log.Messages(), std::vector< std::string >{ l_case.m_strMessage } );
	}
}

TEST( Primitive, ClosedAndFacingOutwards )
{
	struct Case
	{
		std::string m_strName;
		std::function< std::shared_ptr< Mesh >() > m_create;
		// Receives the centre of a face and returns a point of the solid's interior that this face
		// must look away from.
		std::function< Eigen::Vector3d( Eigen::Vector3d const & ) > m_inside;
		// 2 for a surface that can be deformed into a sphere, 0 for a ring with one hole.
		int m_iEuler;
	};
	// The height keeps its sign, so the point stays inside shapes that extend downwards: 2 gives y
	// = 0.5 and -2 gives y = -0.5. It is captured by value because the returned lambda outlives
	// this call.
	auto l_axis = []( float p_fHeight )
	{
		// Any point of the axis inside a convex solid of revolution will do.
		return [p_fHeight]( Eigen::Vector3d const & ) -> Eigen::Vector3d { return Eigen::Vector3d( 0.0, p_fHeight * 0.25, 0.0 ); };
	};
	// A torus is not convex, so each face is measured against its own part of the ring. The face
	// centre is flattened onto y = 0 and scaled to the ring radius: (2.4, 0.3, 0) gives (2, 0, 0),
	// the nearest point on the centre line of the tube. The face centre must not lie on the y
	// axis, where there is no direction to scale.
	auto l_tube = []( double p_dRadius )
	{
		return [p_dRadius]( Eigen::Vector3d const & p_point ) -> Eigen::Vector3d { return Eigen::Vector3d( p_point.x(), 0.0, p_point.z() ).normalized() * p_dRadius; };
	};
	std::vector< Case > l_cases;

	// Starts at 3, the smallest count that these shapes accept, and mixes odd and even counts.
	for ( uint32_t l_uiFaces : { 3u, 4u, 5u, 12u, 33u } )
	{
		std::string l_strFaces = std::to_string( l_uiFaces );
		// The count is captured by value, since the factory is called long after this loop
		// variable is gone.
		l_cases.push_back( { "cone " + l_strFaces, [l_uiFaces] { return std::make_shared< Cone >( nullptr, 2.0f, 1.5f, l_uiFaces, "c" ); }, l_axis( 2.0f ), 2 } );
		l_cases.push_back( { "down cone " + l_strFaces, [l_uiFaces] { return std::make_shared< Cone >( nullptr, -2.0f, 1.5f, l_uiFaces, "c" ); }, l_axis( -2.0f ), 2 } );
		l_cases.push_back( { "cylinder " + l_strFaces, [l_uiFaces] { return std::make_shared< Cylinder >( nullptr, 3.0f, 1.0f, l_uiFaces, "y" ); }, l_axis( 3.0f ), 2 } );
		l_cases.push_back( { "down cylinder " + l_strFaces, [l_uiFaces] { return std::make_shared< Cylinder >( nullptr, -3.0f, 1.0f, l_uiFaces, "y" ); }, l_axis( -3.0f ), 2 } );
		// The two counts differ on purpose of the check: with equal ones, indices that confuse the
		// two directions of the ring could still come out closed.
		l_cases.push_back( { "torus " + l_strFaces, [l_uiFaces] { return std::make_shared< Torus >( nullptr, 0.5f, 2.0f, l_uiFaces, l_uiFaces + 2, "t" ); }, l_tube( 2.0 ), 0 } );
	}

	// 4 is the smallest count a sphere accepts. Odd counts matter because the number of rings
	// comes from half the count, rounded down.
	for ( uint32_t l_uiFaces : { 4u, 5u, 6u, 7u, 10u, 31u } )
	{
		l_cases.push_back( { "sphere " + std::to_string( l_uiFaces ), [l_uiFaces] { return std::make_shared< Sphere >( nullptr, 2.0f, l_uiFaces, "s" ); }, Origin, 2 } );
	}

	for ( uint32_t l_uiFaces : { 1u, 2u, 3u, 4u } )
	{
		l_cases.push_back( { "icosaedron " + std::to_string( l_uiFaces ), [l_uiFaces] { return std::make_shared< Icosaedron >( nullptr, 3.0f, l_uiFaces, "i" ); }, Origin, 2 } );
	}

	// Negative sizes on none, one, two and three axes. Mirroring an odd number of axes turns a
	// mesh inside out unless the winding is reversed too, while mirroring two axes cancels out.
	float const l_dims[][3] = { { 1, 2, 3 }, { -1, 2, 3 }, { -1, -2, 3 }, { -1, -2, -3 }, { 1, 2, -3 } };

	// The pointer refers to a row of l_dims and is what the factory captures, so l_dims has to
	// live until the cases have been run below.
	for ( float const * l_dim : l_dims )
	{
		l_cases.push_back( { "cube " + std::to_string( l_dim[0] ) + " " + std::to_string( l_dim[1] ) + " " + std::to_string( l_dim[2] )
			, [l_dim] { return std::make_shared< Cube >( nullptr, l_dim[0], l_dim[1], l_dim[2], "b" ); }, Origin, 2 } );
	}

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strName );
		std::shared_ptr< Mesh > l_pMesh = l_case.m_create();
		CheckClosedAndOutward( *l_pMesh, l_case.m_inside, l_case.m_iEuler );
	}
}

TEST( Primitive, PointsLieOnTheSurface )
{
	// Sphere, icosaedron and torus tube are given negative radii here; the getters and the
	// distances below show that the absolute value is used.
	Sphere l_sphere( nullptr, -2.5f, 10, "s" );
	EXPECT_EQ( l_sphere.GetRadius(), 2.5f );
	Icosaedron l_icosaedron( nullptr, -3.0f, 4, "i" );
	EXPECT_EQ( l_icosaedron.GetRadius(), 3.0f );
	Torus l_torus( nullptr, -0.5f, 2.0f, 6, 9, "t" );
	Cylinder l_cylinder( nullptr, 3.0f, 1.5f, 9, "y" );

	for ( auto const & l_pPoint : l_sphere.GetSubmesh( 0 )->GetPoints() )
	{
		EXPECT_NEAR( l_pPoint->GetLength(), 2.5, 1e-5 );
	}

	for ( auto const & l_pPoint : l_icosaedron.GetSubmesh( 0 )->GetPoints() )
	{
		EXPECT_NEAR( l_pPoint->GetLength(), 3.0, 1e-5 );
	}

	for ( auto const & l_pPoint : l_torus.GetSubmesh( 0 )->GetPoints() )
	{
		Eigen::Vector3d l_p = ToEigen( *l_pPoint );
		// Distance from the centre circle of the tube, measured in the plane y = 0. Combined with
		// y it gives the distance from the centre line: (2.5, 0, 0) gives hypot(0.5, 0) = 0.5.
		double l_dRing = std::hypot( l_p.x(), l_p.z() ) - 2.0;
		EXPECT_NEAR( std::hypot( l_dRing, l_p.y() ), 0.5, 1e-5 );
	}

	for ( auto const & l_pPoint : l_cylinder.GetSubmesh( 0 )->GetPoints() )
	{
		Eigen::Vector3d l_p = ToEigen( *l_pPoint );
		double l_dRadius = std::hypot( l_p.x(), l_p.z() );
		// A point is either on a rim or at the centre of a cap, and nothing lies in between.
		EXPECT_TRUE( std::abs( l_dRadius - 1.5 ) < 1e-5 || l_dRadius < 1e-6 );
		// Compared without tolerance: the heights are expected to be passed through, not computed
		// with rounding.
		EXPECT_TRUE( l_p.y() == 0.0 || l_p.y() == 3.0 );
	}
}

TEST( Primitive, ConeOfFourFaces )
{
	Cone l_cone( nullptr, 2.0f, 1.0f, 4, "c" );
	Submesh const & l_submesh = *l_cone.GetSubmesh( 0 );
	// The base disc and the side are separate groups, with the base first. Points 0 to 3 are the
	// rim, 4 is the centre of the base and 5 the apex.
	ASSERT_EQ( l_submesh.GetNbSmoothGroups(), 2u );
	EXPECT_EQ( l_submesh.GetSmoothGroup( 0 )->GetNbFaces(), 4u );
	EXPECT_EQ( *l_submesh.GetPoint( 1 ), P3( 0.0f, 0.0f, 1.0f ) );
	EXPECT_EQ( *l_submesh.GetPoint( 5 ), P3( 0.0f, 2.0f, 0.0f ) );
	std::vector< Triangle > l_triangles = Triangles( l_submesh );
	EXPECT_EQ( Indices( l_triangles ), ( std::vector< uint32_t >{ 1, 0, 4, 2, 1, 4, 3, 2, 4, 0, 3, 4, 0, 1, 5, 1, 2, 5, 2, 3, 5, 3, 0, 5 } ) );
	// The base is mapped to a circle in the unit square with its centre at (0.5, 0.5), so rim
	// point 1 gets (0.5, 1) and rim point 0 gets (1, 0.5).
	ExpectUV( l_triangles[0], P2( 0.5f, 1.0f ), P2( 1.0f, 0.5f ), P2( 0.5f, 0.5f ) );
	// Around the side u runs from 1 down to 0, a quarter per face, and the apex takes the u of the
	// second corner. Point 0 therefore has u = 1 in the first side face and u = 0 in the last,
	// which works only because UVs belong to face corners and not to points.
	ExpectUV( l_triangles[4], P2( 1.0f, 0.0f ), P2( 0.75f, 0.0f ), P2( 0.75f, 1.0f ) );
	ExpectUV( l_triangles[6], P2( 0.5f, 0.0f ), P2( 0.25f, 0.0f ), P2( 0.25f, 1.0f ) );
	ExpectUV( l_triangles[7], P2( 0.25f, 0.0f ), P2( 0.0f, 0.0f ), P2( 0.0f, 1.0f ) );
}

TEST( Primitive, DownwardConeKeepsAPositiveHeight )
{
	Cone l_cone( nullptr, -2.0f, 1.0f, 4, "c" );
	// The sign of the height only chooses the direction: the getter reports the absolute value
	// while the points go down to y = -2.
	EXPECT_EQ( l_cone.GetHeight(), 2.0f );
	EXPECT_EQ( *l_cone.GetSubmesh( 0 )->GetPoint( 5 ), P3( 0.0f, -2.0f, 0.0f ) );
	Cylinder l_cylinder( nullptr, -2.0f, 1.0f, 4, "y" );
	EXPECT_EQ( l_cylinder.GetHeight(), 2.0f );
	// Of the 2 * 4 + 2 = 10 points, number 8 is the centre of the cap away from the origin.
	EXPECT_EQ( *l_cylinder.GetSubmesh( 0 )->GetPoint( 8 ), P3( 0.0f, -2.0f, 0.0f ) );
}

TEST( Primitive, CubeQuads )
{
	Cube l_cube( nullptr, 2.0f, 4.0f, 6.0f, "b" );
	EXPECT_EQ( l_cube.GetWidth(), 2.0f );
	EXPECT_EQ( l_cube.GetHeight(), 4.0f );
	EXPECT_EQ( l_cube.GetDepth(), 6.0f );
	Submesh const & l_submesh = *l_cube.GetSubmesh( 0 );
	// The box is centred on the origin, so each coordinate is half a size: 2, 4 and 6 give 1, 2
	// and 3.
	EXPECT_EQ( *l_submesh.GetPoint( 0 ), P3( -1.0f, -2.0f, -3.0f ) );
	EXPECT_EQ( *l_submesh.GetPoint( 7 ), P3( 1.0f, 2.0f, 3.0f ) );
	std::vector< Triangle > l_triangles = Triangles( l_submesh );
	// Each side is a quad a, b, c, d cut into a, b, c and a, c, d. The first one is 3, 2, 1, 0,
	// which gives 3, 2, 1 and 3, 1, 0.
	EXPECT_EQ( Indices( l_triangles ), ( std::vector< uint32_t >{ 3, 2, 1, 3, 1, 0, 5, 6, 7, 5, 7, 4, 0, 1, 6, 0, 6, 5, 4, 7, 2, 4, 2, 3, 1, 2, 7, 1, 7, 6, 5, 4, 3, 5, 3, 0 } ) );
	ExpectUV( l_triangles[0], P2( 0.0f, 0.0f ), P2( 1.0f, 0.0f ), P2( 1.0f, 1.0f ) );
	ExpectUV( l_triangles[1], P2( 0.0f, 0.0f ), P2( 1.0f, 1.0f ), P2( 0.0f, 1.0f ) );

	// One group per side keeps the normals of neighbouring sides from being blended at the edges
	// they share.
	for ( uint32_t g = 0; g < 6; ++g )
	{
		EXPECT_EQ( l_submesh.GetSmoothGroup( g )->GetNbFaces(), 2u );
	}

	// A negative width mirrors the points, so every quad is listed backwards to keep facing
	// outwards: 3, 2, 1, 0 becomes 0, 1, 2, 3, and 5, 6, 7, 4 becomes 4, 7, 6, 5.
	Cube l_mirrored( nullptr, -2.0f, 4.0f, 6.0f, "b" );
	EXPECT_EQ( Indices( Triangles( *l_mirrored.GetSubmesh( 0 ) ) ), ( std::vector< uint32_t >{ 0, 1, 2, 0, 2, 3, 4, 7, 6, 4, 6, 5, 5, 6, 1, 5, 1, 0, 3, 2, 7, 3, 7, 4, 6, 7, 2, 6, 2, 1, 0, 3, 4, 0, 4, 5 } ) );
}

TEST( Primitive, PlaneGridAndRepeatingV )
{
	// The constructor takes the subdivisions along y before those along x, the reverse of Modify,
	// so 0, 1 means one cut along x and none along y.
	Plane l_plane( nullptr, 2.0f, 3.0f, 0, 1, "p" );
	EXPECT_EQ( l_plane.GetSubDivisionsX(), 1u );
	EXPECT_EQ( l_plane.GetSubDivisionsY(), 0u );
	Submesh const & l_submesh = *l_plane.GetSubmesh( 0 );
	ASSERT_EQ( l_submesh.GetNbPoints(), 6u );
	// Points are numbered column by column: index = column * 2 + row here. Point 3 is column 1,
	// row 1, and point 4 is column 2, row 0.
	EXPECT_EQ( *l_submesh.GetPoint( 3 ), P3( 1.0f, 0.0f, 3.0f ) );
	EXPECT_EQ( *l_submesh.GetPoint( 4 ), P3( 2.0f, 0.0f, 0.0f ) );
	std::vector< Triangle > l_triangles = Triangles( l_submesh );
	EXPECT_EQ( Indices( l_triangles ), ( std::vector< uint32_t >{ 0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3 } ) );
	// v starts one higher in each column along x while u runs from 0 to 1 over the whole width.
	// Point 2 has v = 0 as a corner of the first column and v = 1 as a corner of the second.
	ExpectUV( l_triangles[0], P2( 0.0f, 0.0f ), P2( 0.5f, 0.0f ), P2( 0.5f, 1.0f ) );
	ExpectUV( l_triangles[3], P2( 0.5f, 1.0f ), P2( 1.0f, 2.0f ), P2( 0.5f, 2.0f ) );

	// Facing +y.
	for ( Triangle const & l_triangle : l_triangles )
	{
		Eigen::Vector3d l_p0 = ToEigen( *l_submesh.GetPoint( l_triangle.m_indices[0] ) );
		Eigen::Vector3d l_p1 = ToEigen( *l_submesh.GetPoint( l_triangle.m_indices[1] ) );
		Eigen::Vector3d l_p2 = ToEigen( *l_submesh.GetPoint( l_triangle.m_indices[2] ) );
		// An open sheet has no inside, so its direction is compared with +y, using the same
		// operand order as CheckClosedAndOutward. The first triangle gives (1, 0, 3) x (1, 0, 0) =
		// (0, 3, 0).
		EXPECT_GT( ( l_p2 - l_p0 ).cross( l_p1 - l_p0 ).y(), 0.0 );
	}
}

// A refused shape is still a valid object: its constructor returns normally, but the mesh has no
// submesh and a single warning says why.
TEST( Primitive, DegenerateParametersAreRefused )
{
	struct Case
	{
		std::string m_strName;
		std::function< std::shared_ptr< Mesh >() > m_create;
		std::string m_strMessage;
	};
	// The huge counts stand for sizes that 32-bit point indices cannot address: a sphere of 100000
	// faces would need 100000 * 49999 + 2 points, close to 5 billion. NaN has its own case because
	// it compares unequal to 0 and would slip through a plain test for zero.
	std::vector< Case > const l_cases =
	{
		{ "cone 0", [] { return std::make_shared< Cone >( nullptr, 2.0f, 1.0f, 0, "c" ); }, "Cone - c - Not generated: face count 0 is below 3" },
		{ "cone 2", [] { return std::make_shared< Cone >( nullptr, 2.0f, 1.0f, 2, "c" ); }, "Cone - c - Not generated: face count 2 is below 3" },
		{ "cone flat", [] { return std::make_shared< Cone >( nullptr, 0.0f, 1.0f, 8, "c" ); }, "Cone - c - Not generated: radius 1 and height 0 must be finite and not 0" },
		{ "cylinder 1", [] { return std::make_shared< Cylinder >( nullptr, 2.0f, 1.0f, 1, "y" ); }, "Cylindre - y - Not generated: face count 1 is below 3" },
		{ "cylinder 2", [] { return std::make_shared< Cylinder >( nullptr, 2.0f, 1.0f, 2, "y" ); }, "Cylindre - y - Not generated: face count 2 is below 3" },
		{ "cylinder thin", [] { return std::make_shared< Cylinder >( nullptr, 2.0f, 0.0f, 6, "y" ); }, "Cylindre - y - Not generated: radius 0 and height 2 must be finite and not 0" },
		{ "sphere 3", [] { return std::make_shared< Sphere >( nullptr, 1.0f, 3, "s" ); }, "Sphere - s - Not generated: face count 3 is below 4" },
		{ "sphere point", [] { return std::make_shared< Sphere >( nullptr, 0.0f, 8, "s" ); }, "Sphere - s - Not generated: radius 0 must be finite and not 0" },
		{ "sphere huge", [] { return std::make_shared< Sphere >( nullptr, 1.0f, 100000, "s" ); }, "Sphere - s - Not generated: face count 100000 is too large" },
		{ "torus 2 5", [] { return std::make_shared< Torus >( nullptr, 1.0f, 2.0f, 2, 5, "t" ); }, "Torus - t - Not generated: face counts 2 and 5 must both be at least 3" },
		{ "torus 5 2", [] { return std::make_shared< Torus >( nullptr, 1.0f, 2.0f, 5, 2, "t" ); }, "Torus - t - Not generated: face counts 5 and 2 must both be at least 3" },
		{ "cube flat", [] { return std::make_shared< Cube >( nullptr, 1.0f, 0.0f, 1.0f, "b" ); }, "Cube - b - Not generated: width 1, height 0 and depth 1 must be finite and not 0" },
		{ "cube nan", [] { return std::make_shared< Cube >( nullptr, 1.0f, std::nanf( "" ), 1.0f, "b" ); }, "Cube - b - Not generated: width 1, height nan and depth 1 must be finite and not 0" },
		{ "plane line", [] { return std::make_shared< Plane >( nullptr, 0.0f, 1.0f, 2, 2, "p" ); }, "Plane - p - Not generated: width 0 and length 1 must be finite and not 0" },
		{ "plane huge", [] { return std::make_shared< Plane >( nullptr, 1.0f, 1.0f, 4000000000u, 4000000000u, "p" ); }, "Plane - p - Not generated: subdivisions 4000000000 and 4000000000 are too large" },
		{ "icosaedron point", [] { return std::make_shared< Icosaedron >( nullptr, 0.0f, 2, "i" ); }, "Icosaedre - i - Not generated: radius 0 must be finite and not 0" },
		{ "icosaedron huge", [] { return std::make_shared< Icosaedron >( nullptr, 1.0f, 40, "i" ); }, "Icosaedre - i - Not generated: face count 40 is too large" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strName );
		TrivetTest::LogCapture l_log;
		std::shared_ptr< Mesh > l_pMesh = l_case.m_create();
		EXPECT_EQ( l_pMesh->GetNbSubmeshes(), 0u );
		// The expected text repeats the values as they were passed in, and the prefix shows that
		// the message was logged as a warning.
		EXPECT_EQ( l_log.Messages(), std::vector< std::string >{ "***WARNING*** " + l_case.m_strMessage } );
	}
}

TEST( Primitive, ModifyRegeneratesAndCopiesDoNot )
{
	Torus l_torus( nullptr, 1.0f, 3.0f, 3, 3, "t" );
	// Holding this pointer keeps the first submesh alive after Modify, so the new one cannot be
	// given the same address and the inequality below means something.
	std::shared_ptr< Submesh > l_pFirst = l_torus.GetSubmesh( 0 );
	Torus l_copy( l_torus );
	// Copying a mesh shares its submeshes instead of duplicating them, so a change made inside one
	// would show in both.
	EXPECT_EQ( l_copy.GetSubmesh( 0 ), l_pFirst );

	l_torus.Modify( 1.0f, 3.0f, 4, 5 );
	ASSERT_EQ( l_torus.GetNbSubmeshes(), 1u );
	EXPECT_NE( l_torus.GetSubmesh( 0 ), l_pFirst );
	EXPECT_EQ( l_torus.GetNbFaces(), 40u );
	// Modify puts a new submesh in place of the old one and leaves the shared one alone, so the
	// copy keeps its 2 * 3 * 3 = 18 faces while the original has 2 * 4 * 5 = 40.
	EXPECT_EQ( l_copy.GetNbFaces(), 18u );

	// Cone and cylinder take the radius first in Modify, the plane its subdivisions along x first.
	Cone l_cone( nullptr, 2.0f, 1.0f, 4, "c" );
	l_cone.Modify( 3.0f, 5.0f, 6 );
	EXPECT_EQ( l_cone.GetRadius(), 3.0f );
	EXPECT_EQ( l_cone.GetHeight(), 5.0f );
	// 6 faces give 6 + 2 points, so the third argument was taken as the face count.
	EXPECT_EQ( l_cone.GetNbVertex(), 8u );
	Plane l_plane( nullptr, 1.0f, 1.0f, 0, 0, "p" );
	l_plane.Modify( 1.0f, 1.0f, 3, 1 );
	EXPECT_EQ( l_plane.GetSubDivisionsX(), 3u );
	EXPECT_EQ( l_plane.GetSubDivisionsY(), 1u );
	// (3 + 2) * (1 + 2) = 15 points.
	EXPECT_EQ( l_plane.GetNbVertex(), 15u );
}

TEST( Primitive, IcosaedronTextureCoordinatesAreFinite )
{
	for ( uint32_t l_uiFaces : { 1u, 2u, 3u } )
	{
		SCOPED_TRACE( l_uiFaces );
		Icosaedron l_icosaedron( nullptr, 2.0f, l_uiFaces, "i" );
		// Remembers whether a corner on +z was met, so that the pole checks cannot pass merely by
		// never running.
		bool l_bPole = false;

		for ( Triangle const & l_triangle : Triangles( *l_icosaedron.GetSubmesh( 0 ) ) )
		{
			for ( uint32_t k = 0; k < 3; ++k )
			{
				EXPECT_TRUE( std::isfinite( l_triangle.m_uv[k][0] ) && std::isfinite( l_triangle.m_uv[k][1] ) );
				EXPECT_GE( l_triangle.m_uv[k][0], 0.0f );
				// The first coordinate is an angle from +z, which runs from 0 to pi and not from 0
				// to 1.
				EXPECT_LE( l_triangle.m_uv[k][0], 3.1415927f );

				// After one pass the edge (0, 1) has its point on +z: theta 0, phi 0.
				if ( ( ToEigen( *l_icosaedron.GetSubmesh( 0 )->GetPoint( l_triangle.m_indices[k] ) ) - Eigen::Vector3d( 0.0, 0.0, 2.0 ) ).norm() < 1e-5 )
				{
					l_bPole = true;
					EXPECT_NEAR( l_triangle.m_uv[k][0], 0.0f, 1e-3 );
					EXPECT_NEAR( l_triangle.m_uv[k][1], 0.0f, 1e-3 );
				}
			}
		}

		// Level 1 does no subdivision and has only the 12 base points, none of them on +z. The
		// pole appears from level 2 on.
		EXPECT_EQ( l_bPole, l_uiFaces > 1 );
	}
}

TEST( Primitive, IcosaedronTextureCoordinatesFollowEachCornersNormal )
{
	// Half the faces moved to a second group: the points on the seam get one normal per group, and each
	// corner's angles come from its own.
	Icosaedron l_icosaedron( nullptr, 2.0f, 3, "i" );
	Submesh & l_submesh = *l_icosaedron.GetSubmesh( 0 );
	SmoothingGroup::FacePtrArray & l_faces = l_submesh.GetSmoothGroup( 0 )->GetFaces();
	Submesh::SmoothingGroupPtr l_pSecond = l_submesh.AddSmoothingGroup();
	size_t const l_uiHalf = l_faces.size() / 2;

	// The faces are added to the second group before the first one is cut down, since the resize
	// below drops the first group's pointers to them. Of the 320 faces 160 move over.
	for ( size_t i = l_uiHalf; i < l_faces.size(); ++i )
	{
		l_pSecond->AddFace( l_faces[i] );
	}

	l_faces.resize( l_uiHalf );
	// Has to refresh the angles along with the normals: the ones made during generation belong to
	// the undivided group.
	l_icosaedron.ComputeNormals();
	// For each point index, the distinct pairs of angles found at its corners. A point inside one
	// group has a single pair, as all its corners share one normal.
	std::map< uint32_t, std::set< std::pair< float, float > > > l_mapAngles;

	for ( Submesh::SmoothingGroupPtr const & l_pGroup : l_submesh.GetSmoothGroups() )
	{
		for ( std::shared_ptr< Face > const & l_pFace : l_pGroup->GetFaces() )
		{
			for ( uint32_t k = 0; k < 3; ++k )
			{
				Vertex const & l_vertex = static_cast< Face const & >( *l_pFace ).GetVertex( k );
				Eigen::Vector3d const l_normal = ToEigen( l_vertex.GetNormal() ).normalized();
				// Compared through their sine and cosine, which rounding moves little where acos and asin are steep.
				float const l_fTheta = l_vertex.GetTexCoord()[0];
				float const l_fPhi = l_vertex.GetTexCoord()[1];
				// For a unit normal, z = cos(theta) and y = sin(theta) * sin(phi). The normal (0,
				// 0.6, 0.8) has sin(theta) = 0.6 and so sin(phi) = 1.
				double const l_dC = std::sin( double( l_fTheta ) );
				EXPECT_NEAR( std::cos( double( l_fTheta ) ), l_normal.z(), 1e-5 ) << "point " << l_vertex.GetIndex();

				if ( l_dC > 1e-5 )
				{
					// Rounding can take the quotient slightly beyond 1 or -1, values that no sine
					// can reach, hence the clamp.
					EXPECT_NEAR( std::sin( double( l_fPhi ) ), std::clamp( l_normal.y() / l_dC, -1.0, 1.0 ), 1e-5 ) << "point " << l_vertex.GetIndex();
				}
				else
				{
					// On the z axis the division would be 0 by 0 and phi has no direction, so
					// exactly 0 is expected there.
					EXPECT_EQ( l_fPhi, 0.0f ) << "point " << l_vertex.GetIndex();
				}

				l_mapAngles[l_vertex.GetIndex()].insert( { l_vertex.GetTexCoord()[0], l_vertex.GetTexCoord()[1] } );
			}
		}
	}

	// The seam is there: some points have two sets of angles.
	EXPECT_TRUE( std::any_of( l_mapAngles.begin(), l_mapAngles.end(), []( auto const & p_point ) { return p_point.second.size() > 1; } ) );
}

TEST( Primitive, IcosaedronRefinesLikeThePnTrianglesDivider )
{
	// The base icosahedron refined twice by the divider through the submesh.
	Icosaedron l_base( nullptr, 2.0f, 1, "base" );
	std::shared_ptr< Submesh > l_pDivided = l_base.GetSubmesh( 0 );
	P3 const l_ptCenter;

	// Two passes match level 3 below, as level 1 is the undivided shape: 12 points become 42, then
	// 162. The divider is created anew for each pass, from the submesh as the previous pass left
	// it.
	for ( int i = 0; i < 2; ++i )
	{
		l_pDivided->Subdivide( std::make_shared< PnTrianglesDivider >( l_pDivided ), &l_ptCenter, false, false );
	}

	Icosaedron l_refined( nullptr, 2.0f, 3, "refined" );
	Submesh const & l_generated = *l_refined.GetSubmesh( 0 );
	// Stops the test on a mismatch, because the loop below uses the generated count to index both
	// submeshes.
	ASSERT_EQ( l_generated.GetNbPoints(), l_pDivided->GetNbPoints() );

	for ( uint32_t i = 0; i < l_generated.GetNbPoints(); ++i )
	{
		// Compared index by index, so both ways must also create the points in the same order.
		EXPECT_EQ( *l_generated.GetPoint( i ), *l_pDivided->GetPoint( i ) ) << "point " << i;
	}

	EXPECT_EQ( Indices( Triangles( l_generated ) ), Indices( Triangles( *l_pDivided ) ) );
}

// AddPoint inserts in front of the given position and appends when that lies past the end. By x
// the list grows as 1; then 1, 2; then 0, 1, 2; then 0, 1, 1.5, 2.
TEST( Primitive, PatternInsertsAndAppends )
{
	Pattern< P3 > l_pattern;
	l_pattern.AddPoint( P3( 1.0f, 0.0f, 0.0f ), 0 );
	l_pattern.AddPoint( P3( 2.0f, 0.0f, 0.0f ), 5 );
	l_pattern.AddPoint( P3( 0.0f, 0.0f, 0.0f ), 0 );
	l_pattern.AddPoint( P3( 1.5f, 0.0f, 0.0f ), 2 );
	ASSERT_EQ( l_pattern.GetSize(), 4u );
	float const l_expected[4] = { 0.0f, 1.0f, 1.5f, 2.0f };

	for ( uint32_t i = 0; i < 4; ++i )
	{
		EXPECT_EQ( l_pattern[i][0], l_expected[i] );
	}
}

TEST( Primitive, Projection )
{
	typedef Projection::PatternType PatternType;
	auto l_make = []( std::vector< P3 > const & p_points )
	{
		std::shared_ptr< PatternType > l_pPattern = std::make_shared< PatternType >();

		for ( P3 const & l_point : p_points )
		{
			l_pPattern->AddPoint( IdPoint3r( l_point ) );
		}

		return l_pPattern;
	};

	// A closed square whose ends already meet is not extended: 4 points, 3 segments per ring.
	std::shared_ptr< PatternType > l_pSquare = l_make( { P3( 0, 0, 0 ), P3( 1, 0, 0 ), P3( 1, 1, 0 ), P3( 0, 0, 0 ) } );
	Projection l_closed( nullptr, l_pSquare, P3( 0.0f, 0.0f, 2.0f ), true, 3.0f, 3, "closed" );
	// The axis gives only a direction: (0, 0, 2) is brought to length 1, multiplied by the depth 3
	// and divided by the 3 slices.
	EXPECT_EQ( l_closed.GetStep(), P3( 0.0f, 0.0f, 1.0f ) );
	// One ring more than there are slices: 4 points * (3 + 1) rings = 16.
	EXPECT_EQ( l_closed.GetNbVertex(), 16u );
	EXPECT_EQ( l_closed.GetNbFaces(), 3u );
	// Projection has its own GetNbFaces, which returns the slice count and hides the one of Mesh,
	// so the triangle count needs the qualified call: 3 segments * 3 slices * 2 = 18.
	EXPECT_EQ( l_closed.Mesh::GetNbFaces(), 18u );
	EXPECT_EQ( l_pSquare->GetSize(), 4u );

	// The outline ends differ: closed by a copy of the last point in front.
	Projection l_reclosed( nullptr, l_make( { P3( 0, 0, 0 ), P3( 1, 0, 0 ), P3( 1, 1, 0 ) } ), P3( 0.0f, 0.0f, 1.0f ), true, 1.0f, 2, "reclosed" );
	// The closing point makes 4 points per ring, times 3 rings. It comes first, so point 0 is (1,
	// 1, 0) and the given points follow it.
	EXPECT_EQ( l_reclosed.GetNbVertex(), 12u );
	EXPECT_EQ( *l_reclosed.GetSubmesh( 0 )->GetPoint( 0 ), P3( 1.0f, 1.0f, 0.0f ) );

	// An open outline: one group per segment, the first ring being the outline itself.
	Projection l_open( nullptr, l_make( { P3( 0, 0, 0 ), P3( 1, 0, 0 ), P3( 3, 0, 0 ) } ), P3( 0.0f, 1.0f, 0.0f ), false, 2.0f, 2, "open" );
	Submesh const & l_submesh = *l_open.GetSubmesh( 0 );
	ASSERT_EQ( l_submesh.GetNbSmoothGroups(), 2u );
	// 2 slices with 2 triangles each.
	EXPECT_EQ( l_submesh.GetSmoothGroup( 0 )->GetNbFaces(), 4u );
	EXPECT_EQ( l_submesh.GetSmoothGroup( 1 )->GetNbFaces(), 4u );
	std::vector< Triangle > l_triangles = Triangles( l_submesh );
	// Rings are stored one after the other with 3 points each, so index 4 is the middle point of
	// the second ring.
	EXPECT_EQ( std::vector< uint32_t >( l_triangles[0].m_indices, l_triangles[0].m_indices + 3 ), ( std::vector< uint32_t >{ 0, 1, 4 } ) );
	// v follows the squared segment lengths: 1 of 5, then 5 of 5, in every ring.
	ExpectUV( l_triangles[0], P2( 0.0f, 0.0f ), P2( 0.5f, 0.0f ), P2( 0.5f, 0.2f ) );
	// Triangle 2 opens the second slice of the first segment, where u has advanced by 1/2.
	// Triangle 4 opens the second segment, where u is back at 0 and v goes on from 0.2.
	ExpectUV( l_triangles[2], P2( 0.5f, 0.0f ), P2( 1.0f, 0.0f ), P2( 1.0f, 0.2f ) );
	ExpectUV( l_triangles[4], P2( 0.0f, 0.2f ), P2( 0.5f, 0.2f ), P2( 0.5f, 1.0f ) );

	// Coinciding points: nothing to spread v over, and no NaN.
	Projection l_point( nullptr, l_make( { P3( 1, 1, 1 ), P3( 1, 1, 1 ) } ), P3( 1.0f, 0.0f, 0.0f ), false, 1.0f, 1, "point" );

	for ( Triangle const & l_triangle : Triangles( *l_point.GetSubmesh( 0 ) ) )
	{
		for ( uint32_t k = 0; k < 3; ++k )
		{
			EXPECT_TRUE( std::isfinite( l_triangle.m_uv[k][1] ) );
		}
	}

	// Created only now, so that the messages of the projections built above are not in the list
	// compared below.
	TrivetTest::LogCapture l_log;
	Projection l_flat( nullptr, l_make( { P3( 0, 0, 0 ), P3( 1, 0, 0 ) } ), P3( 0.0f, 1.0f, 0.0f ), false, 0.0f, 2, "flat" );
	EXPECT_EQ( l_flat.GetNbSubmeshes(), 0u );
	EXPECT_EQ( l_log.Messages(), std::vector< std::string >{ "***WARNING*** Projection - flat - Not generated: depth 0, face count 2 and axis must not be null" } );
}

namespace
{
	//! FNV-1a over the bits of everything a generated mesh holds: its points, then face by face the point
	//! indices, every value of the three vertices and the face's flat and smooth values.
	class GeometryHash
	{
	public:
		// Feeds the value a byte at a time, lowest first. Shifting instead of reading memory makes
		// the hash independent of the byte order of the machine.
		void Add( uint32_t p_uiValue )
		{
			for ( uint32_t i = 0; i < 4; ++i )
			{
				// The order matters: FNV-1a mixes the byte in before it multiplies. The product is
				// meant to wrap modulo 2^64, which is well defined for unsigned types.
				m_uiHash = ( m_uiHash ^ ( ( p_uiValue >> ( 8 * i ) ) & 0xFF ) ) * 0x100000001B3ull;
			}
		}

		// Works on bit patterns and not on values, so 0.0 and -0.0 hash differently although they
		// compare equal. memcpy reads the bits without breaking the aliasing rules.
		void Add( float const * p_pValues, uint32_t p_uiCount )
		{
			for ( uint32_t i = 0; i < p_uiCount; ++i )
			{
				uint32_t l_uiBits = 0;
				std::memcpy( &l_uiBits, &p_pValues[i], sizeof( l_uiBits ) );
				Add( l_uiBits );
			}
		}

		template< uint32_t Count >
		void Add( Trivet::Math::Point< float, Count > const & p_point )
		{
			for ( uint32_t i = 0; i < Count; ++i )
			{
				float const l_fValue = p_point[i];
				Add( &l_fValue, 1 );
			}
		}

		// Order is part of the result: the same points or faces in another sequence give another
		// hash. Changing what is fed in here, or its order, makes all recorded values below
		// invalid.
		void Add( Mesh const & p_mesh )
		{
			for ( uint32_t s = 0; s < p_mesh.GetNbSubmeshes(); ++s )
			{
				Submesh const & l_submesh = *p_mesh.GetSubmesh( s );
				// Counts go in ahead of the items they describe, so that moving a face from one
				// group to the next changes the hash even when the sequence of faces stays the
				// same.
				Add( l_submesh.GetNbPoints() );

				for ( Submesh::IdPointPtr const & l_pPoint : l_submesh.GetPoints() )
				{
					Add( static_cast< P3 const & >( *l_pPoint ) );
					Add( l_pPoint->GetIndex() );
				}

				for ( Submesh::SmoothingGroupPtr const & l_pGroup : l_submesh.GetSmoothGroups() )
				{
					Add( l_pGroup->GetNbFaces() );

					for ( std::shared_ptr< Face > const & l_pFace : l_pGroup->GetFaces() )
					{
						Face const & l_face = *l_pFace;

						for ( uint32_t k = 0; k < 3; ++k )
						{
							Vertex const & l_vertex = l_face.GetVertex( k );
							Add( l_vertex.GetIndex() );
							Add( l_vertex.IsManual() ? 1u : 0u );
							Add( l_vertex.GetCoords() );
							Add( l_vertex.GetNormal() );
							Add( l_vertex.GetTangent() );
							Add( l_vertex.GetTexCoord() );
							Add( l_face.GetSmoothNormal( k ) );
							Add( l_face.GetSmoothTangent( k ) );
						}

						Add( l_face.GetFlatNormal() );
						Add( l_face.GetFlatTangent() );
					}
				}
			}
		}

		uint64_t Get()const { return m_uiHash; }

	private:
		// The usual FNV start value. The hash keeps accumulating, so every mesh state to be hashed
		// needs a fresh object.
		uint64_t m_uiHash = 0xCBF29CE484222325ull;
	};
}

TEST( Primitive, GeneratedGeometryStaysTheSame )
{
	// The values the generators gave when these were recorded, bit for bit, before and after the normals.
	struct Case
	{
		std::string m_strName;
		std::function< std::shared_ptr< Mesh >() > m_create;
		uint64_t m_uiGenerated;
		uint64_t m_uiWithNormals;
	};
	// Exact bits depend on the sequence of float operations, so even a rearrangement that is equal
	// on paper can alter these values. The cases include negative radii and an odd sphere count.
	std::vector< Case > const l_cases =
	{
		{ "sphere 4", [] { return std::make_shared< Sphere >( nullptr, 1.0f, 4, "s" ); }, 14729176284238274456ull, 17591767572756077096ull },
		{ "sphere 33", [] { return std::make_shared< Sphere >( nullptr, -2.5f, 33, "s" ); }, 14245960872411656252ull, 15009101994270022299ull },
		{ "sphere 48", [] { return std::make_shared< Sphere >( nullptr, 1.0f, 48, "s" ); }, 2103988540889553248ull, 10478722688601023698ull },
		{ "icosaedron 1", [] { return std::make_shared< Icosaedron >( nullptr, 1.0f, 1, "i" ); }, 3326720308457291001ull, 3402335568097627885ull },
		{ "icosaedron 3", [] { return std::make_shared< Icosaedron >( nullptr, -3.0f, 3, "i" ); }, 2185452904311738399ull, 11445668753594674494ull },
		{ "icosaedron 4", [] { return std::make_shared< Icosaedron >( nullptr, 1.0f, 4, "i" ); }, 9377568779510335366ull, 9404852582857369449ull },
		{ "cone 7", [] { return std::make_shared< Cone >( nullptr, 1.0f, 3.0f, 7, "c" ); }, 4967755390131523889ull, 5350097232716997496ull },
		{ "cylinder 16", [] { return std::make_shared< Cylinder >( nullptr, 2.0f, 1.0f, 16, "y" ); }, 12767480518533813119ull, 1993185095379291586ull },
		{ "cube", [] { return std::make_shared< Cube >( nullptr, 1.0f, 2.0f, 3.0f, "b" ); }, 7043260412385331125ull, 1656210412585077557ull },
		{ "torus 5 8", [] { return std::make_shared< Torus >( nullptr, 0.5f, 2.0f, 5, 8, "t" ); }, 11863371147968905460ull, 3404787021272747516ull },
		{ "plane 2 1", [] { return std::make_shared< Plane >( nullptr, 3.0f, 2.0f, 1, 2, "p" ); }, 4062603734075974644ull, 14169914065651569844ull },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strName );
		TrivetTest::LogCapture l_log;
		std::shared_ptr< Mesh > l_pMesh = l_case.m_create();
		// A shape that was refused would show up as a mere hash mismatch; this names the real
		// cause first.
		ASSERT_GT( l_pMesh->GetNbFaces(), 0u );
		GeometryHash l_generated;
		l_generated.Add( *l_pMesh );
		EXPECT_EQ( l_generated.Get(), l_case.m_uiGenerated );
		// Changes the mesh in place, so the hash of the generated state has to be taken before it.
		l_pMesh->ComputeNormals();
		// A second, fresh object: adding to the first one would hash both states in a row.
		GeometryHash l_withNormals;
		l_withNormals.Add( *l_pMesh );
		EXPECT_EQ( l_withNormals.Get(), l_case.m_uiWithNormals );
	}
}

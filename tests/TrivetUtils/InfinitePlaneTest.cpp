/*
 * Checks planes built from three points, and one line built from two, against answers found
 * another way: by hand for simple planes, in double precision with GLM for random ones. A plane is
 * taken as n.p + D = 0, so the tests first pin the normal and D, then IsParallel, then Intersects,
 * which rests on the same normals. Intersects returns whether three planes share exactly one point
 * and writes that point through its last argument on success only. Both random tests skip badly
 * shaped input, because float results are held to preset tolerances.
 */
#include "trivetutils/InfiniteLine.h"
#include "trivetutils/InfinitePlane.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>
#include <random>
#include <vector>

using Trivet::Math::InfiniteLine;
using Trivet::Math::InfinitePlane;
typedef Trivet::Math::Point< float, 3 > Point3;

namespace
{
	// The tolerance applies to each coordinate separately, not to the distance between the points.
	// With 0.0f it demands equal values.
	void ExpectPoint( Point3 const & p_expected, Point3 const & p_actual, float p_fTolerance = 1e-6f )
	{
		EXPECT_NEAR( p_expected[0], p_actual[0], p_fTolerance );
		EXPECT_NEAR( p_expected[1], p_actual[1], p_fTolerance );
		EXPECT_NEAR( p_expected[2], p_actual[2], p_fTolerance );
	}

	// Widening to double keeps the reference computation's own rounding far below the float error
	// being measured.
	glm::dvec3 ToGlm( Point3 const & p_point )
	{
		return glm::dvec3( p_point[0], p_point[1], p_point[2] );
	}
}

TEST( InfiniteLine, ThroughTwoPoints )
{
	InfiniteLine l_line( Point3( 1, 2, 3 ), Point3( 4, 0, 3 ) );
	ExpectPoint( Point3( 1, 2, 3 ), l_line.GetOrigin() );
	// The direction is the second point minus the first, (4-1, 0-2, 3-3), and is not normalised.
	ExpectPoint( Point3( 3, -2, 0 ), l_line.GetDirection() );
}

TEST( InfinitePlane, NormalAndDAgainstGlm )
{
	std::mt19937 l_random( 20240611 );
	std::uniform_real_distribution< float > l_coordinate( -10.0f, 10.0f );

	for ( int i = 0; i < 200; ++i )
	{
		Point3 l_p[3];

		for ( auto & l_point : l_p )
		{
			l_point = Point3( l_coordinate( l_random ), l_coordinate( l_random ), l_coordinate( l_random ) );
		}

		glm::dvec3 l_cross = glm::cross( ToGlm( l_p[1] ) - ToGlm( l_p[0] ), ToGlm( l_p[2] ) - ToGlm( l_p[0] ) );

		if ( glm::length( l_cross ) < 1.0 )
		{
			// The cross product's length is twice the triangle's area. Nearly aligned or very
			// close points give a short one, whose direction in float is too uncertain for the
			// 1e-4 tolerance below.
			continue;
		}

		SCOPED_TRACE( i );
		glm::dvec3 l_normal = glm::normalize( l_cross );
		InfinitePlane l_plane( l_p[0], l_p[1], l_p[2] );
		ExpectPoint( Point3( l_normal.x, l_normal.y, l_normal.z ), l_plane.GetNormal(), 1e-4f );
		// D is minus the normal's dot product with a point of the plane, so swapping two of the
		// points flips the sign of both the normal and D.
		EXPECT_NEAR( -glm::dot( l_normal, ToGlm( l_p[0] ) ), l_plane.GetD(), 1e-3 );
		ExpectPoint( l_p[0], l_plane.GetPoint() );

		// Every one of the three points lies on the plane.
		for ( auto const & l_point : l_p )
		{
			EXPECT_NEAR( 0.0f, l_plane.GetNormal().Dot( l_point ) + l_plane.GetD(), 1e-3f );
		}
	}
}

TEST( InfinitePlane, AxisAlignedPlanesMeetInOnePoint )
{
	// The order of the points sets the normal's sign through (p1 - p0) x (p2 - p0). Here (0, 1, 0)
	// x (0, 0, 1) gives (1, 0, 0) and D = -1, while l_y has (1, 0, 0) x (0, 0, 1) = (0, -1, 0) and
	// D = 2.
	InfinitePlane l_x( Point3( 1, 0, 0 ), Point3( 1, 1, 0 ), Point3( 1, 0, 1 ) );
	InfinitePlane l_y( Point3( 0, 2, 0 ), Point3( 1, 2, 0 ), Point3( 0, 2, 1 ) );
	InfinitePlane l_z( Point3( 0, 0, 3 ), Point3( 0, 1, 3 ), Point3( 1, 0, 3 ) );
	ExpectPoint( Point3( 1, 0, 0 ), l_x.GetNormal() );
	ExpectPoint( Point3( 0, -1, 0 ), l_y.GetNormal() );
	ExpectPoint( Point3( 0, 0, -1 ), l_z.GetNormal() );
	EXPECT_FLOAT_EQ( -1.0f, l_x.GetD() );
	EXPECT_FLOAT_EQ( 2.0f, l_y.GetD() );
	EXPECT_FLOAT_EQ( 3.0f, l_z.GetD() );
	EXPECT_FALSE( l_x.IsParallel( l_y ) );
	EXPECT_FALSE( l_x.IsParallel( l_z ) );
	EXPECT_FALSE( l_y.IsParallel( l_z ) );

	// Every order of the three planes gives the same point.
	InfinitePlane const * l_planes[3] = { &l_x, &l_y, &l_z };
	int const l_orders[6][3] = { { 0, 1, 2 }, { 0, 2, 1 }, { 1, 0, 2 }, { 1, 2, 0 }, { 2, 0, 1 }, { 2, 1, 0 } };

	for ( auto const & l_order : l_orders )
	{
		SCOPED_TRACE( ::testing::Message() << l_order[0] << l_order[1] << l_order[2] );
		// A new point for each order keeps an earlier result from hiding a call that writes
		// nothing.
		Point3 l_point;
		EXPECT_TRUE( l_planes[l_order[0]]->Intersects( *l_planes[l_order[1]], *l_planes[l_order[2]], l_point ) );
		ExpectPoint( Point3( 1, 2, 3 ), l_point );
	}
}

TEST( InfinitePlane, IsParallel )
{
	InfinitePlane l_z0( Point3( 0, 0, 0 ), Point3( 1, 0, 0 ), Point3( 0, 1, 0 ) );
	// Parallel ignores offset and the normal's sign. The slightly tilted plane has the normal
	// (-0.001, 0, 1) before scaling: its cosine with l_z0 is about 1 - 5e-7, only a few float
	// steps from 1, so a loose tolerance on the dot product would fail this case.
	struct Case { char const * name; InfinitePlane other; bool parallel; };
	std::vector< Case > const l_cases =
	{
		{ "same plane", InfinitePlane( Point3( 0, 0, 0 ), Point3( 1, 0, 0 ), Point3( 0, 1, 0 ) ), true },
		{ "same plane, other points", InfinitePlane( Point3( 5, 5, 0 ), Point3( 7, 5, 0 ), Point3( 5, 9, 0 ) ), true },
		{ "shifted", InfinitePlane( Point3( 0, 0, 4 ), Point3( 1, 0, 4 ), Point3( 0, 1, 4 ) ), true },
		{ "opposite normal", InfinitePlane( Point3( 0, 0, 1 ), Point3( 0, 1, 1 ), Point3( 1, 0, 1 ) ), true },
		{ "x = 0", InfinitePlane( Point3( 0, 0, 0 ), Point3( 0, 1, 0 ), Point3( 0, 0, 1 ) ), false },
		{ "slightly tilted", InfinitePlane( Point3( 0, 0, 0 ), Point3( 1, 0, 0.001f ), Point3( 0, 1, 0 ) ), false },
		{ "aligned points, null normal", InfinitePlane( Point3( 0, 0, 0 ), Point3( 1, 1, 1 ), Point3( 2, 2, 2 ) ), true },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.name );
		EXPECT_EQ( l_case.parallel, l_z0.IsParallel( l_case.other ) );
		// The answer must not depend on which plane is asked.
		EXPECT_EQ( l_case.parallel, l_case.other.IsParallel( l_z0 ) );
	}

	InfinitePlane l_oblique( Point3( 1, 0, 0 ), Point3( 0, 1, 0 ), Point3( 0, 0, 1 ) );
	InfinitePlane l_obliqueShifted( Point3( 2, 0, 0 ), Point3( 0, 2, 0 ), Point3( 0, 0, 2 ) );
	// The unscaled normals are (1, 1, 1) for l_oblique, (4, 4, 4) for the shifted plane and (2, 1,
	// 2) for this one.
	InfinitePlane l_obliqueOther( Point3( 1, 0, 0 ), Point3( 0, 2, 0 ), Point3( 0, 0, 1 ) );
	EXPECT_TRUE( l_oblique.IsParallel( l_obliqueShifted ) );
	EXPECT_FALSE( l_oblique.IsParallel( l_obliqueOther ) );
}

TEST( InfinitePlane, NoSinglePointLeavesThePointUnchanged )
{
	InfinitePlane const l_z0( Point3( 0, 0, 0 ), Point3( 1, 0, 0 ), Point3( 0, 1, 0 ) );
	InfinitePlane const l_z1( Point3( 0, 0, 1 ), Point3( 1, 0, 1 ), Point3( 0, 1, 1 ) );
	InfinitePlane const l_x0( Point3( 0, 0, 0 ), Point3( 0, 1, 0 ), Point3( 0, 0, 1 ) );
	InfinitePlane const l_y0( Point3( 0, 0, 0 ), Point3( 0, 0, 1 ), Point3( 1, 0, 0 ) );
	// Three planes holding the z axis, none parallel to another.
	InfinitePlane const l_diagonal( Point3( 0, 0, 0 ), Point3( 1, 1, 0 ), Point3( 0, 0, 1 ) );
	// Three oblique planes through one line (the x axis), none axis-aligned.
	InfinitePlane const l_lineA( Point3( 0, 0, 0 ), Point3( 1, 0, 0 ), Point3( 0, 1, 2 ) );
	// The normals of the three are (0, -2, 1), (0, 1, 3) and (0, -1, 1) before scaling. Their x is
	// 0 throughout, so they lie in one plane and their triple product is 0 although no two are
	// parallel.
	InfinitePlane const l_lineB( Point3( 0, 0, 0 ), Point3( 1, 0, 0 ), Point3( 0, 3, -1 ) );
	InfinitePlane const l_lineC( Point3( 0, 0, 0 ), Point3( 1, 0, 0 ), Point3( 0, 1, 1 ) );
	// Three planes meeting pairwise in three parallel lines (a prism).
	InfinitePlane const l_prismA( Point3( 0, 0, 0 ), Point3( 0, 0, 1 ), Point3( 1, 0, 0 ) );
	InfinitePlane const l_prismB( Point3( 0, 0, 0 ), Point3( 0, 0, 1 ), Point3( 1, 2, 0 ) );
	// Seen along z, the prism's sides are y = 0, y = 2x and x = 1, which cross in pairs at (0, 0),
	// (1, 0) and (1, 2). No point lies on all three, unlike the planes through a common line.
	InfinitePlane const l_prismC( Point3( 1, 0, 0 ), Point3( 1, 0, 1 ), Point3( 1, 2, 0 ) );
	// Three planes through an oblique line: rounding leaves a tiny, not null, triple product.
	InfinitePlane const l_obliqueA( Point3( 0, 0, 0 ), Point3( 1, 2, 3 ), Point3( 1, 0, 0 ) );
	InfinitePlane const l_obliqueB( Point3( 0, 0, 0 ), Point3( 1, 2, 3 ), Point3( 0, 1, 0 ) );
	InfinitePlane const l_obliqueC( Point3( 0, 0, 0 ), Point3( 1, 2, 3 ), Point3( 0, 0, 1 ) );
	InfinitePlane const l_null( Point3( 1, 1, 1 ), Point3( 2, 2, 2 ), Point3( 3, 3, 3 ) );

	// The members are references, so the planes above must outlive the list of cases.
	struct Case { char const * name; InfinitePlane const & a; InfinitePlane const & b; InfinitePlane const & c; };
	std::vector< Case > const l_cases =
	{
		{ "identical axis-aligned planes", l_z0, l_z0, l_x0 },
		{ "identical axis-aligned planes, last", l_x0, l_z0, l_z0 },
		{ "three identical planes", l_z0, l_z0, l_z0 },
		{ "parallel axis-aligned planes", l_z0, l_x0, l_z1 },
		{ "three planes through the z axis", l_x0, l_y0, l_diagonal },
		{ "three planes through the x axis", l_lineA, l_lineB, l_lineC },
		{ "prism", l_prismA, l_prismB, l_prismC },
		{ "three planes through an oblique line", l_obliqueA, l_obliqueB, l_obliqueC },
		{ "a plane with a null normal", l_x0, l_y0, l_null },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.name );
		// A recognisable starting value shows whether a refused intersection wrote to its output.
		// It is compared with tolerance 0 below, so even a tiny change fails.
		Point3 l_point( 7, 8, 9 );
		EXPECT_FALSE( l_case.a.Intersects( l_case.b, l_case.c, l_point ) );
		ExpectPoint( Point3( 7, 8, 9 ), l_point, 0.0f );
	}
}

// The common point matches the solution of the three plane equations, solved in double precision
// from the original points.
TEST( InfinitePlane, IntersectionMatchesTheLinearSolve )
{
	std::mt19937 l_random( 42 );
	std::uniform_real_distribution< float > l_coordinate( -5.0f, 5.0f );
	int l_checked = 0;

	for ( int i = 0; i < 500; ++i )
	{
		Point3 l_points[3][3];
		glm::dmat3 l_rows( 0.0 );
		glm::dvec3 l_rhs( 0.0 );
		glm::dvec3 l_units[3];
		// Once false it stays false for the whole triple, but the loop still draws all nine
		// points, so every round uses the same number of random values.
		bool l_bUsable = true;

		for ( int j = 0; j < 3; ++j )
		{
			for ( auto & l_point : l_points[j] )
			{
				l_point = Point3( l_coordinate( l_random ), l_coordinate( l_random ), l_coordinate( l_random ) );
			}

			glm::dvec3 l_a = ToGlm( l_points[j][0] );
			glm::dvec3 l_normal = glm::cross( ToGlm( l_points[j][1] ) - l_a, ToGlm( l_points[j][2] ) - l_a );
			l_bUsable = l_bUsable && glm::length( l_normal ) > 1.0;
			l_units[j] = l_bUsable ? glm::normalize( l_normal ) : glm::dvec3( 0.0 );
			// GLM is column-major: row j of the system is element j of every column.
			for ( int k = 0; k < 3; ++k )
			{
				l_rows[k][j] = l_normal[k];
			}

			// Row and right-hand side both use the unnormalised normal. Scaling an equation by a
			// common factor leaves its solution unchanged.
			l_rhs[j] = glm::dot( l_normal, l_a );
		}

		// Well-conditioned triples only: float results are compared with a fixed tolerance.
		if ( !l_bUsable || std::abs( glm::dot( l_units[0], glm::cross( l_units[1], l_units[2] ) ) ) < 0.3 )
		{
			// The triple product of unit normals is 1 in size for perpendicular planes and nears 0
			// as they come to share a direction, where small errors in the normals move the point
			// far.
			continue;
		}

		SCOPED_TRACE( i );
		glm::dvec3 l_expected = glm::inverse( l_rows ) * l_rhs;
		InfinitePlane l_plane1( l_points[0][0], l_points[0][1], l_points[0][2] );
		InfinitePlane l_plane2( l_points[1][0], l_points[1][1], l_points[1][2] );
		InfinitePlane l_plane3( l_points[2][0], l_points[2][1], l_points[2][2] );
		Point3 l_point;
		ASSERT_TRUE( l_plane1.Intersects( l_plane2, l_plane3, l_point ) );
		// The allowance grows with the distance from the origin: 1e-3 at the origin, 1e-2 for a
		// point 9 units away.
		double const l_tolerance = 1e-4 * ( 1.0 + glm::length( l_expected ) ) * 10.0;
		EXPECT_NEAR( l_expected.x, l_point[0], l_tolerance );
		EXPECT_NEAR( l_expected.y, l_point[1], l_tolerance );
		EXPECT_NEAR( l_expected.z, l_point[2], l_tolerance );
		++l_checked;
	}

	// Without this the test could pass by skipping nearly every triple.
	EXPECT_GT( l_checked, 100 );
}

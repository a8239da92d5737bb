/*
 * Checks two bounding volumes over points of three floats: a box given by two corners, and a
 * sphere that can be derived from such a box. Tables of points go through one template that asks
 * either volume the same two questions, within and on the limits. The derived sphere takes the
 * centre of the box and half its diagonal as radius, so it passes through the corners.
 */
#include "trivetutils/CubeBox.h"
#include "trivetutils/SphereBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Trivet::Math::CubeBox;
using Trivet::Math::SphereBox;
typedef Trivet::Math::Point< float, 3 > Point3;

namespace
{
	// A point on the limits does not count as within, and a point outside has both flags false.
	struct PointCase
	{
		Point3 point;
		bool within;
		bool onLimits;
	};

	void ExpectPoint( Point3 const & p_expected, Point3 const & p_actual )
	{
		EXPECT_FLOAT_EQ( p_expected[0], p_actual[0] );
		EXPECT_FLOAT_EQ( p_expected[1], p_actual[1] );
		EXPECT_FLOAT_EQ( p_expected[2], p_actual[2] );
	}

	template< typename Box >
	void CheckCases( Box const & p_box, std::vector< PointCase > const & p_cases )
	{
		for ( auto const & l_case : p_cases )
		{
			SCOPED_TRACE( ::testing::Message() << "(" << l_case.point[0] << ", " << l_case.point[1] << ", " << l_case.point[2] << ")" );
			EXPECT_EQ( l_case.within, p_box.IsWithin( l_case.point ) );
			EXPECT_EQ( l_case.onLimits, p_box.IsOnLimits( l_case.point ) );
		}
	}
}

TEST( CubeBox, CentreAndCorners )
{
	CubeBox l_box( Point3( -1, 2, 3 ), Point3( 5, 4, 9 ) );
	ExpectPoint( Point3( 2, 3, 6 ), l_box.GetCenter() );
	ExpectPoint( Point3( -1, 2, 3 ), l_box.GetMin() );
	ExpectPoint( Point3( 5, 4, 9 ), l_box.GetMax() );

	CubeBox l_copy( l_box );
	CubeBox l_assigned;
	// A default box is expected to have its centre and maximum at the origin until the assignment
	// replaces them.
	ExpectPoint( Point3( 0, 0, 0 ), l_assigned.GetCenter() );
	ExpectPoint( Point3( 0, 0, 0 ), l_assigned.GetMax() );
	l_assigned = l_box;

	for ( CubeBox const * l_other : { &l_copy, &l_assigned } )
	{
		ExpectPoint( l_box.GetCenter(), l_other->GetCenter() );
		ExpectPoint( l_box.GetMin(), l_other->GetMin() );
		ExpectPoint( l_box.GetMax(), l_other->GetMax() );
	}
}

TEST( CubeBox, WithinAndOnLimits )
{
	CubeBox l_box( Point3( 0, 0, 0 ), Point3( 2, 2, 2 ) );
	ExpectPoint( Point3( 1, 1, 1 ), l_box.GetCenter() );
	// The x of -1e-8 must still match the limit 0, so the comparison needs a tolerance, but one
	// below 0.001, because 0.001 and 1.999 have to stay within.
	CheckCases( l_box,
	{
		{ Point3( 1, 1, 1 ), true, false },
		{ Point3( 0.001f, 1.999f, 1 ), true, false },
		{ Point3( 0, 1, 1 ), false, true },
		{ Point3( 1, 2, 1 ), false, true },
		{ Point3( 2, 2, 2 ), false, true },
		{ Point3( -1e-8f, 1, 1 ), false, true },
		// Only the matching coordinate is compared with the box.
		{ Point3( 0, 5, 5 ), false, true },
		{ Point3( 7, -3, 2 ), false, true },
		{ Point3( 3, 3, 3 ), false, false },
		{ Point3( -0.5f, 1, 1 ), false, false },
		{ Point3( 1, 1, 2.001f ), false, false },
	} );
}

TEST( SphereBox, FromCubeBox )
{
	CubeBox l_box( Point3( 0, 0, 0 ), Point3( 2, 2, 2 ) );
	SphereBox l_sphere;
	EXPECT_EQ( 0.0f, l_sphere.GetRadius() );
	l_sphere.FromCubeBox( l_box );
	ExpectPoint( Point3( 1, 1, 1 ), l_sphere.GetCenter() );
	EXPECT_FLOAT_EQ( std::sqrt( 3.0f ), l_sphere.GetRadius() );

	CubeBox l_offset( Point3( -4, 1, 10 ), Point3( 2, 3, 14 ) );
	// Reusing the sphere replaces its earlier centre and radius. The half extents are 3, 1 and 2,
	// giving the root of 14.
	l_sphere.FromCubeBox( l_offset );
	ExpectPoint( Point3( -1, 2, 12 ), l_sphere.GetCenter() );
	EXPECT_FLOAT_EQ( std::sqrt( 9.0f + 1.0f + 4.0f ), l_sphere.GetRadius() );

	SphereBox l_copy( l_sphere );
	EXPECT_EQ( l_sphere.GetRadius(), l_copy.GetRadius() );
	ExpectPoint( l_sphere.GetCenter(), l_copy.GetCenter() );
}

TEST( SphereBox, WithinAndOnLimits )
{
	SphereBox l_sphere;
	l_sphere.FromCubeBox( CubeBox( Point3( 0, 0, 0 ), Point3( 2, 2, 2 ) ) );
	// The radius is about 1.732: (1, 1, 2) is 1 away from the centre, both corners are exactly the
	// radius away, and (2.5, 2.5, 1) is about 2.12 away.
	CheckCases( l_sphere,
	{
		{ Point3( 1, 1, 1 ), true, false },
		{ Point3( 1, 1, 2 ), true, false },
		{ Point3( 2, 2, 2 ), false, true },
		{ Point3( 0, 0, 0 ), false, true },
		{ Point3( 2.5f, 2.5f, 1 ), false, false },
		{ Point3( 3, 1, 1 ), false, false },
	} );

	SphereBox l_explicit( Point3( 0, 0, 5 ), 2.0f );
	// The distances from the centre are 1.5, 2, 2 and 5 against a radius of 2.
	CheckCases( l_explicit,
	{
		{ Point3( 0, 0, 6.5f ), true, false },
		{ Point3( 0, 2, 5 ), false, true },
		{ Point3( 0, 0, 3 ), false, true },
		{ Point3( 0, 0, 0 ), false, false },
	} );
}

TEST( CubeBox, HeapCopiesThroughTheHook )
{
	CubeBox * l_box = new CubeBox( Point3( 0, 0, 0 ), Point3( 4, 4, 4 ) );
	SphereBox * l_spheres = new SphereBox[2];
	l_spheres[1].FromCubeBox( *l_box );
	// Each half extent is 2, so the radius is the root of 4 + 4 + 4.
	EXPECT_FLOAT_EQ( std::sqrt( 12.0f ), l_spheres[1].GetRadius() );
	delete [] l_spheres;
	delete l_box;
}

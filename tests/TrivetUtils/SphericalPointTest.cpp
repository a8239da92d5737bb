/*
 * Checks the conversion of a cartesian point to a radius, a polar angle measured from +z and an
 * azimuth. The azimuth stays within a quarter turn of 0, so points mirrored in x share it. A table
 * fixes the axes and the extreme magnitudes, random points are compared with double-precision
 * angles, and points close to the polar axis must give finite angles within range.
 */
#include "trivetutils/SphericalPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using Trivet::Math::SphericalPoint;
using Trivet::Math::Pi;
typedef Trivet::Math::Point< float, 3 > Point3;

namespace
{
	void ExpectFinite( SphericalPoint const & p_point )
	{
		EXPECT_TRUE( std::isfinite( p_point.GetRadius() ) );
		EXPECT_TRUE( std::isfinite( p_point.GetPolarAngle() ) );
		EXPECT_TRUE( std::isfinite( p_point.GetAzimuth() ) );
	}
}

TEST( SphericalPoint, Table )
{
	float const l_root2 = std::sqrt( 2.0f );
	struct Case { Point3 point; float radius, polar, azimuth; };
	// For ( 1, 1, sqrt( 2 ) ) the squares add up to 4, so the radius is 2, the polar angle acos(
	// sqrt( 2 ) / 2 ) = Pi / 4, and the azimuth asin( 1 / sqrt( 2 ) ) = Pi / 4.
	std::vector< Case > const l_cases =
	{
		{ Point3( 0, 0, 2 ), 2.0f, 0.0f, 0.0f },
		{ Point3( 0, 0, 0 ), 0.0f, 0.0f, 0.0f },
		{ Point3( 0, 0, -3 ), 3.0f, Pi, 0.0f },
		{ Point3( 1, 0, 0 ), 1.0f, Pi / 2, 0.0f },
		{ Point3( 0, 1, 0 ), 1.0f, Pi / 2, Pi / 2 },
		{ Point3( 0, -4, 0 ), 4.0f, Pi / 2, -Pi / 2 },
		{ Point3( 1, 1, 0 ), l_root2, Pi / 2, Pi / 4 },
		// The azimuth is asin( y / s ): the sign of x is lost.
		{ Point3( -1, 1, 0 ), l_root2, Pi / 2, Pi / 4 },
		{ Point3( -1, 0, 0 ), 1.0f, Pi / 2, 0.0f },
		{ Point3( 1, 1, l_root2 ), 2.0f, Pi / 4, Pi / 4 },
		{ Point3( 0, 3, -3 ), 3.0f * l_root2, 3 * Pi / 4, Pi / 2 },
		// Squares too small for a float: the radius is 0 and nothing is NaN.
		{ Point3( 1e-30f, 1e-30f, 1e-30f ), 0.0f, 0.0f, 0.0f },
		// A denormal square: the radius comes out below z.
		{ Point3( 0, 0, 1e-20f ), 1e-20f, 0.0f, 0.0f },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( ::testing::Message() << "(" << l_case.point[0] << ", " << l_case.point[1] << ", " << l_case.point[2] << ")" );
		SphericalPoint l_spherical( l_case.point );
		ExpectFinite( l_spherical );
		EXPECT_NEAR( l_case.radius, l_spherical.GetRadius(), 1e-6f );
		// Angles get a wider tolerance than the radius because an arc cosine is steep near 1: an
		// error of 1e-7 in the ratio moves the angle by about 4.5e-4.
		EXPECT_NEAR( l_case.polar, l_spherical.GetPolarAngle(), 1e-3f );
		EXPECT_NEAR( l_case.azimuth, l_spherical.GetAzimuth(), 1e-3f );
	}

	SphericalPoint l_default;
	EXPECT_EQ( 0.0f, l_default.GetRadius() );
	EXPECT_EQ( 0.0f, l_default.GetPolarAngle() );
	EXPECT_EQ( 0.0f, l_default.GetAzimuth() );
}

// Against the double-precision angles: polar = atan2( |xy|, z ), azimuth = atan2( y, |x| ).
TEST( SphericalPoint, RandomPointsMatchDoublePrecision )
{
	std::mt19937 l_random( 7 );
	std::uniform_real_distribution< float > l_coordinate( -100.0f, 100.0f );

	for ( int i = 0; i < 1000; ++i )
	{
		Point3 l_point( l_coordinate( l_random ), l_coordinate( l_random ), l_coordinate( l_random ) );
		double l_x = l_point[0], l_y = l_point[1], l_z = l_point[2];
		double l_s = std::hypot( l_x, l_y );
		double l_radius = std::sqrt( l_x * l_x + l_y * l_y + l_z * l_z );

		// Leaves out points within about 0.1 radian of the polar axis, where rounding is magnified
		// too much for these tolerances.
		if ( l_s < 0.1 * l_radius )
		{
			continue;
		}

		SCOPED_TRACE( ::testing::Message() << "(" << l_x << ", " << l_y << ", " << l_z << ")" );
		SphericalPoint l_spherical( l_point );
		EXPECT_NEAR( l_radius, l_spherical.GetRadius(), 1e-5 * l_radius );
		EXPECT_NEAR( std::atan2( l_s, l_z ), l_spherical.GetPolarAngle(), 1e-3 );
		EXPECT_NEAR( std::atan2( l_y, std::abs( l_x ) ), l_spherical.GetAzimuth(), 2e-3 );
	}
}

// Near the polar axis rounding pushes z / r and y / s towards and past 1.
TEST( SphericalPoint, NearTheAxisNothingIsNaN )
{
	// Points whose y / s rounds past 1 in magnitude.
	struct Case { Point3 point; float azimuth; };
	std::vector< Case > const l_cases =
	{
		{ Point3( 0.0f, -4.18190527f, -7.57342815f ), -Pi / 2 },
		{ Point3( 0.000216551794f, 1.38622665f, 7.85894012f ), Pi / 2 },
		{ Point3( 0.0f, -3.8727293f, -4.84829426f ), -Pi / 2 },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( ::testing::Message() << "(" << l_case.point[0] << ", " << l_case.point[1] << ", " << l_case.point[2] << ")" );
		SphericalPoint l_spherical( l_case.point );
		ExpectFinite( l_spherical );
		// x is zero or tiny beside y, so the azimuth is a quarter turn with the sign of y. An
		// unclamped arc sine would return NaN for these ratios.
		EXPECT_NEAR( l_case.azimuth, l_spherical.GetAzimuth(), 1e-3f );
		EXPECT_NEAR( std::atan2( std::hypot( l_case.point[0], l_case.point[1] ), l_case.point[2] ), l_spherical.GetPolarAngle(), 1e-3f );
	}

	std::mt19937 l_random( 11 );
	std::uniform_real_distribution< float > l_tiny( -1e-4f, 1e-4f );
	std::uniform_real_distribution< float > l_height( -50.0f, 50.0f );

	for ( int i = 0; i < 2000; ++i )
	{
		// At a height of 50 the squares of x and y, at most 1e-8 each, vanish when added to 2500
		// in a float, so z / r becomes exactly 1 or -1.
		Point3 l_point( l_tiny( l_random ), l_tiny( l_random ), l_height( l_random ) );
		SCOPED_TRACE( ::testing::Message() << "(" << l_point[0] << ", " << l_point[1] << ", " << l_point[2] << ")" );
		SphericalPoint l_spherical( l_point );
		ExpectFinite( l_spherical );
		// These bounds are the ranges of the arc sine and the arc cosine, with a little slack for
		// the rounding of Pi / 2.
		EXPECT_LE( std::abs( l_spherical.GetAzimuth() ), Pi / 2 + 1e-6f );
		EXPECT_GE( l_spherical.GetPolarAngle(), 0.0f );
		EXPECT_LE( l_spherical.GetPolarAngle(), Pi );
	}
}

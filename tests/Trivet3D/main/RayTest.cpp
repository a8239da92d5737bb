#include "Trivet3D/main/Ray.h"

#include "trivetutils/CubeBox.h"
#include "trivetutils/SphereBox.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/intersect.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using Trivet3D::Ray;
using Trivet::Math::CubeBox;
using Trivet::Math::SphereBox;
typedef Trivet::Math::Point< float, 3 > Point3;

namespace
{
	struct IntersectionCase
	{
		std::string m_strName;
		std::function< float() > m_test;
		float m_fExpected;
	};

	Point3 P( float x, float y, float z )
	{
		return Point3( x, y, z );
	}
}

TEST( Ray, IntersectionTable )
{
	Point3 const a( -1, -1, 0 ), b( 1, -1, 0 ), c( 0, 1, 0 );
	CubeBox const l_box( P( 0, 0, 0 ), P( 1, 1, 1 ) );
	SphereBox const l_sphere( P( 0, 0, 5 ), 1.0f );
	std::vector< IntersectionCase > const l_cases =
	{
		{ "triangle in front", [&]{ return Ray( P( 0, 0, -1 ), P( 0, 0, 1 ) ).Intersects( a, b, c ); }, 1.0f },
		{ "triangle behind gives a negative distance", [&]{ return Ray( P( 0, 0, 2 ), P( 0, 0, 1 ) ).Intersects( a, b, c ); }, -2.0f },
		{ "triangle seen from its back", [&]{ return Ray( P( 0, 0, 3 ), P( 0, 0, -1 ) ).Intersects( a, b, c ); }, 3.0f },
		{ "triangle parallel to the ray", [&]{ return Ray( P( 0, 0, -1 ), P( 0, 0, 1 ) ).Intersects( P( 0, -1, 0 ), P( 0, 1, 0 ), P( 0, 0, 1 ) ); }, -1.0f },
		{ "triangle missed beside it", [&]{ return Ray( P( 2, 0, -1 ), P( 0, 0, 1 ) ).Intersects( a, b, c ); }, -1.0f },
		{ "triangle of zero area", [&]{ return Ray( P( 0, 0, -1 ), P( 0, 0, 1 ) ).Intersects( a, a, b ); }, -1.0f },
		{ "origin on the triangle: null distance", [&]{ return Ray( P( 0, 0, 0 ), P( 0, 0, 1 ) ).Intersects( a, b, c ); }, -1.0f },
		{ "distance in units of a long direction", [&]{ return Ray( P( 0, 0, -4 ), P( 0, 0, 2 ) ).Intersects( a, b, c ); }, 2.0f },
		{ "box from below", [&]{ return Ray( P( 0.5f, 0.5f, -1 ), P( 0, 0, 1 ) ).Intersects( l_box ); }, 1.0f },
		{ "box from its centre", [&]{ return Ray( P( 0.5f, 0.5f, 0.5f ), P( 0, 0, 1 ) ).Intersects( l_box ); }, 0.5f },
		{ "box from the side, nearest face", [&]{ return Ray( P( 3, 0.25f, 0.75f ), P( -1, 0, 0 ) ).Intersects( l_box ); }, 2.0f },
		{ "box missed", [&]{ return Ray( P( 2, 2, -1 ), P( 0, 0, 1 ) ).Intersects( l_box ); }, -1.0f },
		{ "box behind", [&]{ return Ray( P( 0.5f, 0.5f, 3 ), P( 0, 0, 1 ) ).Intersects( l_box ); }, -1.0f },
		{ "sphere ahead", [&]{ return Ray( P( 0, 0, 0 ), P( 0, 0, 1 ) ).Intersects( l_sphere ); }, 4.0f },
		{ "sphere from its centre", [&]{ return Ray( P( 0, 0, 5 ), P( 0, 0, 1 ) ).Intersects( l_sphere ); }, 1.0f },
		{ "sphere behind", [&]{ return Ray( P( 0, 0, 7 ), P( 0, 0, 1 ) ).Intersects( l_sphere ); }, -1.0f },
		{ "sphere missed", [&]{ return Ray( P( 0, 2, 0 ), P( 0, 0, 1 ) ).Intersects( l_sphere ); }, -1.0f },
		{ "sphere: far crossing within the 0.1 threshold", [&]{ return Ray( P( 0, 0, 5.95f ), P( 0, 0, 1 ) ).Intersects( l_sphere ); }, -1.0f },
		{ "point on the ray", [&]{ return Ray( P( 1, 1, 1 ), P( 0, 0, 1 ) ).Intersects( P( 1, 1, 4 ) ); }, 3.0f },
		{ "point on the ray, long direction", [&]{ return Ray( P( 1, 1, 1 ), P( 0, 0, 3 ) ).Intersects( P( 1, 1, 4 ) ); }, 1.0f },
		{ "point at the origin", [&]{ return Ray( P( 1, 1, 1 ), P( 0, 0, 1 ) ).Intersects( P( 1, 1, 1 ) ); }, 0.0f },
		{ "point beside the ray", [&]{ return Ray( P( 1, 1, 1 ), P( 0, 0, 1 ) ).Intersects( P( 1, 1.01f, 4 ) ); }, -1.0f },
		{ "point behind the origin", [&]{ return Ray( P( 1, 1, 1 ), P( 0, 0, 1 ) ).Intersects( P( 1, 1, -4 ) ); }, -1.0f },
	};

	for ( IntersectionCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strName );
		EXPECT_FLOAT_EQ( l_case.m_fExpected, l_case.m_test() );
	}
}

TEST( Ray, ProjectVertex )
{
	Ray l_ray( P( 0, 0, 0 ), P( 0, 0, 1 ) );
	Point3 l_ptResult( 7, 7, 7 );
	EXPECT_TRUE( l_ray.ProjectVertex( P( 1, 2, 3 ), l_ptResult ) );
	EXPECT_EQ( P( 0, 0, 3 ), l_ptResult );
	EXPECT_FALSE( l_ray.ProjectVertex( P( 1, 2, -3 ), l_ptResult ) );
	EXPECT_EQ( P( 0, 0, 3 ), l_ptResult );
	// A null direction projects nothing rather than dividing by 0.
	EXPECT_FALSE( Ray( P( 0, 0, 0 ), P( 0, 0, 0 ) ).ProjectVertex( P( 1, 2, 3 ), l_ptResult ) );
	EXPECT_EQ( P( 0, 0, 3 ), l_ptResult );
}

TEST( Ray, CopyNormalisesAssignmentDoesNot )
{
	Ray l_ray( P( 1, 2, 3 ), P( 0, 0, 2 ) );
	Ray l_copy( l_ray );
	EXPECT_EQ( P( 1, 2, 3 ), l_copy.GetOrigin() );
	EXPECT_EQ( P( 0, 0, 1 ), l_copy.GetDirection() );

	Ray l_assigned( P( 9, 9, 9 ), P( 1, 0, 0 ) );
	l_assigned = l_ray;
	EXPECT_EQ( P( 1, 2, 3 ), l_assigned.GetOrigin() );
	EXPECT_EQ( P( 0, 0, 2 ), l_assigned.GetDirection() );
}

// GLM's intersectRayTriangle is a two-sided Moller-Trumbore that also reports hits behind the origin.
TEST( Ray, TriangleAgreesWithGlm )
{
	std::mt19937 l_random( 20240611u );
	std::uniform_real_distribution< float > l_coord( -10.0f, 10.0f );
	int l_iHits = 0;
	int l_iMisses = 0;
	int l_iCompared = 0;

	for ( int i = 0; i < 20000; ++i )
	{
		glm::vec3 l_a( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) );
		glm::vec3 l_b( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) );
		glm::vec3 l_c( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) );
		glm::vec3 l_origin( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) );
		// Aim near the triangle so that about half of the rays hit it.
		glm::vec3 l_target = ( l_a + l_b + l_c ) / 3.0f + glm::vec3( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) ) * 0.4f;
		glm::vec3 l_dir = glm::normalize( l_target - l_origin );
		glm::vec3 l_edge1 = l_b - l_a;
		glm::vec3 l_edge2 = l_c - l_a;
		float l_fDet = glm::dot( l_edge1, glm::cross( l_dir, l_edge2 ) );

		if ( std::abs( l_fDet ) < 1.0e-2f )
		{
			continue;
		}

		glm::vec2 l_bary;
		float l_fDistance = 0.0f;
		bool l_bGlmHit = glm::intersectRayTriangle( l_origin, l_dir, l_a, l_b, l_c, l_bary, l_fDistance );

		// Keep clear of the edges, where rounding may decide either way.
		glm::vec3 l_n = glm::cross( l_edge1, l_edge2 );
		float l_fPlane = glm::dot( l_n, l_a - l_origin ) / glm::dot( l_n, l_dir );
		glm::vec3 l_hit = l_origin + l_dir * l_fPlane;
		float l_fArea = glm::length( l_n );
		float l_fW0 = glm::dot( glm::cross( l_b - l_hit, l_c - l_hit ), l_n ) / ( l_fArea * l_fArea );
		float l_fW1 = glm::dot( glm::cross( l_c - l_hit, l_a - l_hit ), l_n ) / ( l_fArea * l_fArea );
		float l_fW2 = 1.0f - l_fW0 - l_fW1;

		if ( std::min( { std::abs( l_fW0 ), std::abs( l_fW1 ), std::abs( l_fW2 ) } ) < 1.0e-3f || std::abs( l_fPlane ) < 1.0e-2f )
		{
			continue;
		}

		++l_iCompared;
		Ray l_ray( P( l_origin.x, l_origin.y, l_origin.z ), P( l_dir.x, l_dir.y, l_dir.z ) );
		float l_fOurs = l_ray.Intersects( P( l_a.x, l_a.y, l_a.z ), P( l_b.x, l_b.y, l_b.z ), P( l_c.x, l_c.y, l_c.z ) );

		if ( l_bGlmHit )
		{
			++l_iHits;
			ASSERT_NEAR( l_fDistance, l_fOurs, 1.0e-3f * ( 1.0f + std::abs( l_fDistance ) ) ) << "case " << i;
		}
		else
		{
			++l_iMisses;
			ASSERT_EQ( -1.0f, l_fOurs ) << "case " << i;
		}
	}

	EXPECT_GT( l_iCompared, 10000 );
	EXPECT_GT( l_iHits, 2000 );
	EXPECT_GT( l_iMisses, 2000 );
}

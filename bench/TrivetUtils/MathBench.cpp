/*
 * Compares the engine's point, matrix and quaternion maths with GLM on three jobs: triangle
 * normals, a 4x4 inverse and rotating points. The random inputs come from one generator with a
 * fixed seed, and the constants below feed both sides of the inverse. Each loop hands its result
 * to DoNotOptimize, since otherwise the compiler could drop the work being timed.
 */
#include "trivetutils/Quaternion.h"

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <random>
#include <vector>

using namespace Trivet::Math;

// Each case of the engine's maths has its GLM twin right after it, on the same values, so that one run
// gives both sides.

namespace
{
	// The fixed seed makes every call return the same sequence, and a shorter list is the start of
	// a longer one.
	std::vector< glm::vec3 > RandomValues( size_t p_count )
	{
		std::mt19937 l_random( 7 );
		std::uniform_real_distribution< float > l_value( -10.0f, 10.0f );
		std::vector< glm::vec3 > l_result;
		l_result.reserve( p_count );

		for ( size_t i = 0; i < p_count; ++i )
		{
			// Drawn in three statements because the order in which function arguments are
			// evaluated is not fixed, which could swap the coordinates between compilers.
			float const l_x = l_value( l_random );
			float const l_y = l_value( l_random );
			float const l_z = l_value( l_random );
			l_result.emplace_back( l_x, l_y, l_z );
		}

		return l_result;
	}

	// Converts the values of RandomValues instead of drawing its own, so point i equals the GLM
	// vector i.
	std::vector< Point< float, 3 > > RandomPoints( size_t p_count )
	{
		std::vector< Point< float, 3 > > l_result;
		l_result.reserve( p_count );

		for ( glm::vec3 const & l_value : RandomValues( p_count ) )
		{
			l_result.emplace_back( l_value.x, l_value.y, l_value.z );
		}

		return l_result;
	}

	//! A rotation about a slanted axis, then a translation: the node transform the inverse is asked of.
	float const TransformAxis[3] = { 1.0f, 2.0f, 3.0f };
	// In radians, as both Angle's constructor and glm::angleAxis take it.
	float const TransformAngle = 0.5f;
	float const TransformOffset[3] = { 4.0f, 5.0f, 6.0f };
	size_t const TriangleCount = 1000;
	size_t const RotatedCount = 1000;
}

//! Face-normal style arithmetic: differences, a cross product and a normalisation per triple.
static void PointArithmetic( benchmark::State & p_state )
{
	std::vector< Point< float, 3 > > l_points = RandomPoints( 3 * TriangleCount );

	for ( auto _ : p_state )
	{
		Point< float, 3 > l_sum;

		// Steps over separate triples: with 3000 points the last one starts at 2997. Writing i + 2
		// < size rather than i < size - 2 avoids unsigned wrap-around on a list of fewer than two
		// points.
		for ( size_t i = 0; i + 2 < l_points.size(); i += 3 )
		{
			// Both edges start at the triple's first point, in the same order as in the GLM case,
			// so the normals point the same way.
			Point< float, 3 > l_normal = ( l_points[i + 1] - l_points[i] ).Cross( l_points[i + 2] - l_points[i] );
			l_sum += l_normal.Normalise();
		}

		benchmark::DoNotOptimize( l_sum );
	}

	p_state.SetItemsProcessed( int64_t( p_state.iterations() ) * int64_t( TriangleCount ) );
}
BENCHMARK( PointArithmetic );

static void GlmPointArithmetic( benchmark::State & p_state )
{
	std::vector< glm::vec3 > l_points = RandomValues( 3 * TriangleCount );

	for ( auto _ : p_state )
	{
		glm::vec3 l_sum( 0.0f );

		for ( size_t i = 0; i + 2 < l_points.size(); i += 3 )
		{
			glm::vec3 l_normal = glm::cross( l_points[i + 1] - l_points[i], l_points[i + 2] - l_points[i] );
			l_sum += glm::normalize( l_normal );
		}

		benchmark::DoNotOptimize( l_sum );
	}

	p_state.SetItemsProcessed( int64_t( p_state.iterations() ) * int64_t( TriangleCount ) );
}
BENCHMARK( GlmPointArithmetic );

static void Invert4x4( benchmark::State & p_state )
{
	SquareMatrix< float, 4 > l_matrix;
	Quaternion( Point< float, 3 >( TransformAxis ), Angle( TransformAngle ) ).ToRotationMatrix( l_matrix );
	// The offset goes into the same slot, index 3, as in the GLM matrix, with 1 as its last
	// element.
	l_matrix[3] = Point< float, 4 >( TransformOffset[0], TransformOffset[1], TransformOffset[2], 1.0f );

	for ( auto _ : p_state )
	{
		// Works on a copy so that every iteration inverts the same matrix; the copying is part of
		// the time.
		SquareMatrix< float, 4 > l_inverse( l_matrix );
		benchmark::DoNotOptimize( l_inverse.Invert() );
		// Passing the address out and then clobbering memory forces the elements to be really
		// written, not just the return value.
		benchmark::DoNotOptimize( l_inverse.ptr() );
		benchmark::ClobberMemory();
	}
}
BENCHMARK( Invert4x4 );

static void GlmInvert4x4( benchmark::State & p_state )
{
	// angleAxis expects a unit axis: (1, 2, 3) has length 3.742 and becomes about (0.267, 0.535,
	// 0.802).
	glm::vec3 const l_axis = glm::normalize( glm::vec3( TransformAxis[0], TransformAxis[1], TransformAxis[2] ) );
	glm::mat4 l_matrix = glm::mat4_cast( glm::angleAxis( TransformAngle, l_axis ) );
	l_matrix[3] = glm::vec4( TransformOffset[0], TransformOffset[1], TransformOffset[2], 1.0f );

	for ( auto _ : p_state )
	{
		// Makes the compiler assume the matrix may have changed, so it cannot compute the inverse
		// once and reuse it for all iterations.
		benchmark::DoNotOptimize( l_matrix );
		glm::mat4 l_inverse = glm::inverse( l_matrix );
		benchmark::DoNotOptimize( l_inverse );
	}
}
BENCHMARK( GlmInvert4x4 );

static void QuaternionRotation( benchmark::State & p_state )
{
	std::vector< Point< float, 3 > > l_points = RandomPoints( RotatedCount );
	Quaternion l_rotation( Point< float, 3 >( 0, 1, 1 ), Angle( 1.2f ) );

	for ( auto _ : p_state )
	{
		Point< float, 3 > l_sum;

		for ( auto const & l_point : l_points )
		{
			l_sum += l_rotation * l_point;
		}

		benchmark::DoNotOptimize( l_sum );
	}

	p_state.SetItemsProcessed( int64_t( p_state.iterations() ) * int64_t( l_points.size() ) );
}
BENCHMARK( QuaternionRotation );

static void GlmQuaternionRotation( benchmark::State & p_state )
{
	std::vector< glm::vec3 > l_points = RandomValues( RotatedCount );
	// The axis (0, 1, 1) is scaled to unit length, about (0, 0.707, 0.707), before the quaternion
	// is built.
	glm::quat const l_rotation = glm::angleAxis( 1.2f, glm::normalize( glm::vec3( 0.0f, 1.0f, 1.0f ) ) );

	for ( auto _ : p_state )
	{
		glm::vec3 l_sum( 0.0f );

		for ( glm::vec3 const & l_point : l_points )
		{
			l_sum += l_rotation * l_point;
		}

		benchmark::DoNotOptimize( l_sum );
	}

	p_state.SetItemsProcessed( int64_t( p_state.iterations() ) * int64_t( l_points.size() ) );
}
BENCHMARK( GlmQuaternionRotation );

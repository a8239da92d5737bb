#include "trivetutils/Quaternion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Trivet::Math;

namespace
{
	std::vector< Point< float, 3 > > RandomPoints( size_t p_count )
	{
		std::mt19937 l_random( 7 );
		std::uniform_real_distribution< float > l_value( -10.0f, 10.0f );
		std::vector< Point< float, 3 > > l_result;
		l_result.reserve( p_count );

		for ( size_t i = 0; i < p_count; ++i )
		{
			l_result.emplace_back( l_value( l_random ), l_value( l_random ), l_value( l_random ) );
		}

		return l_result;
	}
}

//! Face-normal style arithmetic: differences, a cross product and a normalisation per triple.
static void PointArithmetic( benchmark::State & p_state )
{
	std::vector< Point< float, 3 > > l_points = RandomPoints( 3000 );

	for ( auto _ : p_state )
	{
		Point< float, 3 > l_sum;

		for ( size_t i = 0; i + 2 < l_points.size(); i += 3 )
		{
			Point< float, 3 > l_normal = ( l_points[i + 1] - l_points[i] ).Cross( l_points[i + 2] - l_points[i] );
			l_sum += l_normal.Normalise();
		}

		benchmark::DoNotOptimize( l_sum );
	}

	p_state.SetItemsProcessed( int64_t( p_state.iterations() ) * 1000 );
}
BENCHMARK( PointArithmetic );

static void Invert4x4( benchmark::State & p_state )
{
	SquareMatrix< float, 4 > l_matrix;
	Quaternion( Point< float, 3 >( 1, 2, 3 ), Angle( 0.5f ) ).ToRotationMatrix( l_matrix );
	l_matrix[3] = Point< float, 4 >( 4, 5, 6, 1 );

	for ( auto _ : p_state )
	{
		SquareMatrix< float, 4 > l_inverse( l_matrix );
		benchmark::DoNotOptimize( l_inverse.Invert() );
		benchmark::DoNotOptimize( l_inverse.ptr() );
	}
}
BENCHMARK( Invert4x4 );

static void QuaternionRotation( benchmark::State & p_state )
{
	std::vector< Point< float, 3 > > l_points = RandomPoints( 1000 );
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

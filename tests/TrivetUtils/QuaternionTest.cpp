/*
 * Compares the quaternion with glm on seeded random rotations, then with hand-worked values on
 * edge cases. Components are stored as x, y, z, w, while the four-float constructor and glm take w
 * first, so the helpers keep the two orders apart. Raw builds quaternions of any magnitude, which
 * lets the later tests tell the operations that normalise their result from those that keep it as
 * it is. The last tests cover the sixteen-byte binary form and the angle constants.
 */
#include "trivetutils/File.h"
#include "trivetutils/Quaternion.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

using namespace Trivet::Math;
using Trivet::Utils::File;

namespace
{
	// Absolute tolerance, meant for components of about unit size. Rotated vectors have
	// coordinates in the tens and use 1e-4 instead.
	float const g_fTolerance = 2e-5f;

	// Index 3 holds w and goes first, since glm's constructor takes w, x, y, z.
	glm::quat ToGlm( Quaternion const & p_quaternion )
	{
		return glm::quat( p_quaternion[3], p_quaternion[0], p_quaternion[1], p_quaternion[2] );
	}

	// Compares component by component, so q and -q count as different although they describe the
	// same rotation.
	void ExpectNear( Quaternion const & p_actual, glm::quat const & p_expected )
	{
		EXPECT_NEAR( p_actual[0], p_expected.x, g_fTolerance ) << "x";
		EXPECT_NEAR( p_actual[1], p_expected.y, g_fTolerance ) << "y";
		EXPECT_NEAR( p_actual[2], p_expected.z, g_fTolerance ) << "z";
		EXPECT_NEAR( p_actual[3], p_expected.w, g_fTolerance ) << "w";
	}

	//! Expected values in storage order x, y, z, w.
	void ExpectValues( Quaternion const & p_actual, float p_fX, float p_fY, float p_fZ, float p_fW, float p_fTolerance = 1e-6f )
	{
		EXPECT_NEAR( p_actual[0], p_fX, p_fTolerance ) << "x";
		EXPECT_NEAR( p_actual[1], p_fY, p_fTolerance ) << "y";
		EXPECT_NEAR( p_actual[2], p_fZ, p_fTolerance ) << "z";
		EXPECT_NEAR( p_actual[3], p_fW, p_fTolerance ) << "w";
	}

	void ExpectNear( Point< float, 3 > const & p_actual, float p_fX, float p_fY, float p_fZ, float p_fTolerance = g_fTolerance )
	{
		EXPECT_NEAR( p_actual[0], p_fX, p_fTolerance ) << "x";
		EXPECT_NEAR( p_actual[1], p_fY, p_fTolerance ) << "y";
		EXPECT_NEAR( p_actual[2], p_fZ, p_fTolerance ) << "z";
	}

	//! Values as they are, without the normalisation of the four-float constructor.
	Quaternion Raw( float p_fX, float p_fY, float p_fZ, float p_fW )
	{
		return Quaternion( Point< float, 4 >( p_fX, p_fY, p_fZ, p_fW ) );
	}

	// The fixed seed repeats the same draws on each run. All helpers share one engine, so an added
	// or removed draw changes every value that follows it.
	struct Random
	{
		std::mt19937 m_engine{ 1105 };
		std::uniform_real_distribution< float > m_value{ -1.0f, 1.0f };

		float Value() { return m_value( m_engine ); }
		Point< float, 3 > Vector( float p_fScale ) { return Point< float, 3 >( Value(), Value(), Value() ) * p_fScale; }
		Quaternion Rotation()
		{
			Point< float, 3 > l_axis;

			// A default point is null, so the loop runs at least once. Very short axes are drawn
			// again because their direction is poorly defined.
			while ( l_axis.GetLength() < 0.1f )
			{
				l_axis = Vector( 1.0f );
			}

			// The angle lies between -Pi and Pi, so its half has a cosine that is not negative:
			// these rotations have w of at least about 0.
			return Quaternion( l_axis, Angle( Value() * Pi ) );
		}
	};
}

TEST( Quaternion, MatchesGlmOnRandomInputs )
{
	Random l_random;

	for ( int l_iCase = 0; l_iCase < 200; ++l_iCase )
	{
		SCOPED_TRACE( l_iCase );
		Point< float, 3 > l_axis = l_random.Vector( 3.0f );
		// Up to a full turn either way: the half angle then spans -Pi to Pi and w takes both
		// signs.
		float l_fAngle = l_random.Value() * TwoPi;

		if ( l_axis.GetLength() < 0.1f )
		{
			continue;
		}

		Quaternion l_q( l_axis, Angle( l_fAngle ) );
		// glm::angleAxis expects a unit axis, while the quaternion's constructor accepts one of
		// any length.
		glm::vec3 l_glmAxis = glm::normalize( glm::vec3( l_axis[0], l_axis[1], l_axis[2] ) );
		glm::quat l_glmQ = glm::angleAxis( l_fAngle, l_glmAxis );
		{
			SCOPED_TRACE( "axis and angle" );
			ExpectNear( l_q, l_glmQ );
		}

		Point< float, 3 > l_v = l_random.Vector( 10.0f );
		glm::vec3 l_glmV = l_glmQ * glm::vec3( l_v[0], l_v[1], l_v[2] );
		{
			SCOPED_TRACE( "rotating a vector" );
			ExpectNear( l_q * l_v, l_glmV.x, l_glmV.y, l_glmV.z, 1e-4f );
		}

		Quaternion l_r = l_random.Rotation();
		// Converted from the finished quaternion instead of rebuilt from an axis, so the
		// comparison below isn't blurred by a second construction.
		glm::quat l_glmR = ToGlm( l_r );
		{
			SCOPED_TRACE( "Hamilton product" );
			ExpectNear( l_q * l_r, l_glmQ * l_glmR );
			EXPECT_NEAR( l_q.Dot( l_r ), glm::dot( l_glmQ, l_glmR ), g_fTolerance );
		}
		{
			SCOPED_TRACE( "rotation matrix" );
			SquareMatrix< float, 4 > l_matrix;
			l_q.ToRotationMatrix( l_matrix );
			glm::mat4 l_glmMatrix = glm::mat4_cast( l_glmQ );

			// Point r of the block is row r: the transposed glm matrix.
			for ( uint32_t r = 0; r < 4; ++r )
			{
				for ( uint32_t c = 0; c < 4; ++c )
				{
					EXPECT_NEAR( l_matrix[r][c], l_glmMatrix[int( c )][int( r )], g_fTolerance ) << "[" << r << "][" << c << "]";
				}
			}
		}
		{
			SCOPED_TRACE( "back to axis and angle" );
			Point< float, 3 > l_outAxis;
			Angle l_outAngle;
			l_q.ToAxisAngle( l_outAxis, l_outAngle );
			// The axis and angle rebuild the quaternion.
			ExpectNear( Quaternion( l_outAxis, l_outAngle ), l_glmQ );

			// glm's angle takes another formula near |w| = 1 that gives the short angle for w < 0.
			if ( std::abs( l_q[3] ) < 0.85f )
			{
				// The reference is glm's result and not the input angle, because a negative angle
				// comes back positive with its axis reversed: -2 radians about z returns as 2
				// radians about -z.
				EXPECT_NEAR( l_outAngle.GetRadians(), glm::angle( l_glmQ ), 1e-4f );
				glm::vec3 l_expected = glm::axis( l_glmQ );
				ExpectNear( l_outAxis, l_expected.x, l_expected.y, l_expected.z, 1e-4f );
			}
		}
		{
			SCOPED_TRACE( "slerp" );
			// Maps the draw from [-1, 1) to [0, 1).
			float l_fT = ( l_random.Value() + 1.0f ) * 0.5f;

			// From 0.999 on, the quaternion mixes linearly while glm still interpolates on the
			// arc, so such pairs are left out. The absolute value covers nearly opposite pairs
			// too, which the shortest path turns into nearly parallel ones.
			if ( std::abs( l_q.Dot( l_r ) ) < 0.999f )
			{
				// The shortest path is requested because glm::slerp also negates one end when the
				// dot product is negative.
				ExpectNear( l_q.Slerp( l_r, l_fT, true ), glm::slerp( l_glmQ, l_glmR, l_fT ) );
			}
		}
	}
}

TEST( Quaternion, EdgeCases )
{
	{
		SCOPED_TRACE( "the four floats take w first" );
		ExpectValues( Quaternion( 1, 0, 0, 0 ), 0, 0, 0, 1 );
		// The fourth float is z: it lands at index 2 and is scaled from 2 to 1. In the next case
		// the magnitude is sqrt( 4 * 4 ) = 4, hence 2 / 4 = 0.5 for each component.
		ExpectValues( Quaternion( 0, 0, 0, 2 ), 0, 0, 1, 0 );
		ExpectValues( Quaternion( 2, 2, 2, 2 ), 0.5f, 0.5f, 0.5f, 0.5f );
		ExpectValues( Quaternion(), 0, 0, 0, 1 );
	}
	{
		SCOPED_TRACE( "a quarter turn about z" );
		Quaternion l_q( Point< float, 3 >( 0, 0, 1 ), Angle( HalfPi ) );
		// The quaternion holds half the angle: sin( Pi / 4 ) and cos( Pi / 4 ) are both 0.7071068.
		ExpectValues( l_q, 0, 0, 0.7071068f, 0.7071068f );
		ExpectNear( l_q * Point< float, 3 >( 1, 0, 0 ), 0, 1, 0, 1e-6f );

		Point< float, 3 > l_axis;
		Angle l_angle;
		l_q.ToAxisAngle( l_axis, l_angle );
		ExpectNear( l_axis, 0, 0, 1, 1e-6f );
		EXPECT_NEAR( l_angle.GetRadians(), HalfPi, 1e-6f );
	}
	{
		SCOPED_TRACE( "an unnormalised axis" );
		// The axis length must drop out before the sine scales it. With the 5 left in, z would be
		// about 3.54 against a w of 0.707, which is a wider turn.
		ExpectValues( Quaternion( Point< float, 3 >( 0, 0, 5 ), Angle( HalfPi ) ), 0, 0, 0.7071068f, 0.7071068f );
		// A null axis stays null: the rotation keeps only its w.
		ExpectValues( Quaternion( Point< float, 3 >(), Angle( HalfPi ) ), 0, 0, 0, 1 );
	}
	{
		SCOPED_TRACE( "the identity" );
		// The outputs start with other values, so the checks pass only if ToAxisAngle writes both
		// of them even where there is no axis to find.
		Point< float, 3 > l_axis( 9, 9, 9 );
		Angle l_angle( 1.0f );
		Quaternion::Identity.ToAxisAngle( l_axis, l_angle );
		ExpectNear( l_axis, 0, 0, 0, 0.0f );
		EXPECT_EQ( l_angle.GetRadians(), 0.0f );
		// Starts different from the expected matrix, so the comparison also proves that the fourth
		// diagonal element is written.
		SquareMatrix< float, 4 > l_matrix( 5.0f );
		Quaternion::Identity.ToRotationMatrix( l_matrix );
		EXPECT_TRUE( ( l_matrix == SquareMatrix< float, 4 >( 1.0f ) ) );
	}
}

// The angle is twice the arc cosine of w, which is NaN as soon as rounding carries w past 1 in
// magnitude. Clamped, a w above 1 gives 0 and a w below -1 gives 2 * Pi.
TEST( Quaternion, ToAxisAngleClampsW )
{
	struct Case
	{
		float w;
		float angle;
	};
	Case const l_cases[]
	{
		{ 1.0000001f, 0.0f },
		{ 1.001f, 0.0f },
		{ -1.0000001f, TwoPi },
		{ -1.001f, TwoPi },
	};

	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.w );
		Point< float, 3 > l_axis;
		Angle l_angle;
		Raw( 0, 0, 0, l_case.w ).ToAxisAngle( l_axis, l_angle );
		EXPECT_FALSE( std::isnan( l_angle.GetRadians() ) );
		EXPECT_NEAR( l_angle.GetRadians(), l_case.angle, 1e-6f );
	}
}

// Uses quaternions of magnitude other than 1, since with unit inputs a missing or an extra
// normalisation would not show.
TEST( Quaternion, WhichOperationsNormalise )
{
	Quaternion l_twice = Raw( 0, 0, 0, 2 );
	{
		SCOPED_TRACE( "copy construction keeps the values" );
		Quaternion l_copy( l_twice );
		ExpectValues( l_copy, 0, 0, 0, 2 );
		EXPECT_FLOAT_EQ( l_copy.GetMagnitude(), 2.0f );
	}
	{
		SCOPED_TRACE( "assignment normalises" );
		Quaternion l_assigned;
		// A separate statement on purpose: written as an initialisation it would run the copy
		// constructor, which keeps the magnitude.
		l_assigned = l_twice;
		ExpectValues( l_assigned, 0, 0, 0, 1 );
	}
	{
		SCOPED_TRACE( "the product does not, *= does" );
		ExpectValues( l_twice * l_twice, 0, 0, 0, 4 );
		Quaternion l_q( l_twice );
		l_q *= l_twice;
		ExpectValues( l_q, 0, 0, 0, 1 );

		Quaternion l_a = Raw( 1, 2, 3, 4 );
		Quaternion l_b = Raw( -2, 0.5f, 1, 3 );
		// Must be computed before *= changes l_a. Its magnitude is sqrt( 30 * 14.25 ), about 20.7,
		// and the four-float constructor below, fed with w first, brings it to 1 for the
		// comparison.
		Quaternion l_product = l_a * l_b;
		l_a *= l_b;
		EXPECT_FLOAT_EQ( l_a.GetMagnitude(), 1.0f );
		Quaternion l_expected( l_product[3], l_product[0], l_product[1], l_product[2] );
		ExpectValues( l_a, l_expected[0], l_expected[1], l_expected[2], l_expected[3] );
	}
	{
		SCOPED_TRACE( "scaling" );
		Quaternion l_q( Point< float, 3 >( 1, 2, 3 ), Angle( 1.0f ) );
		// The result is normalised after scaling, so a positive factor has no effect and a
		// negative one only flips the signs.
		EXPECT_TRUE( l_q * 2.0f == l_q );
		EXPECT_TRUE( 2.0f * l_q == l_q );
		Quaternion l_negated = l_q * -1.0f;
		ExpectValues( l_negated, -l_q[0], -l_q[1], -l_q[2], -l_q[3] );
		ExpectValues( -l_twice, 0, 0, 0, -1 );
		ExpectValues( l_twice * 3.0f, 0, 0, 0, 1 );
	}
	{
		SCOPED_TRACE( "sum and difference" );
		ExpectValues( Raw( 1, 0, 0, 0 ) + Raw( 0, 1, 0, 0 ), 0.7071068f, 0.7071068f, 0, 0 );
		// ( 3, -4, 0, 0 ) has magnitude 5, which gives 0.6 and -0.8.
		ExpectValues( Raw( 3, 0, 0, 0 ) - Raw( 0, 4, 0, 0 ), 0.6f, -0.8f, 0, 0 );
	}
	{
		SCOPED_TRACE( "null stays null" );
		Quaternion l_null( Quaternion::Null );
		// There is no direction to keep at magnitude 0, so the values must stay 0 instead of
		// turning into NaN by a division.
		l_null.Normalise();
		ExpectValues( l_null, 0, 0, 0, 0 );
		ExpectValues( Quaternion( 0, 0, 0, 0 ), 0, 0, 0, 0 );
	}
	{
		SCOPED_TRACE( "rotation uses the quaternion as it is" );
		// (0, 0, 0, 2): v + 2w(u x v) + 2u x (u x v) with u null leaves v.
		ExpectNear( l_twice * Point< float, 3 >( 1, 2, 3 ), 1, 2, 3, 0.0f );
		SquareMatrix< float, 4 > l_matrix;
		Raw( 0, 0, 2, 0 ).ToRotationMatrix( l_matrix );
		// The first element is 1 - 2 * ( y * y + z * z ) = 1 - 2 * 4 = -7. Normalising first would
		// give -1.
		EXPECT_FLOAT_EQ( l_matrix[0][0], -7.0f );
	}
}

TEST( Quaternion, SlerpEdgeCases )
{
	Quaternion l_quarter( Point< float, 3 >( 0, 0, 1 ), Angle( HalfPi ) );
	Quaternion l_eighth( Point< float, 3 >( 0, 0, 1 ), Angle( HalfPi * 0.5f ) );
	Quaternion l_identity;

	{
		SCOPED_TRACE( "t = 0 and t = 1" );
		EXPECT_TRUE( l_identity.Slerp( l_quarter, 0.0f, false ) == l_identity );
		// The end point has magnitude 2 and the result has magnitude 1, so even at t = 1 the end
		// isn't handed back unchanged.
		ExpectValues( l_identity.Slerp( Raw( 0, 0, 1.4142135f, 1.4142135f ), 1.0f, false ), 0, 0, 0.7071068f, 0.7071068f );
	}
	{
		SCOPED_TRACE( "halfway to a quarter turn is an eighth turn" );
		ExpectValues( l_identity.Slerp( l_quarter, 0.5f, false ), l_eighth[0], l_eighth[1], l_eighth[2], l_eighth[3] );
		// The dot product is cos( Pi / 4 ), which is positive, so the shortest path is the direct
		// one and the flag makes no difference.
		ExpectValues( l_identity.Slerp( l_quarter, 0.5f, true ), l_eighth[0], l_eighth[1], l_eighth[2], l_eighth[3] );
	}
	{
		SCOPED_TRACE( "q to -q" );
		Quaternion l_q( Point< float, 3 >( 1, 2, 3 ), Angle( 0.7f ) );
		Quaternion l_opposite = -l_q;

		for ( float l_fT : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f } )
		{
			SCOPED_TRACE( l_fT );
			// The dot product is -1, so the shortest path negates the far end. Both ends are then
			// q and every t gives q.
			Quaternion l_shortest = l_q.Slerp( l_opposite, l_fT, true );
			ExpectValues( l_shortest, l_q[0], l_q[1], l_q[2], l_q[3] );
		}

		// Without the negation the weights cancel: 0.5 * q - 0.5 * q is null, and null stays null
		// when normalised.
		ExpectValues( l_q.Slerp( l_opposite, 0.5f, false ), 0, 0, 0, 0 );
		// 0.75 * q - 0.25 * q leaves 0.5 * q, which normalises back to q.
		Quaternion l_linear = l_q.Slerp( l_opposite, 0.25f, false );
		ExpectValues( l_linear, l_q[0], l_q[1], l_q[2], l_q[3] );
	}
	{
		SCOPED_TRACE( "nearly parallel quaternions mix linearly" );
		Quaternion l_a( Point< float, 3 >( 0, 1, 0 ), Angle( 0.01f ) );
		Quaternion l_b( Point< float, 3 >( 0, 1, 0 ), Angle( 0.02f ) );
		// Guards the premise: the half angles differ by 0.005, so the dot product is about 0.99999
		// and the linear branch is taken.
		ASSERT_GE( l_a.Dot( l_b ), 0.999f );
		// Each scaled term is normalised back to unit length, so this is really the normalised sum
		// of both. It matches the mix only because the two weights are equal.
		Quaternion l_expected = l_a * 0.5f + l_b * 0.5f;
		Quaternion l_mid = l_a.Slerp( l_b, 0.5f, false );
		ExpectValues( l_mid, l_expected[0], l_expected[1], l_expected[2], l_expected[3] );
	}
}

TEST( Quaternion, SaveAndLoad )
{
	TrivetTest::TempFolder l_folder;
	std::string l_path = l_folder.File( "quaternion.bin" );
	// Not of unit length, so the bytes show whether Save writes the values untouched.
	Quaternion l_q = Raw( 1, -2, 0.5f, 2 );
	{
		// The inner block ends the life of the file object before the bytes are read back.
		File l_file( l_path, File::eWrite | File::eBinary );
		ASSERT_TRUE( l_q.Save( l_file ) );
	}
	std::string l_bytes = TrivetTest::TempFolder::ReadAll( l_path );
	ASSERT_EQ( l_bytes.size(), 16u );
	float const l_expected[4] = { 1, -2, 0.5f, 2 };
	EXPECT_EQ( std::memcmp( l_bytes.data(), l_expected, 16 ), 0 );
	{
		// The same bytes as the raw point.
		File l_file( l_path, File::eWrite | File::eBinary );
		Point< float, 4 > const & l_point = l_q;
		// The qualified name selects the point's own Save, even where a plain call would dispatch
		// to the quaternion's.
		ASSERT_TRUE( ( l_point.Point< float, 4 >::Save( l_file ) ) );
	}
	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( l_path ), l_bytes );

	Quaternion l_loaded;
	{
		File l_file( l_path, File::eRead | File::eBinary );
		ASSERT_TRUE( l_loaded.Load( l_file ) );
	}
	// Loading normalises: ( 1, -2, 0.5, 2 ) has magnitude 3.04138...
	float l_fMagnitude = std::sqrt( 9.25f );
	ExpectValues( l_loaded, 1 / l_fMagnitude, -2 / l_fMagnitude, 0.5f / l_fMagnitude, 2 / l_fMagnitude );

	// Loading through the serialisable interface uses the quaternion's own Load.
	Quaternion l_throughBase;
	{
		File l_file( l_path, File::eRead | File::eBinary );
		Trivet::Utils::Serialisable & l_serialisable = l_throughBase;
		ASSERT_TRUE( l_serialisable.Load( l_file ) );
	}
	EXPECT_FLOAT_EQ( l_throughBase.GetMagnitude(), 1.0f );

	// Nothing, one float, three floats, and a last float cut by one byte: each must make Load fail
	// without touching any component.
	for ( size_t l_size : { 0, 4, 12, 15 } )
	{
		SCOPED_TRACE( l_size );
		l_folder.Write( "short.bin", l_bytes.substr( 0, l_size ) );
		Quaternion l_unchanged( Point< float, 3 >( 0, 1, 0 ), Angle( 1.0f ) );
		// Copy construction keeps the exact bits that the memcmp needs, whereas assignment would
		// normalise again.
		Quaternion l_before( l_unchanged );
		File l_file( l_folder.File( "short.bin" ), File::eRead | File::eBinary );
		EXPECT_FALSE( l_unchanged.Load( l_file ) );
		EXPECT_EQ( std::memcmp( l_unchanged.GetCoords(), l_before.GetCoords(), 16 ), 0 );
	}
}

TEST( Quaternion, ConstantsAndAngles )
{
	EXPECT_EQ( Pi, 3.14159274f );
	EXPECT_EQ( std::numbers::pi_v< float >, Pi );
	// Exact equality is fair here, as halving or doubling a float only changes its exponent.
	EXPECT_EQ( HalfPi, Pi * 0.5f );
	EXPECT_EQ( TwoPi, Pi * 2.0f );
	EXPECT_FLOAT_EQ( RadiansToDegrees, 57.29578f );
	EXPECT_FLOAT_EQ( DegreesToRadians, 0.017453292f );
	// 2 to the power -23 is the gap between 1 and the next larger float.
	EXPECT_EQ( Epsilon, std::ldexp( 1.0f, -23 ) );
	ExpectValues( Quaternion::Identity, 0, 0, 0, 1, 0.0f );
	ExpectValues( Quaternion::Null, 0, 0, 0, 0, 0.0f );

	Angle l_angle = Angle::FromDegrees( 90.0f );
	EXPECT_FLOAT_EQ( l_angle.GetRadians(), HalfPi );
	EXPECT_FLOAT_EQ( l_angle.GetDegrees(), 90.0f );
	l_angle.SetDegrees( 180.0f );
	EXPECT_FLOAT_EQ( l_angle.GetRadians(), Pi );
	l_angle.SetRadians( 1.0f );
	EXPECT_FLOAT_EQ( l_angle.GetDegrees(), RadiansToDegrees );
	EXPECT_EQ( Angle().GetRadians(), 0.0f );
}

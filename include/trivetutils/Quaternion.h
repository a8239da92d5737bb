#pragma once

#include "trivetutils/Angle.h"
#include "trivetutils/SquareMatrix.h"

namespace Trivet
{
	namespace Math
	{
		//! A rotation: four floats stored x, y, z, w (w is the scalar part), kept at unit length by most operations.
		/*!
		The four-float constructor takes w first. Copy construction keeps the values as they are;
		assignment, *=, +, -, scaling and negation normalise the result; the Hamilton product * does not.
		*/
		class Quaternion : public Point< float, 4 >
		{
		public:
			//! x 0, y 0, z 0, w 1.
			static Quaternion const Identity;
			//! All four 0.
			static Quaternion const Null;

		public:
			//! The identity.
			Quaternion();
			//! Stored as x, y, z, w, then normalised.
			Quaternion( float p_fW, float p_fX, float p_fY, float p_fZ );
			//! The values as they are, not normalised.
			Quaternion( Quaternion const & p_other );
			//! The values as they are (x, y, z, w), not normalised.
			explicit Quaternion( Point< float, 4 > const & p_other );
			//! The rotation of p_angle about p_axis (normalised first; a null axis stays null).
			Quaternion( Point< float, 3 > const & p_axis, Angle const & p_angle );
			~Quaternion() override;

			//! Copies the values, then normalises.
			Quaternion & operator=( Quaternion const & p_other );

			//! The Hamilton product this * q, not normalised.
			Quaternion operator*( Quaternion const & p_other )const;
			//! this = this * q, normalised.
			Quaternion & operator*=( Quaternion const & p_other );
			//! p_vector rotated by this quaternion, used as it is (not normalised).
			Point< float, 3 > operator*( Point< float, 3 > const & p_vector )const;
			//! Component-wise, normalised.
			Quaternion operator+( Quaternion const & p_other )const;
			Quaternion operator-( Quaternion const & p_other )const;
			Quaternion operator*( float p_fFactor )const;
			Quaternion operator-()const;
			friend Quaternion operator*( float p_fFactor, Quaternion const & p_quaternion ) { return p_quaternion * p_fFactor; }

			float Dot( Quaternion const & p_other )const;
			float GetMagnitude()const;
			//! In place; unchanged when the magnitude is null.
			Quaternion & Normalise();

			//! Writes the rotation matrix of this quaternion, used as it is, into all 16 values; point r is row r.
			void ToRotationMatrix( SquareMatrix< float, 4 > & p_matrix )const;
			//! The angle 2 * acos( w ) and the axis ( x, y, z ) normalised; ( 0, 0, 0 ) for the identity.
			void ToAxisAngle( Point< float, 3 > & p_axis, Angle & p_angle )const;
			//! Spherical interpolation from this ( p_fT = 0 ) to p_other ( p_fT = 1 ), normalised.
			/*!
			With p_bShortestPath, a p_other on the far side is negated first. Nearly parallel
			quaternions ( |cos| >= 0.999 ) are mixed linearly.
			*/
			Quaternion Slerp( Quaternion const & p_other, float p_fT, bool p_bShortestPath )const;

			//! x, y, z, w as 4-byte floats.
			bool Save( Utils::File & p_file )const override;
			//! Four 4-byte floats, then normalised; unchanged unless all of them came.
			bool Load( Utils::File & p_file ) override;
		};

		// The operations of the inner loops (rotations, products, normalisation) are inline.

		inline Quaternion::Quaternion()
			: Point< float, 4 >( 0.0f, 0.0f, 0.0f, 1.0f )
		{
		}

		inline Quaternion::Quaternion( Quaternion const & p_other )
			: Point< float, 4 >( p_other )
		{
		}

		inline Quaternion::Quaternion( Point< float, 4 > const & p_other )
			: Point< float, 4 >( p_other )
		{
		}

		inline Quaternion::~Quaternion()
		{
		}

		inline Quaternion & Quaternion::operator=( Quaternion const & p_other )
		{
			Point< float, 4 >::operator=( p_other );
			return Normalise();
		}

		inline Quaternion Quaternion::operator*( Quaternion const & p_other )const
		{
			float const * l_a = m_coords;
			float const * l_b = p_other.m_coords;
			return Quaternion( Point< float, 4 >(
				l_a[3] * l_b[0] + l_a[0] * l_b[3] + l_a[1] * l_b[2] - l_a[2] * l_b[1],
				l_a[3] * l_b[1] + l_a[1] * l_b[3] + l_a[2] * l_b[0] - l_a[0] * l_b[2],
				l_a[3] * l_b[2] + l_a[2] * l_b[3] + l_a[0] * l_b[1] - l_a[1] * l_b[0],
				l_a[3] * l_b[3] - l_a[0] * l_b[0] - l_a[1] * l_b[1] - l_a[2] * l_b[2] ) );
		}

		inline Quaternion & Quaternion::operator*=( Quaternion const & p_other )
		{
			Quaternion l_product( *this * p_other );
			Point< float, 4 >::operator=( l_product );
			return Normalise();
		}

		inline Point< float, 3 > Quaternion::operator*( Point< float, 3 > const & p_vector )const
		{
			// u = ( x, y, z ); a = u x v; b = u x a; v + 2w.a + 2b, in the float steps of the point operations.
			float const * l_u = m_coords;
			float const * l_v = p_vector.GetCoords();
			float const l_a[3] = { l_u[1] * l_v[2] - l_u[2] * l_v[1], l_u[2] * l_v[0] - l_u[0] * l_v[2], l_u[0] * l_v[1] - l_u[1] * l_v[0] };
			float const l_b[3] = { l_u[1] * l_a[2] - l_u[2] * l_a[1], l_u[2] * l_a[0] - l_u[0] * l_a[2], l_u[0] * l_a[1] - l_u[1] * l_a[0] };
			float const l_fTwoW = 2.0f * l_u[3];
			return Point< float, 3 >(
				( l_v[0] + l_a[0] * l_fTwoW ) + l_b[0] * 2.0f,
				( l_v[1] + l_a[1] * l_fTwoW ) + l_b[1] * 2.0f,
				( l_v[2] + l_a[2] * l_fTwoW ) + l_b[2] * 2.0f );
		}

		inline float Quaternion::Dot( Quaternion const & p_other )const
		{
			return Point< float, 4 >::Dot( p_other );
		}

		inline float Quaternion::GetMagnitude()const
		{
			return GetLength();
		}

		inline Quaternion & Quaternion::Normalise()
		{
			Point< float, 4 >::Normalise();
			return *this;
		}

		inline Quaternion const Quaternion::Identity{};
		inline Quaternion const Quaternion::Null{ Point< float, 4 >() };
	}
}

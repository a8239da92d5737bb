/*
 * Represents rotations as unit quaternions stored in the order x, y, z, w, although the four-float
 * constructor takes w first. The arithmetic operators, Slerp and Load end by normalising, because
 * the conversions to a matrix or to axis and angle hold only for unit length. Save and Load use
 * the storage order.
 */
#include "trivetutils/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace Trivet
{
	namespace Math
	{
		Quaternion::Quaternion( float p_fW, float p_fX, float p_fY, float p_fZ )
			: Point< float, 4 >( p_fX, p_fY, p_fZ, p_fW )
		{
			Normalise();
		}

		Quaternion::Quaternion( Point< float, 3 > const & p_axis, Angle const & p_angle )
			: Point< float, 4 >()
		{
			// The axis must have unit length here: a longer one would outweigh the cosine, and the
			// final Normalise would then settle on another angle.
			Point< float, 3 > l_axis( p_axis.GetNormalised() );
			// A quaternion holds half the angle: 90 degrees about z gives z = sin 45 = 0.707 and w
			// = cos 45 = 0.707.
			float l_fHalf = p_angle.GetRadians() * 0.5f;
			float l_fSin = std::sin( l_fHalf );
			m_coords[0] = l_fSin * l_axis[0];
			m_coords[1] = l_fSin * l_axis[1];
			m_coords[2] = l_fSin * l_axis[2];
			m_coords[3] = std::cos( l_fHalf );
			Normalise();
		}

		Quaternion Quaternion::operator+( Quaternion const & p_other )const
		{
			Quaternion l_result( Point< float, 4 >::operator+( p_other ) );
			return l_result.Normalise();
		}

		Quaternion Quaternion::operator-( Quaternion const & p_other )const
		{
			Quaternion l_result( Point< float, 4 >::operator-( p_other ) );
			return l_result.Normalise();
		}

		Quaternion Quaternion::operator*( float p_fFactor )const
		{
			Quaternion l_result( Point< float, 4 >::operator*( p_fFactor ) );
			return l_result.Normalise();
		}

		// The negated quaternion stands for the same rotation, which Slerp uses to choose the
		// shorter arc.
		Quaternion Quaternion::operator-()const
		{
			return *this * -1.0f;
		}

		// With z = w = 0.707 and x = y = 0, a quarter turn about z, l_m[0] and l_m[5] become 0,
		// l_m[1] becomes -1 and l_m[4] becomes 1.
		void Quaternion::ToRotationMatrix( SquareMatrix< float, 4 > & p_matrix )const
		{
			float const l_x = m_coords[0];
			float const l_y = m_coords[1];
			float const l_z = m_coords[2];
			float const l_w = m_coords[3];
			p_matrix = SquareMatrix< float, 4 >( 1.0f );
			float * l_m = p_matrix.ptr();
			l_m[0] = 1.0f - 2.0f * ( l_y * l_y + l_z * l_z );
			l_m[1] = 2.0f * ( l_x * l_y - l_z * l_w );
			l_m[2] = 2.0f * ( l_x * l_z + l_y * l_w );
			l_m[3] = 0.0f;
			l_m[4] = 2.0f * ( l_x * l_y + l_z * l_w );
			l_m[5] = 1.0f - 2.0f * ( l_x * l_x + l_z * l_z );
			l_m[6] = 2.0f * ( l_y * l_z - l_x * l_w );
			l_m[7] = 0.0f;
			l_m[8] = 2.0f * ( l_x * l_z - l_y * l_w );
			l_m[9] = 2.0f * ( l_y * l_z + l_x * l_w );
			l_m[10] = 1.0f - 2.0f * ( l_x * l_x + l_y * l_y );
			l_m[11] = 0.0f;
			l_m[12] = 0.0f;
			l_m[13] = 0.0f;
			l_m[14] = 0.0f;
			l_m[15] = 1.0f;
		}

		void Quaternion::ToAxisAngle( Point< float, 3 > & p_axis, Angle & p_angle )const
		{
			// After normalisation |w| may exceed 1 by an ulp, where acos gives NaN.
			p_angle.SetRadians( 2.0f * std::acos( std::clamp( m_coords[3], -1.0f, 1.0f ) ) );
			p_axis = Point< float, 3 >( m_coords[0], m_coords[1], m_coords[2] );
			// The vector part is the axis times the sine of the half angle; normalising removes
			// that factor.
			p_axis.Normalise();
		}

		Quaternion Quaternion::Slerp( Quaternion const & p_other, float p_fT, bool p_bShortestPath )const
		{
			float l_fCos = Dot( p_other );
			Quaternion l_other( p_other );

			// A negative dot product means the two lie more than 90 degrees apart, so the other
			// one's negation is nearer.
			if ( l_fCos < 0.0f && p_bShortestPath )
			{
				l_other = -p_other;
				l_fCos = -l_fCos;
			}
			else
			{
				l_other.Normalise();
			}

			float l_fA = 1.0f - p_fT;
			float l_fB = p_fT;

			// Close to 1 or -1 the sine nears 0 and the division loses precision, so the linear
			// weights stay. For a cosine of 0 and p_fT 0.5, both weights are 0.707.
			if ( std::abs( l_fCos ) < 0.999f )
			{
				float l_fSin = std::sqrt( 1.0f - l_fCos * l_fCos );
				float l_fTheta = std::atan2( l_fSin, l_fCos );
				l_fA = std::sin( ( 1.0f - p_fT ) * l_fTheta ) / l_fSin;
				l_fB = std::sin( p_fT * l_fTheta ) / l_fSin;
			}

			// The extra parentheses keep this from being parsed as a function declaration.
			Quaternion l_result( ( Point< float, 4 >() ) );

			for ( uint32_t i = 0; i < 4; ++i )
			{
				l_result.m_coords[i] = l_fA * m_coords[i] + l_fB * l_other.m_coords[i];
			}

			return l_result.Normalise();
		}

		bool Quaternion::Save( Utils::File & p_file )const
		{
			bool l_bResult = true;

			for ( uint32_t i = 0; i < 4 && l_bResult; ++i )
			{
				l_bResult = p_file.Write( m_coords[i] );
			}

			return l_bResult;
		}

		bool Quaternion::Load( Utils::File & p_file )
		{
			// Values go to a local array first, so a failed read leaves the quaternion unchanged.
			float l_values[4];
			bool l_bResult = true;

			for ( uint32_t i = 0; i < 4 && l_bResult; ++i )
			{
				l_bResult = p_file.Read( l_values[i] );
			}

			if ( l_bResult )
			{
				std::copy_n( l_values, 4, m_coords );
				Normalise();
			}

			return l_bResult;
		}
	}
}

#pragma once

#include "trivetutils/Matrix.h"

namespace Trivet
{
	namespace Math
	{
		//! A square matrix with minors, cofactors, determinant, inversion and transposition.
		/*!
		Determinants use recursive cofactor expansion along point 0; every partial determinant whose
		magnitude is below Epsilon counts as 0, so a matrix with a determinant below Epsilon is singular.
		*/
		template< typename T, uint32_t N >
		class SquareMatrix : public Matrix< T, N, N >
		{
		public:
			typedef Matrix< T, N, N > matrix_type;
			typedef SquareMatrix< T, ( N > 1 ? N - 1 : 1 ) > minor_type;

			//! Every value 0.
			SquareMatrix();
			//! p_value on the diagonal, 0 elsewhere: 1 gives the identity.
			explicit SquareMatrix( T const & p_value );
			SquareMatrix( SquareMatrix const & p_other );
			SquareMatrix( matrix_type const & p_other );
			~SquareMatrix() override;
			SquareMatrix & operator=( SquareMatrix const & p_other );
			SquareMatrix & operator=( matrix_type const & p_other );

			//! Every element [k][l] with k != p_uiY and l != p_uiX, in the same order.
			minor_type GetMinor( uint32_t p_uiX, uint32_t p_uiY )const requires ( N > 1 );
			//! The determinant of GetMinor( p_uiX, p_uiY ), negated when p_uiX + p_uiY is odd: the cofactor of [p_uiY][p_uiX].
			T GetCofactor( uint32_t p_uiX, uint32_t p_uiY )const requires ( N > 1 );
			T GetDeterminant()const;
			//! In place, by the adjugate over the determinant; values below Epsilon become 0.
			/*!
			\return false, with the matrix unchanged, when the determinant is null.
			*/
			virtual bool Invert();
			//! Swaps [k][l] and [l][k], in place.
			SquareMatrix & Transpose();
			SquareMatrix GetTransposed()const;
		};

		typedef SquareMatrix< float, 3 > Matrix3x3r;
		typedef SquareMatrix< float, 4 > Matrix4x4r;
	}
}

#include "trivetutils/SquareMatrix.inl"

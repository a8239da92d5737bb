#pragma once

#include "trivetutils/Point.h"

namespace Trivet
{
	namespace Math
	{
		//! A dense matrix: one block of A*B values of T, viewed as B points of A values.
		/*!
		Element [k][l] is value l of point k, that is block value k*A + l. Point k is linked into the
		block at offset k*A, so writing through a point writes the block and the other way round.
		*/
		template< typename T, uint32_t A, uint32_t B >
		class Matrix
		{
			static_assert( A > 0 && B > 0, "a matrix holds at least one value" );

		public:
			typedef T value_type;
			typedef Point< T, A > point_type;
			//! B points of A values each.
			static constexpr uint32_t PointCount = B;
			static constexpr uint32_t PointSize = A;
			static constexpr uint32_t Count = A * B;

			//! Every value 0.
			Matrix();
			//! p_value on the diagonal ([k][k] for every k below A and B), 0 elsewhere.
			explicit Matrix( T const & p_value );
			//! A block of its own, holding a copy of the values, even when p_other is linked.
			Matrix( Matrix const & p_other );
			virtual ~Matrix();
			//! Copies the values into the current block; the points stay linked to it.
			Matrix & operator=( Matrix const & p_other );

			point_type & operator[]( uint32_t p_uiPoint );
			point_type const & operator[]( uint32_t p_uiPoint )const;
			T * ptr() { return m_pBlock; }
			T const * const_ptr()const { return m_pBlock; }

			//! Every value within Epsilon of the other's at the same place.
			bool operator==( Matrix const & p_other )const;
			bool operator!=( Matrix const & p_other )const { return !( *this == p_other ); }

			//! The matrix whose element [l][k] is this one's [k][l].
			Matrix< T, B, A > GetTransposed()const;

			//! False while the values live in an outside block.
			bool OwnsCoords()const { return m_bOwnCoords; }
			//! Works on the A*B values at p_pBlock from now on (not copied); the points follow.
			void LinkCoords( T * p_pBlock );
			//! Back to a block of its own, all 0; the linked values are not copied.
			void UnlinkCoords();

		private:
			void _linkPoints();

		protected:
			bool m_bOwnCoords;
			point_type m_points[B];
			T * m_pBlock;

		private:
			T m_arrayBlock[A * B] = {};
		};
	}
}

#include "trivetutils/Matrix.inl"

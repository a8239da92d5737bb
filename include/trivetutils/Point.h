#pragma once

#include "trivetutils/MathConstants.h"
#include "trivetutils/Serialisable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Trivet
{
	namespace Math
	{
		//! The untyped face of every point, for callers whose value type varies (buffer elements).
		class PointBase
		{
		public:
			PointBase() = default;
			PointBase( PointBase const & ) = default;
			virtual ~PointBase() = default;
			//! Changes nothing: values are only copied by the typed assignments.
			virtual PointBase & operator=( PointBase const & ) { return *this; }
			virtual uint32_t GetElementCount()const { return 0; }
			//! Bytes of one value.
			virtual uint32_t GetElementSize()const { return 0; }
			//! Frees the owned values and views the memory at p_pCoords instead; nothing is copied.
			virtual void LinkCoords( void * ) {}
			//! Back to values of its own, all 0; the linked values are not copied.
			virtual void UnlinkCoords() {}
			virtual void * ptr() { return nullptr; }
			virtual void const * const_ptr()const { return nullptr; }
		};

		//! A count of values of T, owned or viewed inside an outside block.
		template< typename T >
		class TPointBase : public PointBase
		{
			static_assert( std::is_arithmetic_v< T >, "points hold numbers" );

		public:
			typedef T value_type;

			//! p_uiCount values copied from p_pValues, or all 0 without it; always owned.
			explicit TPointBase( uint32_t p_uiCount, T const * p_pValues = nullptr );
			//! Owns a copy of the values, even when p_other is linked.
			TPointBase( TPointBase const & p_other );
			~TPointBase() override;
			//! Copies the values into the current storage (through the link when linked).
			TPointBase & operator=( TPointBase const & p_other );

			uint32_t GetElementCount()const override { return m_uiCount; }
			uint32_t GetElementSize()const override { return uint32_t( sizeof( T ) ); }
			void LinkCoords( void * p_pCoords ) override;
			void UnlinkCoords() override;
			void * ptr() override { return m_coords; }
			void const * const_ptr()const override { return m_coords; }

			//! False while the values live in an outside block.
			bool OwnsCoords()const { return m_bOwnCoords; }
			T * GetCoords() { return m_coords; }
			T const * GetCoords()const { return m_coords; }
			T & operator[]( uint32_t p_uiIndex );
			T const & operator[]( uint32_t p_uiIndex )const;

		protected:
			//! Uses p_pInline (p_uiCount values owned by the derived class) as its own storage; values untouched.
			TPointBase( T * p_pInline, uint32_t p_uiCount );
			//! The storage used while owned, when the derived class provides one; else null, for the heap.
			virtual T * _inlineCoords() { return nullptr; }
			void _freeCoords();

		protected:
			T * m_coords;
			//! Kept in 31 bits beside the flag: a point stays small, and 2^31 values are beyond any heap anyway.
			uint32_t m_uiCount : 31;
			uint32_t m_bOwnCoords : 1;
		};

		//! The fixed-size vector of the system: N values of T, indices 0 to 3 being x, y, z, w.
		/*!
		A point holds its values inline; LinkCoords makes it view N values of an outside block.
		Save and Load use the N raw values.
		*/
		template< typename T, uint32_t N >
		class Point : public Utils::Serialisable, public TPointBase< T >
		{
			static_assert( N > 0, "a point holds at least one value" );
			static_assert( N < ( 1u << 31 ), "the count is kept in 31 bits" );

		public:
			static constexpr uint32_t Count = N;

			//! N zeros.
			Point();
			//! Owns a copy of the values, even when p_other is linked.
			Point( Point const & p_other );
			//! N values copied from p_pValues, or zeros when it is null.
			explicit Point( T const * p_pValues );
			//! One value per component, each converted to T.
			template< typename ... U >
				requires ( sizeof...( U ) == N && ( std::is_arithmetic_v< U > && ... ) )
			explicit( N == 1 ) Point( U ... p_values )
				: Utils::Serialisable()
				, TPointBase< T >( m_arrayInline, N )
				, m_arrayInline{ static_cast< T >( p_values )... }
			{
			}
			//! x and y copied, z = 0.
			template< uint32_t M >
				requires ( N == 3 && M == 2 )
			explicit Point( Point< T, M > const & p_other )
				: Utils::Serialisable()
				, TPointBase< T >( m_arrayInline, N )
				, m_arrayInline{ p_other[0], p_other[1], T() }
			{
			}
			~Point() override;

			//! Copies the values into the current storage: a linked point writes into its block.
			Point & operator=( Point const & p_other );

			Point operator+( Point const & p_other )const;
			Point operator-( Point const & p_other )const;
			//! Component-wise product.
			Point operator*( Point const & p_other )const;
			Point operator*( T p_factor )const;
			//! An unchanged copy when the divisor is null.
			Point operator/( T p_divisor )const;
			Point & operator+=( Point const & p_other );
			Point & operator-=( Point const & p_other );
			Point & operator*=( Point const & p_other );
			Point & operator*=( T p_factor );
			Point & operator/=( T p_divisor );
			friend Point operator*( T p_factor, Point const & p_point ) { return p_point * p_factor; }

			//! Every component within Epsilon of the other's (exactly equal for integer types).
			bool operator==( Point const & p_other )const;
			bool operator!=( Point const & p_other )const { return !( *this == p_other ); }

			//! Sum of the products, from the first component upwards.
			T Dot( Point const & p_other )const;
			// The constrained members are defined here: some compilers mismatch out-of-line definitions of
			// constrained members.

			//! this x other.
			Point Cross( Point const & p_other )const requires ( N == 3 )
			{
				// The constrained members compile for every size and type: some compilers instantiate them all
				// in the explicit instantiations.
				if constexpr ( N == 3 )
				{
					T const * l_a = this->m_coords;
					T const * l_b = p_other.m_coords;
					return Point( l_a[1] * l_b[2] - l_a[2] * l_b[1], l_a[2] * l_b[0] - l_a[0] * l_b[2], l_a[0] * l_b[1] - l_a[1] * l_b[0] );
				}
				else
				{
					return Point();
				}
			}

			T GetSquaredLength()const { return Dot( *this ); }

			T GetLength()const requires std::is_floating_point_v< T >
			{
				return std::sqrt( Dot( *this ) );
			}

			//! In place; unchanged when the length is null.
			Point & Normalise() requires std::is_floating_point_v< T >
			{
				return *this /= T( std::sqrt( Dot( *this ) ) );
			}

			Point GetNormalised()const requires std::is_floating_point_v< T >
			{
				Point l_result( *this );
				l_result /= T( std::sqrt( Dot( *this ) ) );
				return l_result;
			}

			//! Dot / (|other| * |this|), with no check for null lengths.
			T GetCosTheta( Point const & p_other )const requires std::is_floating_point_v< T >
			{
				return Dot( p_other ) / ( T( std::sqrt( p_other.Dot( p_other ) ) ) * T( std::sqrt( Dot( *this ) ) ) );
			}

			//! N raw values.
			bool Save( Utils::File & p_file )const override;
			//! N raw values into the current storage; unchanged unless all of them came.
			bool Load( Utils::File & p_file ) override;

			//! Views N values at p_pCoords; nothing is copied (the inline values stay as they are).
			void LinkCoords( void * p_pCoords ) override
			{
				this->m_coords = static_cast< T * >( p_pCoords );
				this->m_bOwnCoords = false;
			}

			//! Back to the inline values, all 0; the linked values are not copied.
			void UnlinkCoords() override
			{
				if ( !this->m_bOwnCoords )
				{
					this->m_coords = m_arrayInline;
					std::fill_n( m_arrayInline, N, T() );
					this->m_bOwnCoords = true;
				}
			}

		protected:
			T * _inlineCoords() override { return m_arrayInline; }

		private:
			T m_arrayInline[N] = {};
		};

		typedef Point< float, 2 > Point2r;
		typedef Point< float, 3 > Point3r;
		typedef Point< float, 4 > Point4r;
		typedef Point< int, 2 > Point2i;
		typedef Point< unsigned int, 2 > Point2ui;
		typedef Point< unsigned char, 4 > Point4ub;
	}
}

#include "trivetutils/Point.inl"

/*
 * Splits each triangle of the working mesh into four by adding one point per edge, bent around the
 * division centre. For the length of a pass, a hash grid over the working points replaces the
 * base's search, so that an edge met again finds its point quickly. _subdivide builds the grid,
 * empties and refills each group, and clears the grid at the end or on an exception. Each point
 * added during the pass must enter the grid at once, or the next face on that edge would add it
 * again.
 */
#include "Trivet3D/scene/PnTrianglesDivider.h"

#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Vertex.h"

#include <cmath>

using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		// Cells of 2^-16: every point closer than the float epsilon to a position lies in one of the cells
		// that [x - 2 eps, x + 2 eps] covers on each axis, mostly one, at most two.
		constexpr double CellsPerUnit = 65536.0;
		constexpr double SearchMargin = 2.0 * double( Epsilon );
		// Beyond this a coordinate's cell number would lose its meaning; such points are searched apart.
		constexpr double GridLimit = 1099511627776.0;

		// Infinities and NaN count as outside too, which keeps them away from the integer
		// conversion in CellOf.
		bool IsInGrid( Point< float, 3 > const & p_point )
		{
			bool l_bReturn = true;

			for ( uint32_t i = 0; i < 3 && l_bReturn; ++i )
			{
				l_bReturn = std::isfinite( p_point[i] ) && std::abs( double( p_point[i] ) ) < GridLimit;
			}

			return l_bReturn;
		}

		// Floor, not truncation, keeps all cells equally wide: -0.00001 falls in cell -1 and
		// 0.00001 in cell 0, where truncation would put both in 0. Below GridLimit the result
		// stays within 2^56, which an int64_t holds.
		int64_t CellOf( double p_dValue )
		{
			return int64_t( std::floor( p_dValue * CellsPerUnit ) );
		}

		bool IsFinite( Point< float, 3 > const & p_point )
		{
			return std::isfinite( p_point[0] ) && std::isfinite( p_point[1] ) && std::isfinite( p_point[2] );
		}
	}

	size_t PnTrianglesDivider::CellKeyHash::operator()( CellKey const & p_key )const
	{
		// Neighbouring cells differ in their low bits only: every bit of each number is mixed in.
		uint64_t l_uiHash = 0;

		// Each number is mixed on top of the hash so far, so the order of the axes counts: x = 1,
		// y = 2 does not simply hash like x = 2, y = 1.
		for ( int64_t l_iValue : p_key )
		{
			uint64_t l_uiValue = uint64_t( l_iValue ) + l_uiHash + 0x9E3779B97F4A7C15ull;
			l_uiValue = ( l_uiValue ^ ( l_uiValue >> 30 ) ) * 0xBF58476D1CE4E5B9ull;
			l_uiValue = ( l_uiValue ^ ( l_uiValue >> 27 ) ) * 0x94D049BB133111EBull;
			l_uiHash = l_uiValue ^ ( l_uiValue >> 31 );
		}

		return size_t( l_uiHash );
	}

	PnTrianglesDivider::PnTrianglesDivider( Submesh * p_pSubmesh )
		: Subdivider( p_pSubmesh )
		, m_bIndexed( false )
	{
	}

	PnTrianglesDivider::PnTrianglesDivider( std::shared_ptr< Submesh > const & p_pSubmesh )
		: Subdivider( p_pSubmesh )
		, m_bIndexed( false )
	{
	}

	// The index is not copied: it describes the points of a running pass, and the copy starts
	// without one.
	PnTrianglesDivider::PnTrianglesDivider( PnTrianglesDivider const & p_other )
		: Subdivider( p_other )
		, MemoryTraced< PnTrianglesDivider >( p_other )
		, m_bIndexed( false )
	{
	}

	PnTrianglesDivider & PnTrianglesDivider::operator=( PnTrianglesDivider const & p_other )
	{
		Subdivider::operator=( p_other );
		return *this;
	}

	PnTrianglesDivider::~PnTrianglesDivider()
	{
		// Must happen here and not be left to the base's destructor: by then the grid and the
		// overrides a worker uses would be gone.
		PnTrianglesDivider::Cleanup();
	}

	void PnTrianglesDivider::Cleanup()
	{
		Subdivider::Cleanup();
	}

	int PnTrianglesDivider::IsInMyPoints( Point3r const & p_ptPoint )
	{
		if ( !m_bIndexed )
		{
			return Subdivider::IsInMyPoints( p_ptPoint );
		}

		// The lowest matching index, as the base's search from the start finds it.
		int64_t l_iFound = -1;
		auto l_consider = [this, &p_ptPoint, &l_iFound]( uint32_t p_uiIndex )
		{
			// Several points can equal the searched one within the tolerance, and cells are not
			// visited in index order. If 7 turns up before 3, the result is still 3.
			if ( ( l_iFound < 0 || p_uiIndex < l_iFound ) && static_cast< Point3r const & >( *m_points[p_uiIndex] ) == p_ptPoint )
			{
				l_iFound = p_uiIndex;
			}
		};

		if ( IsInGrid( p_ptPoint ) )
		{
			int64_t l_lows[3];
			int64_t l_highs[3];

			for ( uint32_t i = 0; i < 3; ++i )
			{
				// The margin matters next to a cell border. For x = 1 the low end falls in cell
				// 65535 and the high end in 65536, so both are searched; over three axes that
				// makes at most 8 cells.
				l_lows[i] = CellOf( double( p_ptPoint[i] ) - SearchMargin );
				l_highs[i] = CellOf( double( p_ptPoint[i] ) + SearchMargin );
			}

			for ( int64_t x = l_lows[0]; x <= l_highs[0]; ++x )
			{
				for ( int64_t y = l_lows[1]; y <= l_highs[1]; ++y )
				{
					for ( int64_t z = l_lows[2]; z <= l_highs[2]; ++z )
					{
						// find, unlike operator[], adds no empty cell for a position that has no
						// points.
						auto l_it = m_mapCells.find( CellKey{ x, y, z } );

						if ( l_it != m_mapCells.end() )
						{
							for ( uint32_t l_uiIndex : l_it->second )
							{
								l_consider( l_uiIndex );
							}
						}
					}
				}
			}
		}

		// These points have no cell and are compared one by one, whatever the searched position.
		for ( uint32_t l_uiIndex : m_arrayOutOfGrid )
		{
			l_consider( l_uiIndex );
		}

		return int( l_iFound );
	}

	void PnTrianglesDivider::_subdivide()
	{
		_buildIndex();

		try
		{
			for ( uint32_t g = 0; g < m_smoothGroups.size(); ++g )
			{
				SmoothingGroupPtr const l_pGroup = m_smoothGroups[g];
				// Copied by value, because the next line empties the group and _setTextCoords then
				// works on that same group while the old faces are still being read.
				SmoothingGroup::FacePtrArray const l_arrayFaces = l_pGroup->GetFaces();
				l_pGroup->ClearFaces();

				for ( FacePtr const & l_pFace : l_arrayFaces )
				{
					Face const & l_face = *l_pFace;
					Vertex const & l_a = l_face.GetVertex( 0 );
					Vertex const & l_b = l_face.GetVertex( 1 );
					Vertex const & l_c = l_face.GetVertex( 2 );
					Vertex l_ab;
					Vertex l_bc;
					Vertex l_ca;
					_computePointFrom( l_ab, l_a, l_b, &m_ptDivisionCenter );
					_computePointFrom( l_bc, l_b, l_c, &m_ptDivisionCenter );
					// Passing a before c is harmless: the sums in _computePointFrom do not depend
					// on the order of the ends. A neighbouring face that walks the edge the other
					// way thus computes the same point.
					_computePointFrom( l_ca, l_a, l_c, &m_ptDivisionCenter );
					_setTextCoords( l_pFace, l_a, l_b, l_c, l_ab, l_bc, l_ca, g );
				}
			}
		}
		catch ( ... )
		{
			// Without this, m_bIndexed would stay true after a failed pass and later searches
			// would trust a stale grid.
			_clearIndex();
			throw;
		}

		_clearIndex();
	}

	void PnTrianglesDivider::_computePointFrom( Vertex & p_result, Vertex const & p_a, Vertex const & p_b, Point3r const * p_pCenter )
	{
		Point3r const & l_ptA = p_a.GetCoords();
		Point3r const & l_ptB = p_b.GetCoords();
		Point3r const l_ptCenter( p_pCenter ? *p_pCenter : _computeCenterFrom( l_ptA, l_ptB, p_a.GetNormal(), p_b.GetNormal() ) );
		Point3r const l_da( l_ptA - l_ptCenter );
		Point3r const l_db( l_ptB - l_ptCenter );
		float const l_fRa = l_da.GetLength();
		float const l_fRb = l_db.GetLength();
		Point3r l_d( l_da + l_db );
		l_d.Normalise();
		// Around a centre at the origin, ends (2, 0, 0) and (0, 4, 0) have offsets summing to (2,
		// 4, 0) and a mean distance of 3, which puts the point at about (1.34, 2.68, 0).
		float const l_fRadius = ( l_fRa + l_fRb ) * 0.5f;
		Point3r l_ptPoint( l_d * l_fRadius + l_ptCenter );

		// Overflowing positions: the plain midpoint, kept symmetric in a and b, or a itself.
		if ( !IsFinite( l_ptPoint ) )
		{
			l_ptPoint = ( l_ptA + l_ptB ) * 0.5f;

			if ( !IsFinite( l_ptPoint ) )
			{
				l_ptPoint = l_ptA;
			}
		}

		int l_iIndex = IsInMyPoints( l_ptPoint );

		if ( l_iIndex < 0 )
		{
			p_result.SetCoords( l_ptPoint );
			l_iIndex = int( AddPoint( l_ptPoint )->GetIndex() );

			if ( m_bIndexed )
			{
				// Has to follow AddPoint, since _indexPoint reads the position back from m_points.
				_indexPoint( uint32_t( l_iIndex ) );
			}
		}
		else
		{
			// Takes the stored position, not the one just computed: the two may differ within the
			// tolerance, and faces sharing the point must agree exactly.
			p_result.SetCoords( *m_points[uint32_t( l_iIndex )] );
		}

		p_result.SetIndex( uint32_t( l_iIndex ) );
	}

	void PnTrianglesDivider::_buildIndex()
	{
		_clearIndex();
		m_mapCells.reserve( m_points.size() * 4 );

		for ( uint32_t i = 0; i < m_points.size(); ++i )
		{
			_indexPoint( i );
		}

		// Raised last: if indexing throws before this, IsInMyPoints keeps using the base's search
		// and not a half-filled grid.
		m_bIndexed = true;
	}

	void PnTrianglesDivider::_indexPoint( uint32_t p_uiIndex )
	{
		Point3r const & l_ptPoint = *m_points[p_uiIndex];

		if ( IsInGrid( l_ptPoint ) )
		{
			// A stored point goes into exactly one cell, without a margin; the search side widens
			// its range instead.
			CellKey const l_key{ CellOf( double( l_ptPoint[0] ) ), CellOf( double( l_ptPoint[1] ) ), CellOf( double( l_ptPoint[2] ) ) };
			m_mapCells[l_key].push_back( p_uiIndex );
		}
		else
		{
			m_arrayOutOfGrid.push_back( p_uiIndex );
		}
	}

	void PnTrianglesDivider::_clearIndex()
	{
		m_bIndexed = false;
		m_mapCells.clear();
		m_arrayOutOfGrid.clear();
	}
}

#pragma once

#include "Trivet3D/scene/Subdivider.h"

#include "trivetutils/MemoryTraced.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Trivet3D
{
	//! The built-in divider: one pass splits every triangle into four, each new edge point on the arc
	//! between the edge's ends around the division centre.
	/*!
	The new point lies along the sum of the two ends' offsets from the centre, at the mean of their
	distances to it, so a mesh whose corners lie on a sphere around the centre stays on it. An edge
	shared by two faces, in one group or in two, gets one point. Each group is emptied and refilled in
	the order of its old faces, four new faces per old one.
	*/
	class PnTrianglesDivider : public Subdivider, public MemoryTraced< PnTrianglesDivider >
	{
	public:
		explicit PnTrianglesDivider( Submesh * p_pSubmesh );
		explicit PnTrianglesDivider( std::shared_ptr< Submesh > const & p_pSubmesh );
		PnTrianglesDivider( PnTrianglesDivider const & p_other );
		PnTrianglesDivider & operator=( PnTrianglesDivider const & p_other );
		//! Cleanup, which waits for a running worker.
		~PnTrianglesDivider()override;

		void Cleanup()override;
		//! The base's result; during a pass it is found through an index of the working points.
		int IsInMyPoints( Point3r const & p_ptPoint )override;

	private:
		void _subdivide()override;
		//! Sets p_result's position and point index to the edge point between p_a and p_b around the centre
		//! (around the centre of their arc when p_pCenter is null), adding the point when it is new.
		void _computePointFrom( Vertex & p_result, Vertex const & p_a, Vertex const & p_b, Point3r const * p_pCenter );

		void _buildIndex();
		void _indexPoint( uint32_t p_uiIndex );
		void _clearIndex();

	private:
		typedef std::array< int64_t, 3 > CellKey;

		struct CellKeyHash
		{
			size_t operator()( CellKey const & p_key )const;
		};

		//! Working points by grid cell, while a pass runs; points too far out for the grid are listed apart.
		std::unordered_map< CellKey, std::vector< uint32_t >, CellKeyHash > m_mapCells;
		std::vector< uint32_t > m_arrayOutOfGrid;
		bool m_bIndexed;
	};
}

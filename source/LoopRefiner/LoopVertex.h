#pragma once

#include "LoopRefiner/PassAllocator.h"

#include "Trivet3D/scene/IdPoint.h"

#include "trivetutils/MemoryTraced.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Trivet3D
{
	class LoopEdge;

	//! A mesh point during a Loop pass, with the edges to its neighbours keyed by the neighbour's index.
	/*!
	The edge table is a short list kept in ascending neighbour order: a point has few neighbours.
	Edges point back at their vertices: ClearEdges breaks that cycle at the end of a pass.
	*/
	class LoopVertex : public MemoryTraced< LoopVertex >
	{
	public:
		typedef std::shared_ptr< IdPoint< float, 3 > > IdPointPtr;
		typedef std::shared_ptr< LoopEdge > LoopEdgePtr;
		typedef std::pair< uint32_t, LoopEdgePtr > EdgeEntry;
		typedef std::vector< EdgeEntry, PassAllocator< EdgeEntry > > EdgeTable;

	public:
		//! p_uiIndex is the point's place in the divider's working list; the edge table is taken from the arena.
		LoopVertex( IdPointPtr const & p_pPoint, uint32_t p_uiIndex, PassArenaPtr const & p_pArena );
		//! Empties the edge table.
		~LoopVertex();

		//! The edge registered under the neighbour's index; empty when none.
		LoopEdgePtr GetEdge( uint32_t p_uiNeighbour )const;
		//! Registers the edge unless one is registered under that index already.
		void AddEdge( LoopEdgePtr const & p_pEdge, uint32_t p_uiNeighbour );
		//! Erases the entry if there is one.
		void RemoveEdge( uint32_t p_uiNeighbour );
		void ClearEdges();

		uint32_t GetNbEdges()const { return uint32_t( m_edges.size() ); }
		EdgeTable const & GetEdges()const { return m_edges; }
		IdPointPtr const & GetPoint()const { return m_pPoint; }
		uint32_t GetIndex()const { return m_uiIndex; }

	private:
		EdgeTable::const_iterator _find( uint32_t p_uiNeighbour )const;

	private:
		IdPointPtr m_pPoint;
		uint32_t m_uiIndex;
		EdgeTable m_edges;
	};

	typedef std::shared_ptr< LoopVertex > LoopVertexPtr;
}

/*
 * Keeps a point's edges in a vector sorted by neighbour index, which _find searches by bisection.
 * GetEdge, AddEdge and RemoveEdge start from the position it returns and compare the key there,
 * since that position may be the end or belong to a higher neighbour.
 */
#include "LoopRefiner/LoopVertex.h"

#include "LoopRefiner/LoopEdge.h"

#include <algorithm>

namespace Trivet3D
{
	LoopVertex::LoopVertex( IdPointPtr const & p_pPoint, uint32_t p_uiIndex, PassArenaPtr const & p_pArena )
		: m_pPoint( p_pPoint )
		, m_uiIndex( p_uiIndex )
		, m_edges( PassAllocator< EdgeEntry >( p_pArena ) )
	{
		// Six neighbours is the rule inside a divided mesh: most tables never grow.
		m_edges.reserve( 6 );
	}

	LoopVertex::~LoopVertex()
	{
		ClearEdges();
	}

	LoopVertex::LoopEdgePtr LoopVertex::GetEdge( uint32_t p_uiNeighbour )const
	{
		EdgeTable::const_iterator l_it = _find( p_uiNeighbour );
		return ( l_it != m_edges.end() && l_it->first == p_uiNeighbour ) ? l_it->second : LoopEdgePtr();
	}

	void LoopVertex::AddEdge( LoopEdgePtr const & p_pEdge, uint32_t p_uiNeighbour )
	{
		EdgeTable::const_iterator l_it = _find( p_uiNeighbour );

		if ( l_it == m_edges.end() || l_it->first != p_uiNeighbour )
		{
			// Inserting at the found position keeps the order the search depends on: 7 goes
			// between 5 and 9.
			m_edges.emplace( l_it, p_uiNeighbour, p_pEdge );
		}
	}

	void LoopVertex::RemoveEdge( uint32_t p_uiNeighbour )
	{
		EdgeTable::const_iterator l_it = _find( p_uiNeighbour );

		if ( l_it != m_edges.end() && l_it->first == p_uiNeighbour )
		{
			m_edges.erase( l_it );
		}
	}

	void LoopVertex::ClearEdges()
	{
		m_edges.clear();
	}

	LoopVertex::EdgeTable::const_iterator LoopVertex::_find( uint32_t p_uiNeighbour )const
	{
		// Gives the first entry not below the index: with keys 2, 5 and 9, both 4 and 5 land on 5.
		return std::lower_bound( m_edges.begin(), m_edges.end(), p_uiNeighbour, []( EdgeTable::value_type const & p_entry, uint32_t p_uiIndex )
		{
			return p_entry.first < p_uiIndex;
		} );
	}
}

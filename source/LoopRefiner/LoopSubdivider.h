#pragma once

#include "LoopRefiner/FaceEdges.h"
#include "LoopRefiner/LoopVertex.h"
#include "LoopRefiner/PassAllocator.h"

#include "Trivet3D/scene/Subdivider.h"

#include "trivetutils/MemoryTraced.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace Trivet3D
{
	//! A divider by Loop's scheme: each pass splits every triangle into four at its edges' midpoints, then
	//! moves every point, old and new, to a weighted mean of itself and its neighbours.
	/*!
	The mean is taken from the positions the points had before the move, so the result does not depend on
	the order of the points. A point of valence n becomes c + (w(n) (P - c) + sum (Q - c)) / (n + w(n)),
	c the division centre and Q its neighbours; a point no face uses stays where it is.
	A submesh without points, or with a face on a point it does not have, is refused with a logged error
	and left as it was. The vertex and edge tables live for one pass only.
	*/
	class LoopSubdivider : public Subdivider, public MemoryTraced< LoopSubdivider >
	{
	public:
		explicit LoopSubdivider( Submesh * p_pSubmesh );
		explicit LoopSubdivider( std::shared_ptr< Submesh > const & p_pSubmesh );
		//! The base's members; the pass tables are not shared: they are empty between passes.
		LoopSubdivider( LoopSubdivider const & p_other );
		LoopSubdivider & operator=( LoopSubdivider const & p_other );
		//! Cleanup, which waits for a running worker.
		~LoopSubdivider()override;

		//! The base's working lists, checked, then a vertex per working point and the edges of every face;
		//! the groups are emptied, to be refilled by the pass.
		void Initialise()override;
		void Cleanup()override;

		//! A new working point, with its vertex entered in the vertex table.
		LoopVertexPtr AddPoint( float p_x, float p_y, float p_z );
		LoopVertexPtr AddPoint( Point3r const & p_ptPoint );
		LoopVertexPtr AddPoint( float const * p_pCoords );

		//! The weight of a point's own position against its n neighbours: a table up to 20, the formula
		//! (1 - t) n / t with t = 1.25 - (3 + 2 cos(2 pi / n))^2 / 32 beyond.
		static float Weight( uint32_t p_uiValence );

		//! A vertex, edge or face of the running pass, in the pass's arena.
		template< class T, typename ... Args >
		std::shared_ptr< T > MakeInPass( Args && ... p_args )
		{
			if ( !m_pArena )
			{
				m_pArena = std::make_shared< PassArena >();
			}

			return std::allocate_shared< T >( PassAllocator< T >( m_pArena ), std::forward< Args >( p_args ) ... );
		}

	private:
		void _subdivide()override;
		//! Every face of the face list into four; the list then holds the new faces.
		void _divide();
		//! Every point to its weighted mean around the centre, then the face corners to their points.
		void _average( Point3r const & p_ptCenter );
		//! Logs and answers false when the working lists cannot be divided.
		bool _check()const;
		//! Breaks the vertex-edge links and empties the tables; the arena goes with the last of its objects.
		void _release();

	private:
		//! Loop vertices by point index, for the duration of a pass.
		LoopVertexTable m_mapVertex;
		FaceEdgesPtrArray m_arrayFaces;
		//! Where the pass's vertices, edges and faces live.
		PassArenaPtr m_pArena;
		//! The working lists failed the check: the pass leaves them as they are.
		bool m_bRefused;
	};
}

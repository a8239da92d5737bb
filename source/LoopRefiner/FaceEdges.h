#pragma once

#include "LoopRefiner/LoopEdge.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Trivet3D
{
	class Face;
	class FaceEdges;
	class LoopSubdivider;

	typedef std::shared_ptr< FaceEdges > FaceEdgesPtr;
	typedef std::vector< FaceEdgesPtr > FaceEdgesPtrArray;
	//! Loop vertices by point index.
	typedef std::vector< LoopVertexPtr > LoopVertexTable;

	//! A face of a Loop pass with its edges AB, BC and CA, where A, B, C are its corners 0, 1, 2.
	class FaceEdges : public MemoryTraced< FaceEdges >
	{
	public:
		typedef std::shared_ptr< Face > FacePtr;
		typedef Trivet::Math::Point< float, 2 > Point2r;

	public:
		//! Finds or makes the three edges between the table's vertices of the face's corners, which are
		//! in the table (the divider checks the faces first).
		FaceEdges( LoopSubdivider * p_pDivider, uint32_t p_uiGroup, FacePtr const & p_pFace, LoopVertexTable const & p_vertices );
		FaceEdges( LoopSubdivider * p_pDivider, uint32_t p_uiGroup, FacePtr const & p_pFace, LoopEdgePtr const & p_pAB, LoopEdgePtr const & p_pBC, LoopEdgePtr const & p_pCA );

		LoopEdgePtr const & GetEdgesAB()const { return m_pEdgeAB; }
		LoopEdgePtr const & GetEdgesBC()const { return m_pEdgeBC; }
		LoopEdgePtr const & GetEdgesCA()const { return m_pEdgeCA; }
		FacePtr const & GetFace()const { return m_pFace; }
		uint32_t GetGroup()const { return m_uiGroup; }

		//! Splits the face into four at its edges' midpoints (at p_fValue along each edge), appending the new
		//! faces to the divider's group and to p_newFaces: (A, mAB, mCA), (mAB, B, mBC), (mBC, C, mCA),
		//! (mAB, mBC, mCA). False, with nothing added, when a midpoint could not be had.
		bool Divide( float p_fValue, LoopVertexTable const & p_vertices, FaceEdgesPtrArray & p_newFaces );

	private:
		//! The edge P-Q registered by either end, else a new one on p_pFace; both ends then register it, and
		//! an edge found gets p_pFace as one more face.
		LoopEdgePtr _addEdge( LoopVertexPtr const & p_pP, LoopVertexPtr const & p_pQ, FacePtr const & p_pFace, bool p_bToDivide );
		//! The edge's ends drop their registration of each other.
		static void _removeEdge( LoopEdgePtr const & p_pEdge );
		void _addFaceAndEdges( LoopVertexPtr const & p_pA, LoopVertexPtr const & p_pB, LoopVertexPtr const & p_pC, Point2r const & p_tA, Point2r const & p_tB, Point2r const & p_tC, FaceEdgesPtrArray & p_newFaces );

	private:
		LoopSubdivider * m_pDivider;
		FacePtr m_pFace;
		uint32_t m_uiGroup;
		LoopEdgePtr m_pEdgeAB;
		LoopEdgePtr m_pEdgeBC;
		LoopEdgePtr m_pEdgeCA;
	};
}
